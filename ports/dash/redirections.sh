# Redirections, descriptors, here-documents and file tests.
echo first > out.txt; echo second >> out.txt; cat < out.txt
{ echo to stdout; echo to stderr >&2; } > both.txt 2>&1; sort both.txt
{ echo only stderr >&2; } 2>&1 >/dev/null | sed 's/^/piped: /'
exec 3> fd3.txt; echo via three >&3; echo again >&3; exec 3>&-; cat fd3.txt
exec 4< fd3.txt; read -r a <&4; read -r b <&4; exec 4<&-; echo "read '$a' then '$b'"
echo hello 5>&- ; echo "closed five: $?"
echo x >&7 2>/dev/null; echo "bad descriptor: $?"
printf 'abc\n' > rw.txt; exec 6<> rw.txt; read -r c <&6; echo "$c"; echo def >&6; exec 6>&-; cat rw.txt
set -C; { echo no > out.txt; } 2>/dev/null; echo "noclobber: $?"; echo yes >| out.txt; set +C; cat out.txt
name=world
cat <<EOF2
hello $name $((6 * 7)) $(echo sub)
	tab kept
EOF2
cat <<'EOF2'
not $expanded
EOF2
cat <<-EOF2
	tabs stripped
	EOF2
while read -r line; do echo "<$line>"; done <<EOF2
one
two
EOF2
for f in a b; do echo "$f"; done > loop.txt; cat loop.txt
if true; then echo in the if; fi > if.txt; cat if.txt
cat nosuchfile 2>/dev/null || echo "missing file refused"
( : < nosuchfile ) 2>/dev/null; echo "redirect from a missing file: $?"

# File tests and umask.
umask 027; : > masked; ls -l masked | cut -c1-10; umask
umask 0022
mkdir -p dir/sub; ln -sf out.txt link; ln -sf nowhere dangling
for t in -e -f -d -r -w -x -s -L -h; do
    r=""; for f in out.txt dir link dangling nosuch masked script; do
        if test $t $f; then r="$r y"; else r="$r n"; fi; done; echo "test $t:$r"
done
: > script; chmod 755 script; test -x script && echo executable
test out.txt -ef link && echo "link names the same file"
touch -d '2020-01-01' old; test out.txt -nt old && echo "newer than old"; test old -ot out.txt && echo "older"
cd dir/sub && pwd | sed "s|.*/dir|.../dir|" && cd ../.. 
ln -sfn dir dirlink; cd dirlink; pwd -L | sed 's|.*/||'; pwd -P | sed 's|.*/||'; cd ..
cd nosuchdir 2>/dev/null || echo "cd refused"
# Texts larger than a pipe's buffer: a here-document, a substitution and
# a file read line by line and through a duplicated descriptor.
big=$(i=0; while [ $i -lt 4000 ]; do echo "line number $i of a long text"; i=$((i + 1)); done)
echo ${#big}
eval "cat <<EOF2
$big
EOF2" | wc -c
x=$(printf '%s\n' "$big" | $DASH -c 'cat'); echo ${#x}
printf '%s\n' "$big" > big.txt; n=0; while IFS= read -r l; do n=$((n + 1)); done < big.txt; echo $n
exec 5< big.txt; read -r first <&5; echo "$first"; cat <&5 | wc -l; exec 5<&-
exit 0
