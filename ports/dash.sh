# dash, the small POSIX shell: it has no tests of its own, so the scripts in
# ports/dash/ exercise children, pipelines, exec, waiting, traps and signals,
# redirections and descriptors, here-documents, file tests, expansions,
# arithmetic and the printf builtin. Each script's output must equal the
# glibc build's.
package=dash
# Debian's patches touch configure.ac, which would make the build run the
# autotools again.
port_upstream=yes

port_build() {
    # For this system: it has no <sys/param.h> and no <sys/resource.h>
    # (dash includes both without using anything from them once configure
    # has found no getrlimit, so empty ones stand in), no wait3 (dash passes
    # no usage record, so waitpid of any child does the same), no vfork (fork
    # is a vfork that shares nothing), no stpncpy (made from strncpy and
    # memchr) and no <alloca.h>.
    local flags=""
    if [ "$PORT_LIBRARY" = tessera ]; then
        mkdir -p system-include/sys
        : > system-include/sys/param.h
        : > system-include/sys/resource.h
        flags="-I$PWD/system-include -D'wait3(s,f,r)=waitpid(-1,s,f)' -Dvfork=fork"
        flags+=" -Dalloca=__builtin_alloca"
        flags+=" -D'stpncpy(d,s,n)=(strncpy(d,s,n),memchr(d,0,n)?(char*)memchr(d,0,n):(d)+(n))'"
    fi
    ./configure CC="$CC" --quiet
    make -j2 CPPFLAGS="$flags"
}

# Runs every script with the shell built here, each in a folder of its own;
# the outputs go to script-outputs/NAME.out with the exit status last.
port_test() {
    local script name failed=0 shell=$PWD/src/dash reference
    mkdir -p script-outputs
    for script in "$PORT_RECIPES"/dash/*.sh; do
        name=$(basename "$script" .sh)
        [ "$name" = job ] && continue
        rm -rf "script-outputs/$name.d"; mkdir "script-outputs/$name.d"
        (cd "script-outputs/$name.d" && DASH=$shell timeout 120 "$shell" "$script" > "../$name.out" 2>&1
         echo "exit $?" >> "../$name.out")
        reference=${PORT_REFERENCE:-}/script-outputs/$name.out
        if [ -n "${PORT_REFERENCE:-}" ] && [ -f "$reference" ]; then
            if diff -u "$reference" "script-outputs/$name.out"; then echo "dash: $name passed"
            else echo "dash: $name FAILED (differs from the glibc build)"; failed=1; fi
        elif [ "$(tail -n 1 "script-outputs/$name.out")" = "exit 0" ]; then echo "dash: $name passed"
        else echo "dash: $name FAILED:"; tail -n 5 "script-outputs/$name.out"; failed=1; fi
    done
    port_interactive_session || failed=1
    return $failed
}

# Job control on a terminal: the shell runs interactively on a
# pseudo-terminal made by the host's `script` and reads the commands of
# ports/dash/interactive.txt (background jobs, jobs, fg, bg, kill %1). Its
# reports name a stop in the system's words ("Stopped"), glibc's adds
# " (signal)" and pads the reports to another width: the comparison leaves
# out those two differences.
port_interactive_session() {
    command -v script > /dev/null || { echo "dash: no script command, interactive session skipped"; return 0; }
    local shell=$PWD/src/dash reference=${PORT_REFERENCE:-}/script-outputs/interactive.out
    timeout 60 script -qec "PS1='$ ' $shell -i" /dev/null < "$PORT_RECIPES/dash/interactive.txt" 2>&1 |
        tr -d '\r' | tr -s ' ' | sed -e "s|$shell|DASH|" -e 's/Stopped (signal)/Stopped/' > script-outputs/interactive.out
    if [ -n "${PORT_REFERENCE:-}" ] && [ -f "$reference" ]; then
        if diff -u "$reference" script-outputs/interactive.out; then echo "dash: interactive passed"
        else echo "dash: interactive FAILED (differs from the glibc build)"; return 1; fi
    elif grep -q 'killed status' script-outputs/interactive.out; then echo "dash: interactive passed"
    else echo "dash: interactive FAILED:"; tail -n 5 script-outputs/interactive.out; return 1; fi
}

port_job() {
    DASH=./src/dash ./src/dash "$PORT_RECIPES/dash/job.sh" > /dev/null
}
