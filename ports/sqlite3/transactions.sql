-- Transactions, savepoints, journal modes, attached and temporary databases.
.mode list
CREATE TABLE account(id INTEGER PRIMARY KEY, owner TEXT UNIQUE, balance INTEGER CHECK (balance >= 0));
INSERT INTO account(owner, balance) VALUES ('ann', 100), ('bob', 50), ('cy', 0);
BEGIN;
UPDATE account SET balance = balance - 30 WHERE owner = 'ann';
UPDATE account SET balance = balance + 30 WHERE owner = 'bob';
COMMIT;
SELECT owner, balance FROM account ORDER BY id;
BEGIN;
UPDATE account SET balance = 0;
SELECT sum(balance) FROM account;
ROLLBACK;
SELECT sum(balance) FROM account;
-- A failed statement inside a transaction undoes only itself.
BEGIN;
INSERT INTO account(owner, balance) VALUES ('dee', 10);
UPDATE account SET balance = balance - 60 WHERE owner IN ('bob', 'dee');
INSERT INTO account(owner, balance) VALUES ('eve', 5);
COMMIT;
SELECT owner, balance FROM account ORDER BY id;
-- Savepoints, nested, released and rolled back.
SAVEPOINT a;
INSERT INTO account(owner, balance) VALUES ('fay', 1);
SAVEPOINT b;
INSERT INTO account(owner, balance) VALUES ('gus', 2);
ROLLBACK TO b;
INSERT INTO account(owner, balance) VALUES ('hal', 3);
SAVEPOINT c;
DELETE FROM account WHERE owner = 'ann';
RELEASE c;
ROLLBACK TO a;
SELECT group_concat(owner) FROM account;
RELEASE a;
SAVEPOINT outer1;
INSERT INTO account(owner, balance) VALUES ('ian', 9);
SAVEPOINT inner1;
UPDATE account SET balance = balance * 2;
RELEASE inner1;
RELEASE outer1;
SELECT owner, balance FROM account ORDER BY id;
-- Conflict clauses.
INSERT OR IGNORE INTO account(owner, balance) VALUES ('ann', 1);
INSERT OR REPLACE INTO account(id, owner, balance) VALUES (2, 'bob', 77);
UPDATE OR ROLLBACK account SET balance = -1 WHERE owner = 'ian';
INSERT INTO account(owner, balance) VALUES ('jo', 4) ON CONFLICT(owner) DO UPDATE SET balance = excluded.balance;
INSERT INTO account(owner, balance) VALUES ('jo', 8) ON CONFLICT(owner) DO UPDATE SET balance = balance + excluded.balance;
SELECT owner, balance FROM account ORDER BY id;
-- Journal modes: each commits and reads back through the file layer.
PRAGMA journal_mode;
PRAGMA journal_mode = TRUNCATE;
INSERT INTO account(owner, balance) VALUES ('kim', 1);
PRAGMA journal_mode = PERSIST;
BEGIN; UPDATE account SET balance = balance + 1; ROLLBACK;
INSERT INTO account(owner, balance) VALUES ('lee', 2);
PRAGMA journal_mode = MEMORY;
BEGIN; DELETE FROM account WHERE balance < 5; ROLLBACK;
PRAGMA journal_mode = OFF;
INSERT INTO account(owner, balance) VALUES ('max', 3);
PRAGMA journal_mode = DELETE;
SELECT count(*), sum(balance) FROM account;
PRAGMA synchronous = FULL;
PRAGMA page_size;
SELECT page_count > 0 FROM pragma_page_count;
PRAGMA freelist_count;
-- A second database file, attached, written in one transaction with the first.
ATTACH 'transactions-second.db' AS second;
CREATE TABLE second.audit(owner TEXT, note TEXT);
BEGIN;
INSERT INTO second.audit SELECT owner, 'seen' FROM main.account WHERE balance > 10;
UPDATE main.account SET balance = balance + 1000 WHERE owner = 'ann';
COMMIT;
BEGIN;
DELETE FROM second.audit;
UPDATE main.account SET balance = 0;
ROLLBACK;
SELECT count(*) FROM second.audit;
SELECT balance FROM account WHERE owner = 'ann';
DETACH second;
ATTACH 'transactions-second.db' AS again;
SELECT group_concat(owner) FROM (SELECT owner FROM again.audit ORDER BY owner);
DETACH again;
-- Temporary tables live in a temporary file of their own.
CREATE TEMP TABLE scratch(v);
INSERT INTO scratch SELECT balance FROM account;
SELECT count(*), max(v) FROM temp.scratch;
PRAGMA temp_store = FILE;
CREATE TEMP TABLE bigger AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) SELECT i, hex(randomblob(16)) AS h FROM n;
SELECT count(*), count(DISTINCT h) FROM bigger;
-- In-memory copy and back.
VACUUM INTO 'transactions-copy.db';
ATTACH 'transactions-copy.db' AS copy;
SELECT count(*) FROM copy.account;
DETACH copy;
PRAGMA integrity_check;
