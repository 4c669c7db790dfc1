-- The io library: files written, read by lines, numbers and counts, seek,
-- append, errors for missing files, temporary files, pipes.
local name = os.tmpname()
local f = assert(io.open(name, "w"))
f:write("line one\n", 42, " ", 3.5, "\n", "last")
f:close()
f = assert(io.open(name, "r"))
assert(f:read("l") == "line one")
assert(f:read("n") == 42 and f:read("n") == 3.5)
assert(f:read("l") == "" and f:read("a") == "last" and f:read("l") == nil)
assert(f:seek("set", 5) == 5 and f:read(3) == "one")
assert(f:seek("end") == 20)
f:close()
local lines = {}
for line in io.lines(name) do lines[#lines + 1] = line end
assert(#lines == 3 and lines[3] == "last")
f = assert(io.open(name, "a")); f:write("\nmore"); f:close()
f = assert(io.open(name, "rb")); local all = f:read("a"); f:close()
assert(#all == 25 and all:sub(-4) == "more")
local missing, message = io.open(name .. ".missing/x", "r")
assert(missing == nil and type(message) == "string")
assert(io.type(f) == "closed file" and io.type(io.stdout) == "file")
local big = assert(io.open(name, "w"))
for i = 1, 20000 do big:write(i, "\n") end
big:close()
local count = 0
for n in io.lines(name, "n") do count = count + 1 end
assert(count == 20000)
assert(os.remove(name))
assert(not os.remove(name))
local tmp = io.tmpfile()
tmp:write("scratch"); tmp:seek("set"); assert(tmp:read("a") == "scratch"); tmp:close()
if io.popen then
    local ok, p = pcall(io.popen, "echo piped")
    if ok and p then
        local out = p:read("a"); p:close()
        assert(out == "piped\n", "popen read " .. tostring(out))
    end
end
io.write("io ok\n")
