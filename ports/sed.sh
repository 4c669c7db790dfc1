# GNU sed: configure with the wrappers as the compiler, build, and its own
# `make check`.
package=sed

port_build() {
    ./configure CC="$CC" --disable-nls --without-selinux --disable-acl --disable-dependency-tracking \
        --quiet
    make -j2
}

port_test() {
    make -j2 check
}

port_job() {
    ./sed/sed -e 's/\([a-z]*\) \([0-9]*\)/\2 \1/g' -e '/^the/d' "$PORT_DATA/mixed-20m" > /dev/null
}
