# Regular expressions, splitting, substitution and arrays.
BEGIN {
    s = "The quick brown fox jumps over the lazy dog 123 times, 4.5 percent"
    n = split(s, w, /[ ,]+/); print n, w[1], w[n]
    t = s; print gsub(/[aeiou]/, "<&>", t), t
    t = s; print sub(/[0-9]+/, "[&]", t), t
    t = "aaa"; print gsub(/x*/, "-", t), t
    t = "hello"; gsub(/l/, "\\&", t); print t
    print match(s, /[0-9]+\.[0-9]+/), RSTART, RLENGTH, substr(s, RSTART, RLENGTH)
    print match("abc", /z/), RSTART, RLENGTH
    print ("foo.bar" ~ /^fo+\.ba[rz]$/), ("x" ~ /^(a|b|)x$/), ("AB" ~ /^[[:upper:]]+$/), ("a]b" ~ /[]]/)
    print ("tab\there" ~ /\t/), ("a+b" ~ /a\+b/), ("a{2}" ~ /a{2}/), ("" ~ /^$/)
    n = split("a:b::c:", p, ":"); printf "%d:", n; for (i = 1; i <= n; i++) printf "[%s]", p[i]; print ""
    n = split("  lead and trail  ", p); printf "%d:", n; for (i = 1; i <= n; i++) printf "[%s]", p[i]; print ""
    n = split("abc", p, ""); print n, p[1], p[3]
    for (i = 0; i < 200; i++) sq[i] = i * i
    total = 0; for (k in sq) total += sq[k]; print length(sq), total
    delete sq[5]; print (5 in sq), (6 in sq), length(sq)
    delete sq; print length(sq)
    m[1, "x"] = "multi"; for (k in m) { split(k, parts, SUBSEP); print parts[1], parts[2], m[k] }
    long = ""; for (i = 0; i < 5000; i++) long = long sprintf("%04d", i); print length(long), substr(long, 19997)
    gsub(/0/, "", long); print length(long)
}
