# bzip2: the compressor and its own test target (three sample files each
# compressed and decompressed and compared with the references).
package=bzip2

# The system has no SIGBUS and no fchmod; bzip2 has no switch for either, so
# the build maps them on the compiler's command line: its bus-error handler
# is installed for SIGSEGV a second time, and the permissions of an output
# file are copied by its name (bzip2 keeps it in outName) with chmod. (The quotes are for the shell make runs the compiler in.)
port_flags() {
    local flags="-Wall -Winline -O2 -g -D_FILE_OFFSET_BITS=64"
    [ "$PORT_LIBRARY" = tessera ] && flags+=" -DSIGBUS=SIGSEGV -D'fchmod(fd,mode)=chmod(outName,mode)'"
    echo "$flags"
}

port_build() {
    make -j2 CC="$CC" CFLAGS="$(port_flags)" libbz2.a bzip2 bzip2recover
}

port_test() {
    make CC="$CC" CFLAGS="$(port_flags)" test
}

# The program links the package's shared library from its own folder.
export LD_LIBRARY_PATH=. LIBRARY_PATH=.

port_job() {
    ./bzip2 -9 < "$PORT_DATA/mixed-20m" > job.bz2 && ./bzip2 -d < job.bz2 > /dev/null
}
