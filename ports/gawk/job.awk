# The timed job: counts words and sums numbers by word over the mixed file
# (field splitting, associative arrays), tallies the noise lines by their
# first character class (regular expressions), rewrites every line with gsub
# and prints a sorted summary with printf.
/^[a-z]+ [0-9]+ / {
    for (field = 1; field < NF; field += 2) {
        count[$field]++
        total[$field] += $(field + 1)
    }
    line = $0
    changed += gsub(/[0-9]+/, "#", line)
    if (line ~ /(the|of) # (and|to) #/) pairs++
    next
}
{
    if ($0 ~ /^[[:punct:]]/) noise["punct"]++
    else if ($0 ~ /^[[:digit:]]/) noise["digit"]++
    else noise["alpha"]++
    letters += length($0)
}
END {
    for (word in count) words[++n] = word
    for (i = 2; i <= n; i++) {
        word = words[i]
        for (j = i - 1; j > 0 && words[j] > word; j--) words[j + 1] = words[j]
        words[j + 1] = word
    }
    for (i = 1; i <= n; i++)
        printf "%-6s %8d %14.0f %10.2f\n", words[i], count[words[i]], total[words[i]],
            total[words[i]] / count[words[i]]
    for (kind in noise) printf "noise %-5s %d\n", kind, noise[kind]
    printf "numbers replaced %d, pairs %d, noise characters %d\n", changed, pairs, letters
}
