-- Coroutines: generators, passing values, status, wrap, errors inside.
local function range(n)
    return coroutine.wrap(function() for i = 1, n do coroutine.yield(i) end end)
end
local sum = 0
for i in range(100) do sum = sum + i end
assert(sum == 5050)
local co = coroutine.create(function(a, b)
    local c = coroutine.yield(a + b)
    local d, e = coroutine.yield(c * 2)
    return d + e
end)
assert(select(2, coroutine.resume(co, 1, 2)) == 3)
assert(select(2, coroutine.resume(co, 10)) == 20)
assert(select(2, coroutine.resume(co, 3, 4)) == 7)
assert(coroutine.status(co) == "dead")
assert(not coroutine.resume(co))
local bad = coroutine.create(function() error("inside") end)
local ok, message = coroutine.resume(bad)
assert(not ok and message:find("inside"))
assert(coroutine.isyieldable() == false)
-- Deep nesting of coroutines and of pcall inside them.
local function nest(depth)
    if depth == 0 then return 0 end
    local inner = coroutine.wrap(function() coroutine.yield(nest(depth - 1) + 1) end)
    return inner()
end
assert(nest(50) == 50)
local producer = coroutine.wrap(function()
    for i = 1, 3 do local ok2 = pcall(function() coroutine.yield(i) end); assert(ok2) end
end)
assert(producer() == 1 and producer() == 2 and producer() == 3)
print("coroutines ok")
