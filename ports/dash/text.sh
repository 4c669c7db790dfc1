# Expansions, patterns, arithmetic, printf and read.
x=/usr/local/lib/file.tar.gz
echo "${x##*/} ${x#*/} ${x%.*} ${x%%.*} ${#x}"
unset u; echo "${u:-default} ${u-unset} ${u:+alt}x ${x:+alt}"
: ${v:=assigned}; echo "$v"
set -- 'a b' c '' d; echo "$#"; for a; do printf '[%s]' "$a"; done; echo
IFS=:; s='1:2::3'; set -- $s; echo "$# fields"; IFS=' 	
'
for w in $(printf 'one two\tthree\nfour'); do printf '(%s)' "$w"; done; echo
case abc123 in [[:alpha:]]*[[:digit:]]) echo classes match;; esac
case 'a*b' in a\*b) echo escaped star;; esac
case x in [!a-c]) echo negated range;; esac
for p in 'a?c' '*.[ch]' '[a-z]*' '\*'; do case 'abc' in $p) echo "abc matches $p";; *) echo "abc not $p";; esac; done

# Globbing is sorted and leaves unmatched patterns alone.
mkdir -p g && cd g && touch b.c a.c c.h .hidden 'sp ace' && echo * && echo *.c && echo .* && echo nomatch* && echo [ab].c && cd ..

# Arithmetic: 64-bit intmax, bases, signs, errors.
echo $((7 / 2)) $((-7 / 2)) $((7 % -3)) $((2147483647 + 1)) $((0x7fffffff)) $((077)) $((1 << 40))
echo $((3 > 2 && 2 > 3)) $((5 & 3 | 8 ^ 1)) $((~0)) $((!5)) $((a = 4)) $((a * a)) $((i += 3))
echo $(( (1 + 2) * 3 - 4 / 2 ))
$DASH -c 'echo $((1 / 0))' 2>/dev/null; echo "division by zero: $?"
$DASH -c 'echo $((9223372036854775807 + 1))'

# printf builtin.
printf '%d %i %o %x %X %u\n' 42 -42 8 255 255 3000000000
printf '%5d|%-5d|%05d|%+d|% d\n' 7 7 7 7 7
printf '%s|%10s|%-10s|%.2s\n' str str str str
printf '%c%c%c\n' abc def ghi
printf '%b\n' 'tab\there' 'octal \0101' 'stop\c' 'never'
printf '%%|%s\n' 'percent'
printf '%d\n' 0x10 010 "'A" 2>&1
printf '%d\n' notanumber 2>/dev/null; echo "bad number: $?"
printf '%s %s\n' 1 2 3
printf '%.3f %e %g %g %g\n' 3.14159 12345.678 0.0001 1e-5 100000000
printf '%10.4f|%-10.2e|\n' 2.5 -0.000123

# read splits on IFS, -r keeps backslashes.
printf 'a\\b c d\n' | { read -r one rest; echo "[$one] [$rest]"; }
printf 'a\\b c d\n' | { read one rest; echo "[$one] [$rest]"; }
printf 'x:y:z\n' | { IFS=: read p q; echo "[$p] [$q]"; }
printf 'no newline' | { read line; echo "status $? [$line]"; }

# getopts, shift, local.
set -- -a -b value -c rest
while getopts ab:c opt; do echo "option $opt ${OPTARG:-}"; unset OPTARG; done
shift $((OPTIND - 1)); echo "left: $*"
f() { local v=inner; echo "in f $v"; }; v=outer; f; echo "after f $v"
alias ll='echo aliased'
eval ll
echo "${PWD##*/}" >/dev/null
[ 3000000000 -gt 2 ] && echo "big numbers compare"
[ -9223372036854775808 -lt 0 ] && echo "the smallest number compares"
set -u; ( echo $undefined_variable ) 2>/dev/null; echo "set -u: $?"; set +u
set -f; echo *; set +f
umask 0; umask -S; umask 022; umask -S
x=$(printf 'trailing\n\n\n'); echo "[$x]"
$DASH -c 'echo $0 $1 $2' zero one two
$DASH -s one two <<'EOF2'
echo "from standard input: $1 $2"
EOF2
printf '%s\n' 'x=1' 'echo "piped script $x"' | $DASH
echo 'echo "sourced with $# arguments"' > sourced.sh; . ./sourced.sh
exit 0
