# Lua 5.4: the interpreter, run over scripts written here that exercise
# strings, patterns, numbers, coroutines, errors and the io and os libraries.
package=lua5.4
port_quick=yes
# Debian's patches build the interpreter with libtool for its packaging.
port_upstream=yes

port_build() {
    # "generic" keeps to ISO C (setjmp, tmpnam, fseek; io.popen answers "not
    # supported"); "posix" would want _setjmp, mkstemp and fseeko, which the
    # system does not have. The system has no log2 either: math.log(x, 2)
    # takes Lua's own path for other bases, log(x)/log(2).
    local flags=""
    [ "$PORT_LIBRARY" = tessera ] && flags="-D'log2(x)=(log(x)/log(2.0))'"
    make -C src -j2 CC="$CC -std=gnu99" MYCFLAGS="$flags" "${PORT_LUA_TARGET:-generic}"
}

port_test() {
    local script failed=0
    for script in "$PORT_RECIPES"/lua/*.lua; do
        case "$script" in */job.lua) continue ;; esac
        if (cd "$PORT_DATA" && "$OLDPWD/src/lua" "$script") > "$(basename "$script").out" 2>&1; then
            echo "lua: $(basename "$script") passed"
        else
            echo "lua: $(basename "$script") FAILED:"; tail -5 "$(basename "$script").out"
            failed=1
        fi
    done
    return $failed
}

port_job() {
    ./src/lua "$PORT_RECIPES/lua/job.lua" > /dev/null
}
