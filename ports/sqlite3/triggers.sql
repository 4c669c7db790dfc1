-- Triggers, views, common table expressions, window functions, RETURNING.
.mode list
.headers on
CREATE TABLE item(id INTEGER PRIMARY KEY, name TEXT, qty INTEGER DEFAULT 0, price REAL);
CREATE TABLE history(at INTEGER, what TEXT);
CREATE TABLE counter(n INTEGER);
INSERT INTO counter VALUES (0);
CREATE TRIGGER item_ins AFTER INSERT ON item BEGIN
  UPDATE counter SET n = n + 1;
  INSERT INTO history VALUES ((SELECT n FROM counter), 'add ' || new.name);
END;
CREATE TRIGGER item_upd AFTER UPDATE OF qty ON item WHEN new.qty < old.qty BEGIN
  INSERT INTO history VALUES ((SELECT n FROM counter), printf('%s %d->%d', new.name, old.qty, new.qty));
END;
CREATE TRIGGER item_neg BEFORE UPDATE ON item WHEN new.qty < 0 BEGIN
  SELECT RAISE(ABORT, 'negative stock');
END;
CREATE TRIGGER item_del BEFORE DELETE ON item WHEN old.qty > 0 BEGIN
  SELECT RAISE(IGNORE);
END;
INSERT INTO item(name, qty, price) VALUES ('bolt', 100, 0.1), ('nut', 50, 0.05), ('gear', 3, 12.5), ('cog', 0, 7.25);
UPDATE item SET qty = qty - 10 WHERE name IN ('bolt', 'nut');
UPDATE item SET qty = qty - 5 WHERE name = 'gear';
DELETE FROM item;
SELECT * FROM item ORDER BY id;
SELECT * FROM history ORDER BY rowid;
CREATE VIEW stock AS SELECT name, qty, qty * price AS value FROM item WHERE qty > 0;
CREATE VIEW stock_total AS SELECT count(*) AS kinds, sum(value) AS total FROM stock;
SELECT * FROM stock ORDER BY value DESC;
SELECT * FROM stock_total;
CREATE TRIGGER stock_ins INSTEAD OF INSERT ON stock BEGIN
  INSERT INTO item(name, qty, price) VALUES (new.name, new.qty, new.value / new.qty);
END;
INSERT INTO stock VALUES ('washer', 4, 1.0);
SELECT * FROM stock_total;
INSERT INTO item(name, qty, price) VALUES ('spring', 7, 0.75) RETURNING id, name, qty * price;
UPDATE item SET price = price * 2 WHERE qty > 40 RETURNING name, price;
-- Common table expressions.
WITH RECURSIVE fib(a, b, k) AS (SELECT 0, 1, 0 UNION ALL SELECT b, a + b, k + 1 FROM fib WHERE k < 20)
SELECT group_concat(a, ' ') AS fib FROM fib;
WITH RECURSIVE tree(id, parent, name) AS (VALUES (1, NULL, 'root'), (2, 1, 'a'), (3, 1, 'b'), (4, 2, 'a1'), (5, 4, 'a1x')),
  walk(id, path, depth) AS (SELECT id, name, 0 FROM tree WHERE parent IS NULL
    UNION ALL SELECT t.id, w.path || '/' || t.name, w.depth + 1 FROM tree t JOIN walk w ON t.parent = w.id ORDER BY 2)
SELECT path, depth FROM walk;
WITH m(x) AS MATERIALIZED (SELECT qty FROM item) SELECT sum(x), max(x) FROM m;
-- Window functions.
CREATE TABLE sale(region TEXT, month INTEGER, amount REAL);
INSERT INTO sale VALUES ('n', 1, 10), ('n', 2, 15), ('n', 3, 7.5), ('s', 1, 20), ('s', 2, 5), ('s', 3, 12.25), ('e', 1, 8);
SELECT region, month, amount,
  sum(amount) OVER (PARTITION BY region ORDER BY month) AS running,
  rank() OVER (ORDER BY amount DESC) AS rnk,
  row_number() OVER (PARTITION BY region ORDER BY amount) AS rn,
  lag(amount, 1, -1) OVER (PARTITION BY region ORDER BY month) AS prev,
  round(avg(amount) OVER (ORDER BY month ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING), 4) AS smooth
FROM sale ORDER BY region, month;
SELECT region, ntile(2) OVER w, percent_rank() OVER w, cume_dist() OVER w, first_value(amount) OVER w, last_value(amount) OVER w
FROM sale WINDOW w AS (ORDER BY amount RANGE BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING) ORDER BY amount;
SELECT month, group_concat(region, '+') OVER (PARTITION BY month ORDER BY region GROUPS BETWEEN CURRENT ROW AND 1 FOLLOWING EXCLUDE TIES) FROM sale ORDER BY month, region;
-- Generated columns, strict tables, foreign keys with cascades.
CREATE TABLE box(w REAL, h REAL, area REAL GENERATED ALWAYS AS (w * h) STORED, label TEXT AS (printf('%gx%g', w, h)));
INSERT INTO box(w, h) VALUES (2, 3.5), (0.1, 0.2);
SELECT * FROM box;
PRAGMA foreign_keys = ON;
CREATE TABLE parent(id INTEGER PRIMARY KEY, name TEXT);
CREATE TABLE child(id INTEGER PRIMARY KEY, parent INTEGER REFERENCES parent(id) ON DELETE CASCADE ON UPDATE CASCADE, v TEXT);
INSERT INTO parent VALUES (1, 'p1'), (2, 'p2');
INSERT INTO child VALUES (10, 1, 'a'), (11, 1, 'b'), (12, 2, 'c');
UPDATE parent SET id = 3 WHERE id = 2;
DELETE FROM parent WHERE id = 1;
SELECT * FROM child;
DROP TRIGGER item_neg;
DROP VIEW stock_total;
SELECT type, name, tbl_name FROM sqlite_schema ORDER BY type, name;
