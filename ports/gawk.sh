# GNU awk: configure with the wrappers as the compiler, build, and its own
# `make check`.
package=gawk

# For this system, on the compiler's command line (the quotes are for the
# shell make runs the compiler in): it has no select, which gawk's read
# timeouts wait with, so select is mapped to a descriptor that is always
# ready and a read with a timeout is a plain read that waits as long as it
# takes.
port_flags() {
    [ "$PORT_LIBRARY" = tessera ] || return 0
    echo "-include sys/time.h -Dfd_set=int -D'FD_ZERO(set)=((void)(set))'" \
        "-D'FD_SET(fd,set)=((void)(set))' -D'FD_ISSET(fd,set)=1' -D'select(n,r,w,e,t)=0'"
}

# The interpreter, its support library and its tests; not the manual, the
# translations or the example programs (awklib's user-database helpers
# print a comment field the system's user record does not have).
port_parts="support . test"

port_build() {
    # Without translations, dynamic extensions, arbitrary precision and the
    # persistent allocator, which the system has no libraries or facilities
    # for. The system has no tcgetattr either, so gawk's pseudo-terminal
    # coprocesses are left out by telling configure there is no <termios.h>.
    local settings=()
    [ "$PORT_LIBRARY" = tessera ] && settings=(ac_cv_header_termios_h=no)
    ./configure CC="$CC" "${settings[@]}" --disable-nls --disable-extensions --disable-mpfr \
        --disable-pma --without-readline --disable-dependency-tracking --quiet
    make -j2 SUBDIRS="$port_parts" CPPFLAGS="$(port_flags)"
    # The timed job's input: the start of the shared mixed file's text.
    port_make_mixed_file "$PORT_DATA/mixed-4m" 4000000
}

# Tests left out of `make check`, by cause. (gawk's test folder runs the
# tests named in its lists BASIC_TESTS, UNIX_TESTS, GAWK_EXT_TESTS and
# MACHINE_TESTS; the lists are given to make without them.)
# On every library, for this machine:
#   commas mbstr1 mbstr2  want the en_US.UTF-8 locale, which the machine
#                   does not have (and tessera has only "C")
#   clos1way6       expects a child's output before gawk's own, which holds
#                   only when the child starts quickly; under the emulator it
#                   starts later
port_skipped_here="commas mbstr1 mbstr2 clos1way6"
# On tessera, facilities the system does not have:
#   pty1 pty2       pseudo-terminals for coprocesses (pty2 would wait for ever
#                   on a plain pipe, whose writer waits for the end of its input)
#   timeout         select: reads with a timeout never time out
#   nonfatal1 nonfatal3   sockets: the /inet special files
# and the system's own defined behaviour:
#   errno           its errno codes are negative, PROCINFO["errno"] > 0 is false
#   double1 double2 printf converts with 15 significant digits
#   inf-nan-torture strtod reads no "nan", so gawk makes its NaN with
#                   sqrt(-1), whose sign bit is set: "+nan" prints as "-nan"
#   hsprint         zero fill after the space sign option puts the zeros first
#                   ("0 12.68" for "% 07.2f")
port_skipped_tessera="pty1 pty2 timeout nonfatal1 nonfatal3
    errno double1 double2 inf-nan-torture hsprint"

# One of the test folder's lists without the skipped tests.
port_test_list() {
    local name
    for name in $(printf 'list: ; @echo $(%s)\n' "$1" |
        make -s --no-print-directory -C test -f Makefile -f - list); do
        case " $(echo $port_skipped) " in *" $name "*) ;; *) printf '%s ' "$name" ;; esac
    done
}

port_test() {
    local lists=() list port_skipped=$port_skipped_here
    [ "$PORT_LIBRARY" = tessera ] && port_skipped+=" $port_skipped_tessera"
    for list in BASIC_TESTS UNIX_TESTS GAWK_EXT_TESTS MACHINE_TESTS; do
        lists+=("$list=$(port_test_list "$list")")
    done
    make -j2 SUBDIRS="$port_parts" CPPFLAGS="$(port_flags)" "${lists[@]}" check
}

port_job() {
    ./gawk -f "$PORT_RECIPES/gawk/job.awk" "$PORT_DATA/mixed-4m" > /dev/null
}
