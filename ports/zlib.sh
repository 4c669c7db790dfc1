# zlib: the library, its example program and minigzip.
package=zlib
port_quick=yes

port_build() {
    CC="$CC" ./configure --static
    make -j2 example minigzip
}

port_test() {
    ./example || return 1
    port_make_mixed_file "$PORT_DATA/mixed-20m" 20000000
    ./minigzip < "$PORT_DATA/mixed-20m" > mixed.gz || return 1
    ./minigzip -d < mixed.gz | cmp - "$PORT_DATA/mixed-20m" || return 1
    # A second round trip through files, at the strongest level.
    cp "$PORT_DATA/mixed-20m" copy && ./minigzip -9 copy && ./minigzip -d copy.gz &&
        cmp copy "$PORT_DATA/mixed-20m"
}

port_job() {
    ./minigzip < "$PORT_DATA/mixed-20m" > job.gz && ./minigzip -d < job.gz > /dev/null
}
