# The timed job: counts of words, sums of numbers and the noise lines over
# the mixed file, then the counts sorted by printf into a pipe.
/^[a-z]+ [0-9]/ {
    for (i = 1; i <= NF; i += 2) { count[$i]++; sum[$i] += $(i + 1) }
    next
}
{ noise++; chars += length($0); if (match($0, /[0-9][0-9][0-9]/)) triples++ }
END {
    for (w in count) printf "%-6s %9d %14.2f %10.3e\n", w, count[w], sum[w], sum[w] / count[w] | "sort"
    close("sort")
    printf "noise %d %d %d\n", noise, chars, triples
}
