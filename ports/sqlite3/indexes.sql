-- Indexes, a larger insert in a transaction, LIKE and GLOB, views, triggers.
CREATE TABLE t(a INTEGER, b TEXT, c REAL);
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)
INSERT INTO t SELECT i, 'item' || (i % 997), i * 0.25 FROM n;
COMMIT;
CREATE INDEX t_b ON t(b);
CREATE INDEX t_c ON t(c DESC);
SELECT count(*), count(DISTINCT b), sum(c) FROM t;
SELECT a, b FROM t WHERE b = 'item42' ORDER BY a LIMIT 5;
SELECT count(*) FROM t WHERE b LIKE 'item9%' AND c BETWEEN 100 AND 2000;
SELECT count(*) FROM t WHERE b GLOB 'item[12]?';
CREATE VIEW big AS SELECT a, c FROM t WHERE c > 4990;
SELECT * FROM big ORDER BY a;
CREATE TABLE log(msg TEXT);
CREATE TRIGGER t_del AFTER DELETE ON t BEGIN INSERT INTO log VALUES ('deleted ' || old.a); END;
DELETE FROM t WHERE a % 5000 = 0;
SELECT * FROM log ORDER BY msg;
PRAGMA integrity_check;
EXPLAIN QUERY PLAN SELECT a FROM t WHERE b = 'x';
VACUUM;
SELECT count(*) FROM t;
