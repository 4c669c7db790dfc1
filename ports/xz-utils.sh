# xz-utils: the compression library, the stand-alone decompressor xzdec and
# the library's own tests (`make check` in tests/: checks, headers, index,
# filters, the lzip decoder and the sample files of tests/files).
package=xz-utils

# For every library alike: no threads (the system has no thread interface
# for it) and no translations. The command-line tool xz itself is not built:
# it waits on its input and its signals with poll, and the system has no
# <poll.h>; its round-trip tests therefore report themselves skipped.
port_build() {
    ./configure CC="$CC" --disable-threads --disable-nls --disable-shared --quiet
    make -j2 -C src/liblzma
    make -j2 -C src/xzdec
    # The timed input: the shared mixed file compressed once by the host's xz.
    [ -s "$PORT_DATA/mixed-20m.xz" ] || xz -6 -k -c "$PORT_DATA/mixed-20m" > "$PORT_DATA/mixed-20m.xz"
}

port_test() {
    make -C tests check
}

port_job() {
    ./src/xzdec/xzdec "$PORT_DATA/mixed-20m.xz" > /dev/null
}
