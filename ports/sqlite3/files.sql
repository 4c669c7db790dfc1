-- The shell's file functions over a small tree: nested folders made on the
-- way, permissions, times set on files and folders, a symbolic link.
.mode list
SELECT writefile('files-tree/one/two/deep.txt', 'deep', 420, 1600000000);
SELECT writefile('files-tree/one/file.txt', 'file', 384, 1600000001);
SELECT writefile('files-tree/link', 'one/file.txt', 41471);
SELECT writefile('files-tree/exec.sh', 'echo', 493, 1600000002);
SELECT writefile('files-tree/one/two', NULL, 16877, 1600000003);
SELECT writefile('files-tree/one', NULL, 16832, 1600000004);
SELECT name, printf('%o', mode), CASE WHEN mode & 61440 = 40960 THEN 'link' ELSE mtime END, data FROM fsdir('files-tree') WHERE name != 'files-tree' ORDER BY name;
SELECT name FROM fsdir('files-tree/link');
SELECT count(*) FROM fsdir('files-no-such');
SELECT readfile('files-tree/link');
SELECT writefile('files-tree/one/file.txt/x', 'x');
SELECT name, data FROM fsdir('.', 'files-tree') WHERE name LIKE '%.txt' ORDER BY 1;
