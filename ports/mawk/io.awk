# Input and output: fields and records, getline from files and commands,
# output to files and pipes, close and system.
BEGIN {
    file = "io-scratch.txt"
    for (i = 1; i <= 5; i++) printf "%d,%s,%d\n", i, "name" i, i * i > file
    close(file)
    FS = ","
    while ((getline line < file) > 0) { split(line, f, FS); sum += f[3] }
    close(file); print "sum of squares", sum
    while ((getline < file) > 0) print NF, $2, $NF
    close(file)
    print (getline line < "no-such-file")
    "echo one two three" | getline; print $0, NF
    FS = " "; "echo one two three" | getline x; close("echo one two three"); print x
    cmd = "sort -n"; for (i = 10; i > 0; i -= 3) print i | cmd; close(cmd)
    cmd = "cat 1>&2"; print "to standard error through a command" | cmd; r = close(cmd); print "close", r
    print "appended" >> file; close(file)
    while (("cat " file) | getline line) last = line; print "last line", last
    r = system("exit 3"); print "system", r
    r = system("echo from system"); print "system", r
    printf "no newline" > "/dev/stdout"; print ""
    print "to stderr" > "/dev/stderr"
    system("rm -f " file)
    RS = ""; FS = "\n"
    while (("printf 'a\\nb\\n\\n\\nc\\nd\\ne\\n'" | getline) > 0) print "paragraph", NF, $1, $NF
    RS = "\n"; FS = " "
}
