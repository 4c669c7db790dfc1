-- Text functions, printf and the date and time functions.
.mode list
SELECT printf('[%10s][%-10s][%.3s][%c]', 'right', 'left', 'truncate', 'xyz');
SELECT printf('[%5d][%-5d][%05d][%+d][% d][%,d]', 42, 42, 42, 42, 42, 1234567890);
SELECT printf('[%x][%X][%o][%#x][%#o][%llx]', 255, 255, 8, 255, 8, -1);
SELECT printf('[%f][%.2f][%10.4f][%-10.1f][%e][%.3E][%g][%G]', 3.14159, 2.675, -1.5, 0.05, 12345.678, 0.000123, 1e-5, 1e20);
SELECT printf('[%q][%Q][%Q][%w]', 'it''s', 'a''b', NULL, 'x"y');
SELECT printf('%z %s %d', 'zz', 'only');
SELECT printf('%.20f|%.15g|%!.15g|%.0f|%.0e|%.17f', 0.1, 0.1, 0.1, 0.5, 15.5, 1.0 / 3);
SELECT printf('%s', 1.0 / 3), printf('%d', '12abc'), printf('%5.1s|', 'abc');
SELECT format('%3$s %1$s', 'a', 'b', 'c');
SELECT printf('%.*f|%*d|%-*d|', 3, 2.0 / 3, 6, 7, 6, 7);
SELECT length(printf('%.1000f', 1.5)), length(printf('%1000d', 1));
SELECT char(72, 105, 0x263A), unicode('é'), length(char(0x10348)), hex(char(0x10348));
SELECT upper('straße ÿ'), lower('ÉCOLE Abc'), length(CAST(x'e282ac' AS TEXT)), length(CAST('€' AS BLOB));
SELECT ltrim('xxabcxx', 'x'), rtrim('xxabcxx', 'x'), trim('  a b  '), trim('abcba', 'ab');
SELECT substr('abcdef', -3), substr('abcdef', 0, 3), substr('abcdef', 3), substr('héllo', 2, 2), substr(x'0102030405', 2, 2);
SELECT instr('abcabc', 'ca'), instr('abc', ''), instr(NULL, 'a'), replace('abcabc', 'bc', ''), replace('x', '', 'y');
SELECT likelihood(1, 0.5), quote(x'00ff'), quote(1.5), quote(-0.0);
SELECT 'abc' LIKE 'ABC', 'abc' GLOB 'ABC', 'a_c' LIKE 'a\_c' ESCAPE '\', 'abc' LIKE 'a%', 'é' LIKE 'É';
SELECT 'b' > 'a', 'B' < 'a', 'abc' = 'ABC' COLLATE NOCASE, 'a ' = 'a' COLLATE RTRIM;
SELECT group_concat(x, '-') FROM (SELECT 'a' AS x UNION ALL SELECT 'b' UNION ALL SELECT 'c');
SELECT group_concat(value, ',') FROM json_each('[3,1,2]');
SELECT json('{"a" : [1, 2.50, "x", null, true]}'), json_extract('{"a":{"b":[10,20]}}', '$.a.b[1]');
SELECT json_array(1, 'two', 3.5, NULL), json_object('k', 1, 'v', json('[1]')), json_valid('{x}');
SELECT json_group_array(n) FROM (SELECT 1 AS n UNION ALL SELECT 2.25 UNION ALL SELECT 'q');
SELECT key, value, type FROM json_each('{"x":1,"y":[2],"z":"s"}');
SELECT json_set('{"a":1}', '$.b', 2.5e10), json_remove('[1,2,3]', '$[1]'), json_type('1e400');
-- The clock, read through the file layer's time: only its plausibility.
SELECT julianday('now') > 2461000, typeof(unixepoch('now')), datetime('now') = datetime(unixepoch('now'), 'unixepoch');
-- Dates and times, all from fixed inputs.
SELECT date('2026-12-15'), time('13:45:30.125'), datetime('2026-12-15 13:45'), julianday('2026-12-15 12:00');
SELECT date('2024-02-29', '+1 year'), date('2024-01-31', '+1 month'), date('2026-12-15', 'start of month', '-1 day');
SELECT date('2026-12-15', 'weekday 0'), date('2026-12-15', 'start of year', '+100 days'), datetime('2026-12-15', '+36 hours', '-30 minutes');
SELECT strftime('%Y|%m|%d|%H|%M|%S|%f|%j|%w|%W|%s|%J|%%', '2026-03-01 07:08:09.5');
SELECT strftime('%s', '1970-01-01'), strftime('%s', '2038-01-19 03:14:08'), strftime('%s', '1901-12-13 20:45:51');
SELECT datetime(1700000000, 'unixepoch'), datetime(-1, 'unixepoch'), datetime(4102444800, 'unixepoch'), datetime(2461000.5);
SELECT date('0000-01-01'), date('9999-12-31', '+1 day'), date('2026-13-01'), date('2026-02-30'), time('25:00'), date('not a date');
SELECT julianday('2026-12-15') - julianday('2000-01-01'), unixepoch('2026-12-15 10:00:00'), date(2460000);
SELECT datetime(datetime('2026-06-01 12:00', 'utc'), 'localtime');
SELECT time('12:00', '+0.001 seconds'), strftime('%H:%M:%f', '12:00:59.9996'), datetime('2026-12-15T10:20:30Z');
SELECT datetime('2026-12-15 10:00:00+05:30'), datetime('2026-12-15 10:00:00-08:00'), date('2026-12-15', 'subsec');
-- Local time in the zone the recipe sets (Europe/Berlin), across its changes.
SELECT datetime(1700000000, 'unixepoch', 'localtime'), datetime(0, 'unixepoch', 'localtime'), datetime(-1000000000, 'unixepoch', 'localtime');
SELECT datetime('2026-03-29 00:59:59', 'localtime'), datetime('2026-03-29 01:00:00', 'localtime'), datetime('2026-10-25 00:59:59', 'localtime'), datetime('2026-10-25 01:00:00', 'localtime');
SELECT datetime('2026-07-01 12:00', 'utc'), datetime('2026-01-01 12:00', 'utc'), datetime('2026-03-29 02:30', 'utc');
SELECT strftime('%Y-%m-%d %H:%M', 2147483647, 'unixepoch', 'localtime'), datetime(4102444800, 'unixepoch', 'localtime');
