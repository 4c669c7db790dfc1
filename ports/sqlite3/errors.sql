-- Errors: each statement below fails (or is refused) and the shell goes on.
.mode list
CREATE TABLE t(id INTEGER PRIMARY KEY, u TEXT UNIQUE NOT NULL, n INTEGER CHECK (n < 100));
INSERT INTO t VALUES (1, 'a', 1);
SELECT * FROM missing;
SELECT nosuchcolumn FROM t;
SELEC 1;
SELECT (1;
INSERT INTO t VALUES (1, 'b', 2);
INSERT INTO t VALUES (2, 'a', 2);
INSERT INTO t VALUES (3, NULL, 2);
INSERT INTO t VALUES (4, 'd', 500);
INSERT INTO t(id, u) VALUES ('x', 'e');
CREATE TABLE t(x);
CREATE TABLE s(a INTEGER, b TEXT) STRICT;
INSERT INTO s VALUES ('not a number', 'ok');
INSERT INTO s VALUES (1.5, 'x');
INSERT INTO s VALUES (2, 3);
SELECT * FROM s;
PRAGMA foreign_keys = ON;
CREATE TABLE p(id INTEGER PRIMARY KEY);
CREATE TABLE c(pid INTEGER REFERENCES p(id));
INSERT INTO c VALUES (9);
INSERT INTO p VALUES (9);
INSERT INTO c VALUES (9);
DELETE FROM p;
SELECT abs(-9223372036854775808);
SELECT 9223372036854775807 + 1, -9223372036854775808 - 1, 1 / 0, 1 % 0, 1.0 / 0;
SELECT CAST(9223372036854775807.0 AS INTEGER), CAST(-1e30 AS INTEGER), CAST('x' AS REAL);
SELECT sum(v) FROM (SELECT 9223372036854775807 AS v UNION ALL SELECT 1);
SELECT total(v) FROM (SELECT 9223372036854775807 AS v UNION ALL SELECT 1);
SELECT json('{bad'), json_extract('[1]', '$[');
SELECT printf('%d %s');
SELECT substr('abc', 1, -5), zeroblob(-1), randomblob(0) IS NULL;
SELECT char(-1, 0x110000) IS NOT NULL;
SELECT date('2026-12-15', '+1 fortnight'), datetime('now', 'bogus');
SELECT * FROM t WHERE id = ?1;
CREATE TRIGGER bad AFTER INSERT ON nothere BEGIN SELECT 1; END;
CREATE VIEW v AS SELECT * FROM nothere;
SELECT * FROM v;
DROP TABLE nothere;
DROP TABLE IF EXISTS nothere;
ROLLBACK;
COMMIT;
RELEASE nosuchsavepoint;
BEGIN;
BEGIN;
INSERT INTO t VALUES (5, 'five', 5);
COMMIT;
SELECT count(*) FROM t;
ATTACH 'no/such/folder/x.db' AS nowhere;
ATTACH ':memory:' AS main;
SELECT * FROM pragma_table_info('t') ORDER BY cid;
WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r) SELECT count(*) FROM (SELECT i FROM r LIMIT 100000);
SELECT randomblob(2000000000);
SELECT length(zeroblob(1000000001));
SELECT 1 UNION SELECT 1, 2;
SELECT likelihood(1, 2);
VALUES (1), (2, 3);
SELECT x'1' ;
SELECT 0x;
SELECT 1e999, -1e999, 1e-999;
.nosuchcommand
.read no-such-file.sql
.import no-such-file.csv t
.open
SELECT 'still running';
