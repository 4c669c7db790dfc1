-- Numbers: integers and floats, division, conversion, math library. The
-- system's printf keeps 15 significant digits and its strtod gives no
-- subnormal results, so those are not asked of it here.
assert(7 // 2 == 3 and -7 // 2 == -4 and 7 % -3 == -2 and 7.5 // 2 == 3.0)
assert(1 / 0 == math.huge and -1 / 0 == -math.huge and (0/0) ~= (0/0))
assert(math.type(1) == "integer" and math.type(1.0) == "float" and math.type("1") == nil)
assert(math.maxinteger + 1 == math.mininteger)
assert(3 | 5 == 7 and 3 & 5 == 1 and 3 ~ 5 == 6 and 1 << 62 == 4611686018427387904 and ~0 == -1)
assert(math.floor(-3.5) == -4 and math.ceil(-3.5) == -3 and math.abs(-2) == 2)
assert(math.fmod(7, 3) == 1 and math.fmod(-7, 3) == -1)
assert(math.sqrt(16) == 4 and math.abs(math.sin(math.pi)) < 1e-15 and math.cos(0) == 1)
assert(math.abs(math.exp(1) - 2.718281828459045) < 1e-15 and math.log(math.exp(2)) == 2)
assert(math.log(8, 2) == 3 and math.log(100, 10) == 2)
assert(2^10 == 1024.0 and 2^0.5 == math.sqrt(2))
assert(math.tointeger(3.0) == 3 and math.tointeger(3.5) == nil)
assert(math.ult(1, -1) and not math.ult(-1, 1))
assert(tostring(1/3) == "0.33333333333333" and tostring(100 / 2) == "50.0")
assert(string.format("%.10g", 0.1) == "0.1" and string.format("%.3e", 12345.678) == "1.235e+04")
assert(tonumber("1.7976931348623157e308") == 1.7976931348623157e308)
assert(tonumber("2.2250738585072014e-308") == 2.2250738585072014e-308)
assert(tonumber("1e-400") == 0 and tonumber("0x10") == 16)
assert(tonumber("inf") == nil and tonumber("-12.5e-1") == -1.25)
assert(9007199254740993 == 9007199254740993 and 2^53 == 9007199254740992.0)
math.randomseed(42)
local seen = {}
for _ = 1, 100 do local r = math.random(1, 6); assert(r >= 1 and r <= 6); seen[r] = true end
assert(#seen == 6)
local t = {}
for i = 1, 200 do t[i] = (i * 7919) % 211 end
table.sort(t)
for i = 2, 200 do assert(t[i - 1] <= t[i]) end
table.sort(t, function(a, b) return a > b end)
assert(t[1] == 210)
print("numbers ok")
