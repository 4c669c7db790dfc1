-- The shell's own commands: output modes, files written and read back,
-- import and export, dump and restore, and the file functions. The modes
-- that print reals with 20 digits (json, insert, quote) get the area as
-- text: the shell makes those digits in long double arithmetic, whose width
-- differs between systems, and they differ past the 16th digit.
CREATE TABLE city(name TEXT, country TEXT, pop INTEGER, area REAL, note TEXT);
INSERT INTO city VALUES ('Zürich', 'CH', 421878, 87.875, NULL), ('Oslo', 'NO', 709037, 454.5, 'fjord, "capital"'),
    ('Lyon', 'FR', 522250, 47.75, 'two
lines'), ('Ghent', 'BE', 265086, 156.25, '');
.headers on
.nullvalue <null>
.mode csv
SELECT * FROM city ORDER BY name;
.mode json
SELECT name, country, pop, CAST(area AS TEXT) AS area, note FROM city ORDER BY pop LIMIT 2;
.mode line
SELECT name, pop FROM city WHERE country = 'NO';
.mode box
SELECT name, country, pop, round(pop / area, 1) AS density FROM city ORDER BY density DESC;
.mode table
SELECT country, note FROM city ORDER BY country;
.mode markdown
SELECT name, area FROM city ORDER BY area;
.mode html
SELECT name, note FROM city WHERE note IS NOT NULL ORDER BY name;
.mode insert city_copy
SELECT name, country, pop, CAST(area AS TEXT), note FROM city ORDER BY name;
.mode quote
SELECT name, pop, CAST(area AS TEXT), note, x'cafe', 2.0 FROM city ORDER BY name;
.mode tabs
SELECT name, pop FROM city ORDER BY pop DESC;
.mode column
.width 8 -10 6
SELECT name, pop, country FROM city ORDER BY name;
.width
.mode list
.separator " ; " "|\n"
SELECT name, country FROM city ORDER BY name;
.separator "|" "\n"
.headers off
-- Output into a file, then read that file back as input.
.output shell-out.sql
SELECT printf('INSERT INTO copy VALUES (%Q, %d);', name, pop) FROM city ORDER BY name;
.output stdout
CREATE TABLE copy(name TEXT, pop INTEGER);
.read shell-out.sql
SELECT count(*), sum(pop) FROM copy;
.once shell-once.txt
SELECT 'once only';
SELECT 'back on standard output';
SELECT readfile('shell-once.txt');
-- CSV out and in again.
.headers on
.mode csv
.output shell-cities.csv
SELECT * FROM city ORDER BY name;
.output stdout
.import shell-cities.csv imported
.mode list
SELECT typeof(pop), count(*) FROM imported GROUP BY 1;
SELECT name, note FROM imported ORDER BY name;
CREATE TABLE typed(name TEXT, country TEXT, pop INTEGER, area REAL, note TEXT);
.import --csv --skip 1 shell-cities.csv typed
SELECT name, pop + 1, area * 2 FROM typed ORDER BY name;
.headers off
-- Dump, and load the dump into a fresh database.
CREATE INDEX city_pop ON city(pop);
CREATE VIEW small AS SELECT name FROM city WHERE pop < 500000;
.output shell-dump.sql
.dump city small
.output stdout
.open shell-fresh.db
.read shell-dump.sql
.schema
SELECT * FROM small ORDER BY name;
.tables
.indexes
.backup shell-backup.db
DROP TABLE city;
.restore shell-backup.db
SELECT count(*) FROM city;
.open --readonly shell-backup.db
SELECT name FROM city WHERE pop > 600000;
INSERT INTO city(name) VALUES ('nope');
.open shell.db
.tables
-- The file functions.
SELECT writefile('shell-blob.bin', x'000102fffe');
SELECT hex(readfile('shell-blob.bin')), length(readfile('shell-dump.sql')) > 100;
SELECT writefile('shell-folder', NULL, 16877);
SELECT writefile('shell-folder/a.txt', 'alpha', 420, 1000000000);
SELECT writefile('shell-folder/b.txt', 'beta' || char(10), 420, 1234567890);
SELECT writefile('shell-folder', NULL, 16877, 1500000000);
SELECT name, mode, mtime, length(data) FROM fsdir('shell-folder') ORDER BY name;
SELECT readfile('shell-folder/b.txt');
SELECT readfile('shell-no-such-file') IS NULL;
-- Settings, parameters, expressions and the query planner's view.
.print printed "text"
.parameter set @n 3
.parameter set $s 'three'
SELECT @n * 2, $s;
.parameter list
.parameter clear
.changes on
UPDATE copy SET pop = pop + 1 WHERE pop > 300000;
.changes off
.eqp on
SELECT name FROM city WHERE pop = 1;
.eqp off
.echo on
SELECT 1 + 1;
.echo off
.limit length
.sha3sum city
-- Commands run through the system shell: input from a pipe, output into
-- one, and the current directory changed and restored. (A failing command's
-- result is left out: the shell prints what system() returned, which on
-- this system is the command's exit value and elsewhere a wait status.)
.system echo from the system shell
CREATE TABLE piped(a, b);
.import --csv '|printf "1,x\n2,y\n3,z\n"' piped
SELECT * FROM piped;
.once '|tr a-z A-Z'
SELECT 'lower case through a pipe';
.output '|sort -r'
SELECT 'b';
SELECT 'c';
SELECT 'a';
.output stdout
.read '|echo "SELECT 40 + 2;"'
.cd shell-folder
SELECT readfile('a.txt');
.cd ..
SELECT readfile('shell-folder/a.txt');
.cd shell-no-such-folder
