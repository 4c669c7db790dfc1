# Children, pipelines, exit statuses, command substitution, background jobs
# and the search of PATH. $DASH is the shell under test.
echo "pipeline: $(printf 'b\na\nc\n' | sort | tr '\n' ' ')"
printf '%s\n' one two three | while read -r word; do echo "read $word"; done
false | true; echo "status of false|true: $?"
true | false; echo "status of true|false: $?"
(exit 7); echo "subshell exit: $?"
$DASH -c 'exit 9'; echo "child shell exit: $?"
$DASH -c 'echo "child of child: $($DASH -c "echo deep")"'
x=$(echo inner; exit 3); echo "substitution '$x' status $?"
echo "nested: $(echo $(echo $(echo three levels)))"
nosuchcommand_here 2>/dev/null; echo "not found: $?"
: > notexec.sh; ./notexec.sh 2>/dev/null; echo "not executable: $?"
printf '#!/bin/sh\necho script ran with "$@"\nexit 4\n' > script.sh; chmod +x script.sh
./script.sh a 'b c'; echo "script status: $?"
mkdir -p bin && printf '#!/bin/sh\necho found on PATH\n' > bin/onpath && chmod +x bin/onpath
PATH=$PWD/bin:$PATH onpath
command -v onpath >/dev/null || echo "onpath is not on the old PATH"
PATH=$PWD/bin:$PATH; hash -r; command -v onpath | sed "s|$PWD|.|"

# Background jobs and wait.
$DASH -c 'exit 5' & first=$!
$DASH -c 'exit 6' & second=$!
wait $second; echo "second job: $?"
wait $first; echo "first job: $?"
( echo from the background > bg.txt ) & wait; cat bg.txt
for i in 1 2 3 4 5 6 7 8; do $DASH -c "exit $i" & done; wait; echo "eight jobs waited"
sleep 0.1 & wait $!; echo "sleep: $?"

# A pipeline that moves more than a pipe's buffer through several children.
i=0; while [ $i -lt 3000 ]; do echo "line $i of the long pipe"; i=$((i + 1)); done | $DASH -c 'cat' | wc -l
yes | head -n 5
$DASH -c 'i=0; while [ $i -lt 20000 ]; do echo $i; i=$((i+1)); done' | tail -n 1

# exec replaces the shell; its redirections stay.
$DASH -c 'exec $DASH -c "echo replaced; exit 11"'; echo "exec status: $?"
( exec > exec.out; echo into the file ); cat exec.out
$DASH -c 'echo $$ > pid1; exec $DASH -c "echo \$\$ > pid2"'; [ "$(cat pid1)" = "$(cat pid2)" ] && echo "exec keeps the process"
[ "$($DASH -c 'echo $PPID')" = "$$" ] && echo "PPID is the parent"

# Functions, eval, set -e in subshells.
f() { echo "f got $# arguments: $*"; return 3; }
f a b c; echo "f returned $?"
eval 'g() { echo "g from eval"; }'; g
( set -e; false; echo "not reached" ); echo "set -e subshell: $?"
if ( set -e; false ); then echo wrong; else echo "set -e in a condition"; fi
# Forty children at once, each waited for by its number.
i=0; while [ $i -lt 40 ]; do ( exit $((i % 7)) ) & eval "p$i=\$!"; i=$((i + 1)); done
i=0; sum=0; while [ $i -lt 40 ]; do eval "wait \$p$i"; sum=$((sum + $?)); i=$((i + 1)); done; echo "sum of statuses $sum"
wait 99999 2>/dev/null; echo "wait for a stranger: $?"
( sleep 0.2; exit 3 ) & p=$!; while kill -0 $p 2>/dev/null; do sleep 0.05; done; wait $p; echo "polled child: $?"
test -t 0 </dev/null && echo tty || echo "not a tty"
exec 3>&1; out=$( { echo to three >&3; echo captured; } ); exec 3>&-; echo "[$out]"
times >/dev/null && echo "times ran"
exit 0
