-- Tables, types, constraints, joins, grouping and ordering.
CREATE TABLE people(id INTEGER PRIMARY KEY, name TEXT NOT NULL, born INTEGER, height REAL);
INSERT INTO people(name, born, height) VALUES ('Ada', 1815, 1.65), ('Alan', 1912, 1.78),
    ('Grace', 1906, 1.60), ('Edsger', 1930, 1.85), ('Barbara', 1939, NULL);
CREATE TABLE works(person INTEGER REFERENCES people(id), title TEXT, year INTEGER);
INSERT INTO works VALUES (1, 'Notes', 1843), (2, 'Computable Numbers', 1936), (2, 'Morphogenesis', 1952),
    (3, 'COBOL', 1959), (4, 'Go To Statement', 1968), (4, 'Shortest Paths', 1959);
.headers on
.mode column
SELECT name, born, height FROM people ORDER BY born;
SELECT p.name, count(w.title) AS n, min(w.year) AS first FROM people p LEFT JOIN works w ON w.person = p.id
    GROUP BY p.id ORDER BY n DESC, p.name;
SELECT name FROM people WHERE height IS NULL OR height > 1.7 ORDER BY name;
.mode list
SELECT avg(height), sum(born), max(name), total(height) FROM people;
SELECT typeof(1), typeof(1.5), typeof('x'), typeof(NULL), typeof(x'00');
SELECT 7 / 2, 7.0 / 2, 7 % 3, -7 / 2, 1e308 * 10, round(2.5), round(-2.5), round(3.14159, 3);
SELECT printf('%5.2f|%-4d|%s|%x', 3.14159, 42, 'txt', 255);
SELECT upper('abc'), lower('ÀBC'), length('héllo'), substr('hello', 2, 3), replace('aaa', 'a', 'bb');
SELECT 'a' || 'b', trim('  x  '), instr('hello', 'll'), hex('AB'), quote('it''s');
BEGIN; UPDATE people SET born = born + 1 WHERE name = 'Ada'; ROLLBACK;
SELECT born FROM people WHERE name = 'Ada';
INSERT INTO people(id, name) VALUES (1, 'Duplicate');
SELECT count(*) FROM people;
