-- A bigger generated data set: a small page cache so that pages go to and
-- come back from the file, sorts and indexes that spill into temporary
-- files, overflow pages, and the file reorganised with VACUUM.
.mode list
PRAGMA page_size = 1024;
PRAGMA cache_size = 20;
PRAGMA temp_store = FILE;
PRAGMA auto_vacuum = INCREMENTAL;
CREATE TABLE r(id INTEGER PRIMARY KEY, k INTEGER, s TEXT, x REAL, pad BLOB);
BEGIN;
WITH RECURSIVE g(i, v) AS (SELECT 1, 12345 UNION ALL SELECT i + 1, (v * 1103515245 + 12345) % 2147483648 FROM g WHERE i < 60000)
INSERT INTO r(k, s, x, pad) SELECT v % 100003, printf('%08x-%d', v, i % 37), (v % 10000) / 7.0, zeroblob(i % 50) FROM g;
COMMIT;
SELECT count(*), count(DISTINCT k), min(k), max(k), sum(k), round(sum(x), 6), round(avg(x), 9) FROM r;
-- An ORDER BY over every row and a GROUP BY without an index: both sort
-- through temporary files with this little cache.
SELECT id, k, s FROM r ORDER BY s DESC LIMIT 5;
SELECT substr(s, 1, 1) AS h, count(*), sum(k % 7), round(total(x), 4) FROM r GROUP BY h ORDER BY h;
SELECT count(*) FROM (SELECT DISTINCT k % 5000, substr(s, -2) FROM r);
SELECT sum(length(s)), sum(length(pad)) FROM (SELECT s, pad FROM r ORDER BY x, id LIMIT 30000 OFFSET 1000);
CREATE INDEX r_k ON r(k);
CREATE INDEX r_sx ON r(substr(s, 9), x);
SELECT count(*) FROM r WHERE k BETWEEN 5000 AND 6000;
SELECT id FROM r WHERE k = (SELECT k FROM r WHERE id = 777) ORDER BY id;
SELECT count(*), round(min(x), 3) FROM r WHERE substr(s, 9) = '-5';
-- A self join through the index and a correlated subquery.
SELECT count(*) FROM r a JOIN r b ON a.k = b.k AND a.id < b.id;
SELECT id, k, (SELECT count(*) FROM r b WHERE b.k < a.k) AS below FROM r a WHERE id % 15000 = 0 ORDER BY id;
-- Overflow pages: long texts and blobs written, read back and checked.
CREATE TABLE big(id INTEGER PRIMARY KEY, t TEXT, b BLOB);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40)
INSERT INTO big SELECT i, replace(printf('%.*c', i * 500, 'x'), 'x', char(97 + i % 26)), zeroblob(i * 3000) FROM n;
UPDATE big SET b = CAST(t AS BLOB) WHERE id % 3 = 0;
SELECT sum(length(t)), sum(length(b)), count(DISTINCT substr(t, 1, 1)) FROM big;
SELECT id, length(t), hex(substr(b, 1, 4)), substr(t, -3) FROM big WHERE id IN (1, 9, 27, 40);
-- Every row out into a CSV file and in again.
.mode csv
.output generated-rows.csv
SELECT id, k, s, x, length(pad) FROM r;
.output stdout
CREATE TABLE back(id INTEGER PRIMARY KEY, k INTEGER, s TEXT, x REAL, n INTEGER);
.import generated-rows.csv back
.mode list
SELECT count(*), sum(k), sum(n), count(*) FILTER (WHERE back.s = (SELECT s FROM r WHERE r.id = back.id)) FROM back;
SELECT count(*) FROM back JOIN r USING (id) WHERE back.x != r.x;
SELECT length(readfile('generated-rows.csv'));
-- Deleting most rows, giving the free pages back, and reorganising.
DELETE FROM r WHERE id % 10 != 0;
DELETE FROM big WHERE id > 5;
SELECT count(*) FROM r;
SELECT freelist_count > 0 FROM pragma_freelist_count;
PRAGMA incremental_vacuum(100);
PRAGMA integrity_check;
PRAGMA page_size = 4096;
VACUUM;
PRAGMA page_size;
SELECT count(*), sum(k), round(sum(x), 6) FROM r;
PRAGMA integrity_check;
