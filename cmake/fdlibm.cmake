# fdlibm, the math library's algorithms, compiled at build time from the
# sources of Debian's installed newlib-source package (its libm is fdlibm).
# Only fdlibm's double-precision routines are unpacked into the build tree;
# nothing of them lives in this repository. The result is the static
# archive `fdlibm`, linked whole into tessera.so, whose version script keeps
# every name of it local except the math exports.
set(FDLIBM_TARBALL_GLOB /usr/src/newlib/newlib-*.tar.*)
file(GLOB FDLIBM_TARBALL ${FDLIBM_TARBALL_GLOB})
list(LENGTH FDLIBM_TARBALL tarball_count)
if(NOT tarball_count EQUAL 1)
    message(FATAL_ERROR "fdlibm: expected one ${FDLIBM_TARBALL_GLOB} (package newlib-source), found '${FDLIBM_TARBALL}'")
endif()

# The routines behind the math exports and what they call.
set(FDLIBM_ROUTINES
    math/e_acos math/e_acosh math/e_asin math/e_atan2 math/e_atanh math/e_cosh math/e_exp
    math/e_fmod math/e_hypot math/e_j0 math/e_j1 math/e_jn math/e_log math/e_log10 math/e_pow
    math/e_rem_pio2 math/e_remainder math/e_scalb math/e_sinh math/e_sqrt math/er_lgamma
    math/k_cos math/k_sin math/k_tan math/k_rem_pio2
    math/s_sin math/s_cos math/s_tan math/s_asinh math/s_atan math/s_ceil math/s_erf
    math/s_floor math/s_frexp math/s_tanh math/s_signif math/s_fabs
    common/s_cbrt common/s_copysign common/s_expm1 common/s_ilogb common/s_log1p common/s_logb
    common/s_modf common/s_nextafter common/s_rint common/s_scalbn common/s_finite
    common/s_isnan common/s_nan common/math_err)
set(FDLIBM_HEADERS common/fdlibm.h common/math_config.h)

set(FDLIBM_DIR ${CMAKE_BINARY_DIR}/fdlibm)
set(fdlibm_members "")
set(fdlibm_sources "")
foreach(routine IN LISTS FDLIBM_ROUTINES)
    list(APPEND fdlibm_members "*/libm/${routine}.c")
    list(APPEND fdlibm_sources ${FDLIBM_DIR}/libm/${routine}.c)
endforeach()
set(fdlibm_headers "")
foreach(header IN LISTS FDLIBM_HEADERS)
    list(APPEND fdlibm_members "*/libm/${header}")
    list(APPEND fdlibm_headers ${FDLIBM_DIR}/libm/${header})
endforeach()

add_custom_command(
    OUTPUT ${fdlibm_sources} ${fdlibm_headers}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${FDLIBM_DIR}
    COMMAND tar -xf ${FDLIBM_TARBALL} -C ${FDLIBM_DIR} --wildcards
            "--transform=s|.*/libm/|libm/|" ${fdlibm_members}
    COMMAND ${CMAKE_COMMAND} -E touch ${fdlibm_sources} ${fdlibm_headers}
    DEPENDS ${FDLIBM_TARBALL}
    COMMENT "Unpacking fdlibm's routines from ${FDLIBM_TARBALL}"
    VERBATIM)

add_library(fdlibm STATIC ${fdlibm_sources})
target_include_directories(fdlibm BEFORE PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/../src/math/fdlibm_shim ${FDLIBM_DIR}/libm/common)
# fdlibm's own exp, log and pow (not the newer table-driven ones), and its
# IEEE error mode: no routine writes errno.
# The error helpers also want the classification macro isinf, which the
# system's header does not define.
target_compile_definitions(fdlibm PRIVATE __OBSOLETE_MATH=1 WANT_ERRNO=0)
target_compile_options(fdlibm PRIVATE ${TESSERA_TARGET_FLAGS} ${TESSERA_INCLUDE_FLAGS}
    "-Disinf(x)=__builtin_isinf(x)" -ffreestanding -fno-builtin -fno-strict-aliasing -ffp-contract=off -fPIC -O2 -w -Werror=implicit-function-declaration -Werror=implicit-int)
