# GNU sed: configure with the wrappers as the compiler, build, and its own
# `make check`.
package=sed

# sed and its test suite; not the portability library's own tests, which
# look inside each known system's stream record for calls sed does not make
# (fpurge among them).
port_parts="po ."

# For this system, given to configure: it has no sockets, so no socklen_t
# for the portability layer to find (any int-sized type does, the program
# uses none); no thread interface, so the layer's multibyte conversion is
# told it runs in one thread; and isblank, __fpending, __fwriting and
# getprogname, which the layer would otherwise make from the stream record
# or the start-up words of systems it knows by name, come from
# ports/sed/system.h (given to make: it includes the build's configuration
# header first, which configure's own checks must not see). Two facts the
# layer cannot know of an unknown system, and would otherwise wrap every
# free and allocation for: free leaves errno alone, and no block can be
# larger than PTRDIFF_MAX (the program's whole range is under 2 GiB).
port_settings() {
    [ "$PORT_LIBRARY" = tessera ] || return 0
    printf '%s\n' gl_cv_socklen_t_equiv=int \
        gl_cv_func___fpending=yes ac_cv_have_decl___fpending=yes ac_cv_func___fwriting=yes \
        ac_cv_func_getprogname=yes ac_cv_have_decl_getprogname=yes \
        ac_cv_func_isblank=yes ac_cv_have_decl_isblank=yes \
        gl_cv_func_free_preserves_errno=yes gl_cv_malloc_ptrdiff=yes
}

port_flags() {
    [ "$PORT_LIBRARY" = tessera ] || return 0
    echo "-include $PORT_RECIPES/sed/system.h -DGNULIB_MBRTOWC_SINGLE_THREAD=1"
}

port_build() {
    local settings=()
    mapfile -t settings < <(port_settings)
    ./configure CC="$CC" "${settings[@]}" --disable-nls --without-selinux --disable-acl \
        --disable-dependency-tracking --quiet
    make -j2 SUBDIRS="$port_parts" CPPFLAGS="$(port_flags)"
    # The timed job's input.
    port_make_mixed_file "$PORT_DATA/mixed-20m" 20000000
}

# Tests left out, on every library, by cause on this machine:
# - when the emulator's registration hands a program its full path as its
#   first argument (the test folder runs `sed` from PATH and expects
#   messages that begin "sed:"), the tests that compare error messages;
# - when valgrind is installed, the tests that run sed under it: valgrind
#   cannot run an emulated i386 program.
port_skipped_for_name="cmd-l cmd-0r colon-with-no-label compile-tests compile-errors
    in-place-suffix-backup missing-filename normalize-text panic-tests posix-mode-addr
    posix-mode-bad-ref posix-mode-s regex-errors recursive-escape-c sandbox
    temp-file-cleanup follow-symlinks"
port_skipped_for_valgrind="bug32082 bug32271-2 newline-dfa-bug"

port_skipped() {
    local named
    named=$(PATH=$PWD/sed:$PATH sed -e 'x y' </dev/null 2>&1 | head -n 1 | cut -d: -f1)
    [ "$named" = sed ] || echo "$port_skipped_for_name"
    command -v valgrind >/dev/null && echo "$port_skipped_for_valgrind"
    return 0
}

# The test suite's list without the skipped tests.
port_test_list() {
    local name skipped
    skipped=" $(port_skipped | tr '\n' ' ') "
    for name in $(printf 'list: ; @echo $(TESTS)\n' | make -s --no-print-directory -f Makefile -f - list); do
        case "$skipped" in *" $(basename "$name" .sh) "*) ;; *) printf '%s ' "$name" ;; esac
    done
}

port_test() {
    make -j2 SUBDIRS="$port_parts" CPPFLAGS="$(port_flags)" TESTS="$(port_test_list)" check
}

port_job() {
    ./sed/sed -e 's/\([a-z]*\) \([0-9]*\)/\2 \1/g' -e '/^the/d' "$PORT_DATA/mixed-20m" > /dev/null
}
