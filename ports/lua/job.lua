-- The timed job: string building, pattern matching, tables and sorting.
local words = {}
for i = 1, 200000 do words[i] = string.format("w%05d", (i * 7919) % 100003) end
table.sort(words)
local text = table.concat(words, " ", 1, 50000)
local count = 0
for w in text:gmatch("w(%d+)") do if tonumber(w) % 3 == 0 then count = count + 1 end end
local fib = {}
local function f(n) if n < 2 then return n end if fib[n] then return fib[n] end local r = f(n-1) + f(n-2); fib[n] = r; return r end
local acc = 0
for i = 1, 300000 do acc = (acc + i * i) % 1000003 end
print(count, f(80), acc, #text)
