# mawk: configure with the wrappers as the compiler, its own `make check`
# (regular expressions, field splitting, arrays, functions, floating-point
# exceptions), then the scripts in ports/mawk/ (number conversion and
# printf, regular expressions and substitution, files, pipes and commands,
# strftime and mktime in several zones),
# whose output must equal the glibc build's.
package=mawk

port_build() {
    ./configure CC="$CC" --quiet
    make -j2
}

# Runs one script with the mawk built here into script-outputs/NAME.out and
# NAME.err (apart: the system's standard output is line-buffered even on a
# file, so the order in which the two meet differs from glibc's).
# time.awk runs once for each zone of ports/mawk/zones.txt.
port_run_script() {
    local script=$1 name zone
    name=$(basename "$script" .awk)
    rm -rf "script-outputs/$name.d"; mkdir -p "script-outputs/$name.d"
    : > "script-outputs/$name.out"; : > "script-outputs/$name.err"
    if [ "$name" != time ]; then
        port_run_in_zone "$script" "$name" ""
        return
    fi
    while read -r zone; do port_run_in_zone "$script" "$name" "$zone"; done < "$PORT_RECIPES/mawk/zones.txt"
}

port_run_in_zone() {
    local script=$1 name=$2 zone=$3
    (
        cd "script-outputs/$name.d"
        [ -n "$zone" ] && { export TZ=$zone; echo "zone $zone" >> "../$name.out"; }
        timeout 120 ../../mawk -f "$script" >> "../$name.out" 2>> "../$name.err"
        echo "exit $?" >> "../$name.out"
    )
}

port_test() {
    local script name failed=0 kind
    make check || failed=1
    for script in "$PORT_RECIPES"/mawk/*.awk; do
        case "$script" in */job.awk) continue ;; esac
        port_run_script "$script"
        name=$(basename "$script" .awk)
        if [ -n "${PORT_REFERENCE:-}" ] && [ -f "$PORT_REFERENCE/script-outputs/$name.out" ]; then
            for kind in out err; do
                diff -u "$PORT_REFERENCE/script-outputs/$name.$kind" "script-outputs/$name.$kind" ||
                    { echo "mawk: $name.$kind differs from the glibc build"; failed=1; }
            done
        elif [ "$(tail -n 1 "script-outputs/$name.out")" != "exit 0" ]; then
            echo "mawk: $name FAILED"; failed=1
        fi
    done
    return $failed
}

port_job() {
    ./mawk -f "$PORT_RECIPES/mawk/job.awk" "$PORT_DATA/mixed-20m" > /dev/null
}
