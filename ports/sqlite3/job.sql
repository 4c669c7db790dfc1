-- The timed job: a bulk insert, an index, grouped queries and a sort.
CREATE TABLE t(a INTEGER, b TEXT, c REAL);
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000)
INSERT INTO t SELECT i, 'k' || (i * 7919 % 10007), i * 0.5 FROM n;
COMMIT;
CREATE INDEX t_b ON t(b);
SELECT b, count(*), sum(c) FROM t GROUP BY b ORDER BY 3 DESC LIMIT 10;
SELECT count(*) FROM t WHERE b LIKE 'k1%';
SELECT a FROM t ORDER BY c * -1 LIMIT 5;
