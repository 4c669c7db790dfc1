-- Numeric conversion and formatting, date functions, aggregates over a series.
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)
SELECT count(*), sum(i), sum(i * i), avg(i), max(i * 1.5), min(-i) FROM n;
SELECT CAST('12.5e3' AS REAL), CAST('0x1F' AS INTEGER), CAST(3.99 AS INTEGER), CAST('  42abc' AS INTEGER);
SELECT 0.1 + 0.2, 1.0 / 3, 2.0 / 3, 1e-10, 123456789012345678, 9223372036854775807 + 0;
-- The largest double is left out: the shell reads literals with long double
-- arithmetic, and where that is double (as here) 1.7976931348623157e308
-- overflows on the way.
SELECT 1e15, 1e16, 123.456e10, -0.0, 4.9e-324, 1.5e308, 2.2250738585072014e-308;
SELECT date('2026-12-15'), date('2024-02-28', '+1 day'), date('2023-02-28', '+1 day');
SELECT strftime('%Y-%m-%d %H:%M:%S', 1000000000, 'unixepoch'), julianday('2000-01-01');
SELECT datetime(0, 'unixepoch'), strftime('%j %w', '2026-12-15'), date('2026-01-31', '+1 month');
SELECT abs(-5), max(1, 2.5, 'a'), min(3, 1, 2), coalesce(NULL, NULL, 'z'), nullif(1, 1), ifnull(NULL, 0);
SELECT printf('%.10g %e %20.15f %d%%', 1.0 / 7, 6.02214076e23, 3.141592653589793, 50);
SELECT random() IS NOT NULL, typeof(randomblob(4)), length(zeroblob(100));
