# bzip2: the compressor and its own test target (three sample files each
# compressed and decompressed and compared with the references).
package=bzip2

port_build() {
    make -j2 CC="$CC" libbz2.a bzip2 bzip2recover
}

port_test() {
    make CC="$CC" test
}

# The program links the package's shared library from its own folder.
export LD_LIBRARY_PATH=. LIBRARY_PATH=.

port_job() {
    ./bzip2 -9 < "$PORT_DATA/mixed-20m" > job.bz2 && ./bzip2 -d < job.bz2 > /dev/null
}
