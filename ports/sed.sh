# GNU sed: configure with the wrappers as the compiler, build, and its own
# `make check`.
package=sed

port_build() {
    # For this system: it has no sockets, so no socklen_t for the portability
    # layer to find (any int-sized type does, the program uses none); and no
    # thread interface, so the layer's multibyte conversion is told it runs
    # in one thread. It still wants isblank and the wide-character classes
    # (wctype, iswctype), which the system does not have.
    local settings=()
    [ "$PORT_LIBRARY" = tessera ] &&
        settings=(gl_cv_socklen_t_equiv=int CPPFLAGS=-DGNULIB_MBRTOWC_SINGLE_THREAD=1)
    ./configure CC="$CC" "${settings[@]}" --disable-nls --without-selinux --disable-acl \
        --disable-dependency-tracking --quiet
    make -j2
}

port_test() {
    make -j2 check
}

port_job() {
    ./sed/sed -e 's/\([a-z]*\) \([0-9]*\)/\2 \1/g' -e '/^the/d' "$PORT_DATA/mixed-20m" > /dev/null
}
