-- Errors: pcall, xpcall with traceback, error objects, levels, close.
local ok, e = pcall(error, {code = 7})
assert(not ok and e.code == 7)
ok, e = pcall(function() local x = nil; return x.field end)
assert(not ok and e:find("attempt to index"))
ok, e = pcall(function() error("lvl", 2) end)
assert(not ok and e:find("lvl"))
ok, e = xpcall(function() error("deep") end, debug.traceback)
assert(not ok and e:find("deep") and e:find("stack traceback"))
ok, e = pcall(function() return 1 + {} end)
assert(not ok and e:find("arithmetic"))
ok, e = pcall(string.rep, "x", -1)
assert(ok and e == "")
local depth = 0
local function recurse() depth = depth + 1; return recurse() + 1 end
ok, e = pcall(recurse)
assert(not ok and e:find("stack overflow") and depth > 1000)
do
    local closed = false
    do
        local _ <close> = setmetatable({}, {__close = function() closed = true end})
    end
    assert(closed)
end
ok, e = pcall(function()
    local _ <close> = setmetatable({}, {__close = function() end})
    error("with close")
end)
assert(not ok and e:find("with close"))
assert(select("#", pcall(error)) == 2)
local t = setmetatable({}, {__index = function(_, k) return k .. "!" end})
assert(t.x == "x!")
ok, e = pcall(load, "return +")
assert(ok and e == nil)
local f, message = load("return +")
assert(f == nil and message:find("unexpected symbol"))
collectgarbage(); collectgarbage("step")
assert(collectgarbage("count") > 0)
print("errors ok")
