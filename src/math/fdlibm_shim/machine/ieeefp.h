/* Build-time shim for the math routines taken from the installed fdlibm
 * sources: the machine description they expect. The target is a
 * little-endian IEEE machine whose double is 64 bits wide. */
#ifndef _TESSERA_FDLIBM_MACHINE_IEEEFP_H
#define _TESSERA_FDLIBM_MACHINE_IEEEFP_H
#define __IEEE_LITTLE_ENDIAN
/* The compiler-version test those sources use. */
#ifndef __GNUC_PREREQ
#define __GNUC_PREREQ(major, minor) ((__GNUC__ << 16) + __GNUC_MINOR__ >= ((major) << 16) + (minor))
#endif
/* Called by the routines, not exported by the system's header. */
double nan(const char *unused);
#endif
