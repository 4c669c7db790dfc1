# The timed job: the interpreter's own work (loops, arithmetic, expansions,
# case), then children: command substitutions and pipelines into a second
# shell.
i=0 total=0
while [ $i -lt 40000 ]; do
    case $((i % 3)) in 0) total=$((total + i)) ;; 1) total=$((total - i / 2)) ;; *) : ;; esac
    i=$((i + 1))
done
echo $total
words=""
i=0; while [ $i -lt 2000 ]; do words="$words w$i"; i=$((i + 1)); done
set -- $words; echo $#
for w; do x=${w#w}; y=${x%0}; done
i=0; while [ $i -lt 60 ]; do v=$(echo $i); i=$((v + 1)); done; echo $i
i=0; while [ $i -lt 15 ]; do echo $i | $DASH -c 'read x; echo $((x * 2))'; i=$((i + 1)); done | tail -n 1
