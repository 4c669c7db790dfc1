/* POSIX error names, defined as the system's status codes. */
#ifndef _ERRNO_H
#define _ERRNO_H

#include <status.h>

#ifdef __cplusplus
extern "C" {
#endif

/* errno is not a variable but the int that _errnop returns a pointer to; because the macro
   dereferences that pointer, errno can be assigned and read like a variable, and each use calls
   _errnop again. */
int *_errnop(void);
#define errno (*_errnop())

/* Each POSIX name expands to a system status code of the same meaning, so errno can be compared
   directly with a status code a native call returned, and a name here tests equal to that code. */
#define ENOMEM           ERR_NO_MEMORY
#define EIO              ERR_IO
#define EACCES           ERR_PERMISSION_DENIED
#define EINVAL           ERR_BAD_VALUE
#define ETIMEDOUT        ERR_TIMED_OUT
#define EINTR            ERR_INTERRUPTED
#define EWOULDBLOCK      ERR_WOULD_BLOCK
#define ECANCELED        ERR_CANCELED
#define EBUSY            ERR_BUSY
#define EPERM            ERR_NOT_ALLOWED
#define EFAULT           ERR_BAD_ADDRESS
#define ENOEXEC          ERR_NOT_AN_EXECUTABLE
#define EBADF            ERR_FILE_ERROR
#define EEXIST           ERR_FILE_EXISTS
#define ENOENT           ERR_ENTRY_NOT_FOUND
#define ENAMETOOLONG     ERR_NAME_TOO_LONG
#define ENOTDIR          ERR_NOT_A_DIRECTORY
#define ENOTEMPTY        ERR_DIRECTORY_NOT_EMPTY
#define ENOSPC           ERR_DEVICE_FULL
#define EROFS            ERR_READ_ONLY_DEVICE
#define EISDIR           ERR_IS_A_DIRECTORY
#define EMFILE           ERR_NO_MORE_FDS
#define EXDEV            ERR_CROSS_DEVICE_LINK
#define ELOOP            ERR_LINK_LIMIT
#define EPIPE            ERR_BROKEN_PIPE
/* From here on, the names with no native code of the same meaning take codes of the ERR_POSIX_
   family. */
#define E2BIG            ERR_POSIX_2BIG
#define ECHILD           ERR_POSIX_CHILD
#define EDEADLK          ERR_POSIX_DEADLK
#define EFBIG            ERR_POSIX_FBIG
#define EMLINK           ERR_POSIX_MLINK
#define ENFILE           ERR_POSIX_NFILE
#define ENODEV           ERR_POSIX_NODEV
#define ENOLCK           ERR_POSIX_NOLCK
#define ENOSYS           ERR_POSIX_NOSYS
#define ENOTTY           ERR_POSIX_NOTTY
#define ENXIO            ERR_POSIX_NXIO
#define ESPIPE           ERR_POSIX_SPIPE
#define ESRCH            ERR_POSIX_SRCH
#define EDOM             ERR_POSIX_DOM
#define ERANGE           ERR_POSIX_RANGE
#define EPROTOTYPE       ERR_POSIX_PROTOTYPE
#define EPROTONOSUPPORT  ERR_POSIX_PROTONOSUPPORT
#define EPFNOSUPPORT     ERR_POSIX_PFNOSUPPORT
#define EAFNOSUPPORT     ERR_POSIX_AFNOSUPPORT
#define EADDRINUSE       ERR_POSIX_ADDRINUSE
#define EADDRNOTAVAIL    ERR_POSIX_ADDRNOTAVAIL
#define ENETDOWN         ERR_POSIX_NETDOWN
#define ENETUNREACH      ERR_POSIX_NETUNREACH
#define ENETRESET        ERR_POSIX_NETRESET
#define ECONNABORTED     ERR_POSIX_CONNABORTED
#define ECONNRESET       ERR_POSIX_CONNRESET
#define EISCONN          ERR_POSIX_ISCONN
#define ENOTCONN         ERR_POSIX_NOTCONN
#define ESHUTDOWN        ERR_POSIX_SHUTDOWN
#define ECONNREFUSED     ERR_POSIX_CONNREFUSED
#define EHOSTUNREACH     ERR_POSIX_HOSTUNREACH
#define ENOPROTOOPT      ERR_POSIX_NOPROTOOPT
#define ENOBUFS          ERR_POSIX_NOBUFS
#define EINPROGRESS      ERR_POSIX_INPROGRESS
#define EALREADY         ERR_POSIX_ALREADY

/* Names without a code of their own share one with a close meaning. */
#define EAGAIN           ERR_WOULD_BLOCK
/* Because names here share a code with another name, a switch over errno cannot list both as
   separate cases: the compiler rejects the duplicate label, and EAGAIN, for one, cannot be told
   apart from EWOULDBLOCK. */
#define ENOTSUP          ERR_UNSUPPORTED
#define EOPNOTSUPP       ERR_UNSUPPORTED
/* ENOTSOCK and EILSEQ equal EINVAL, so a test for any one of the three matches all of them. */
#define ENOTSOCK         ERR_BAD_VALUE
#define EILSEQ           ERR_BAD_VALUE
#define ENOMSG           ERR_NAME_NOT_FOUND
#define ETXTBSY          ERR_BUSY
/* EOVERFLOW equals ERANGE, just as ETXTBSY equals EBUSY. */
#define EOVERFLOW        ERR_POSIX_RANGE

#ifdef __cplusplus
}
#endif

#endif
