# Shared by the recipes: deterministic inputs made once per run.

# A mixed file of about $2 bytes at $1: lines of words and numbers with lines
# of printable noise among them (one in eight), the same on every machine.
port_make_mixed_file() {
    local path=$1 size=$2
    [ -s "$path" ] && return 0
    gawk -v size="$size" 'BEGIN {
        srand(20261215);
        split("the of and to in is was for on that with as by at from this be or an are which", words, " ");
        written = 0; binmode = 0;
        while (written < size) {
            if (int(rand() * 8) == 0) {
                line = "";
                for (i = 0; i < 96; i++) line = line sprintf("%c", 33 + int(rand() * 94));
            } else {
                line = "";
                n = 4 + int(rand() * 12);
                for (i = 0; i < n; i++) line = line words[1 + int(rand() * 20)] " " int(rand() * 100000) " ";
            }
            print line; written += length(line) + 1;
        }
    }' > "$path"
}
