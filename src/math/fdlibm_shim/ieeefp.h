/* Build-time shim for the fdlibm sources: nothing of this header is used
 * beyond the machine description. */
#ifndef _TESSERA_FDLIBM_IEEEFP_H
#define _TESSERA_FDLIBM_IEEEFP_H
#include <machine/ieeefp.h>
#endif
