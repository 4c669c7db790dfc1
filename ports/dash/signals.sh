# Traps, signals sent to the shell and its children, ignored signals kept
# across exec, and the statuses of children ended by signals.
trap 'echo caught USR1' USR1
kill -USR1 $$
trap 'echo caught TERM' TERM
kill -TERM $$
trap - USR1 TERM
trap 'echo caught INT in a loop; stop=yes' INT
stop=no; n=0
while [ $stop = no ] && [ $n -lt 1000 ]; do n=$((n + 1)); [ $n = 5 ] && kill -INT $$; done
echo "loop stopped after the trap: $stop"
trap - INT

# A child ended by a signal: status is 128 plus the signal, named by kill -l.
# (The shell reports such children on its error output in the system's own
# words, which the comparison leaves out.)
{ $DASH -c 'kill -TERM $$'; status=$?; } 2>/dev/null; echo "child killed by $(kill -l $status)"
{ $DASH -c 'kill -KILL $$'; status=$?; } 2>/dev/null; echo "child killed by $(kill -l $status)"
sleep 5 & pid=$!; kill -TERM $pid; { wait $pid; status=$?; } 2>/dev/null; echo "sleep killed by $(kill -l $status)"
$DASH -c 'sleep 5' & pid=$!; sleep 0.2; kill $pid; { wait $pid; status=$?; } 2>/dev/null; echo "shell in sleep killed by $(kill -l $status)"
$DASH -c 'exec sleep 5' & pid=$!; sleep 0.2; kill -HUP $pid; { wait $pid; status=$?; } 2>/dev/null; echo "exec'd sleep killed by $(kill -l $status)"

# Ignored signals are inherited, and a trap set in the child is its own.
( trap '' USR2; $DASH -c 'kill -USR2 $$; echo child survived USR2' )
$DASH -c 'trap "echo child trap; exit 3" HUP; kill -HUP $$; echo not here'; echo "child trap status $?"
$DASH -c 'trap "echo trap in the child" USR1; $DASH -c "kill -USR1 \$PPID"; echo after'

# The EXIT trap runs on exit, also from a subshell and after a trapped signal.
( trap 'echo exit trap ran' EXIT; echo in the subshell )
$DASH -c 'trap "echo exit trap after TERM" EXIT; trap "exit 2" TERM; kill -TERM $$'; echo "status $?"
trap 'echo trap listing' USR1; trap | sed 's/^trap -- //'; trap - USR1

# wait is interrupted by a trapped signal.
trap 'echo USR1 during wait' USR1
( sleep 0.3; kill -USR1 $$ ) & sleep 2 & sleeper=$!
wait $sleeper; status=$?; [ $status -gt 128 ] && echo "wait interrupted: $(kill -l $status)"
wait
trap - USR1
# A writer to a pipe whose reader has gone ends by SIGPIPE, or, ignoring it,
# sees its writes fail; a stopped child goes on when continued.
$DASH -c 'while :; do echo y; done' | head -n 1
$DASH -c 'trap "" PIPE; while echo y 2>/dev/null; do :; done; echo "write failed" >&2; exit 4' 2>pipe-errors | head -n 1; cat pipe-errors
$DASH -c 'kill -PIPE $$'; echo "pipe status $(kill -l $?)"
$DASH -c 'kill -STOP $$; exit 12' & pid=$!
until ps -o stat= -p $pid | grep -q T; do sleep 0.1; done
kill -CONT $pid; wait $pid; echo "stopped and continued: $?"
( trap 'echo got ALRM' ALRM; $DASH -c 'kill -ALRM $PPID'; : )
$DASH -c 'trap "echo int trapped" INT; kill -INT $$; echo still here'
$DASH -c 'exit 300'; echo "exit 300 gives $?"
exit 0
