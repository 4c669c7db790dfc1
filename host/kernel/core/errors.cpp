// The one table from the host's errno values to the system's status codes.
#include "core/errors.h"
#include <status.h>

namespace kernel {
namespace {

// Each pair maps one host errno number to the system's status code, and several errno numbers may
// share one code. Every host number must be at most highest_host_errno, because the constexpr
// table below is built by indexing with it.
struct Translation { int16_t host; int32_t status; };

constexpr Translation translations[] = {
    {1, ERR_NOT_ALLOWED},        {2, ERR_ENTRY_NOT_FOUND},      {3, ERR_POSIX_SRCH},
    {4, ERR_INTERRUPTED},        {5, ERR_IO},                   {6, ERR_POSIX_NXIO},
    {7, ERR_POSIX_2BIG},         {8, ERR_NOT_AN_EXECUTABLE},    {9, ERR_FILE_ERROR},
    {10, ERR_POSIX_CHILD},       {11, ERR_WOULD_BLOCK},         {12, ERR_NO_MEMORY},
    {13, ERR_PERMISSION_DENIED}, {14, ERR_BAD_ADDRESS},         {16, ERR_BUSY},
    {17, ERR_FILE_EXISTS},       {18, ERR_CROSS_DEVICE_LINK},   {19, ERR_POSIX_NODEV},
    {20, ERR_NOT_A_DIRECTORY},   {21, ERR_IS_A_DIRECTORY},      {22, ERR_BAD_VALUE},
    {23, ERR_POSIX_NFILE},       {24, ERR_NO_MORE_FDS},         {25, ERR_POSIX_NOTTY},
    {26, ERR_BUSY},              {27, ERR_POSIX_FBIG},          {28, ERR_DEVICE_FULL},
    {29, ERR_POSIX_SPIPE},       {30, ERR_READ_ONLY_DEVICE},    {31, ERR_POSIX_MLINK},
    {32, ERR_BROKEN_PIPE},       {33, ERR_POSIX_DOM},           {34, ERR_POSIX_RANGE},
    {35, ERR_POSIX_DEADLK},      {36, ERR_NAME_TOO_LONG},       {37, ERR_POSIX_NOLCK},
    {38, ERR_POSIX_NOSYS},       {39, ERR_DIRECTORY_NOT_EMPTY}, {40, ERR_LINK_LIMIT},
    {61, ERR_ENTRY_NOT_FOUND},   {75, ERR_POSIX_FBIG},          {84, ERR_BAD_VALUE},
    {88, ERR_BAD_VALUE},         {91, ERR_POSIX_PROTOTYPE},     {92, ERR_POSIX_NOPROTOOPT},
    {93, ERR_POSIX_PROTONOSUPPORT}, {95, ERR_UNSUPPORTED},      {96, ERR_POSIX_PFNOSUPPORT},
    {97, ERR_POSIX_AFNOSUPPORT}, {98, ERR_POSIX_ADDRINUSE},     {99, ERR_POSIX_ADDRNOTAVAIL},
    {100, ERR_POSIX_NETDOWN},    {101, ERR_POSIX_NETUNREACH},   {102, ERR_POSIX_NETRESET},
    {103, ERR_POSIX_CONNABORTED}, {104, ERR_POSIX_CONNRESET},   {105, ERR_POSIX_NOBUFS},
    {106, ERR_POSIX_ISCONN},     {107, ERR_POSIX_NOTCONN},      {108, ERR_POSIX_SHUTDOWN},
    {110, ERR_TIMED_OUT},        {111, ERR_POSIX_CONNREFUSED},  {113, ERR_POSIX_HOSTUNREACH},
    {114, ERR_POSIX_ALREADY},    {115, ERR_POSIX_INPROGRESS},   {122, ERR_DEVICE_FULL},
    {125, ERR_CANCELED},
};

// The same table indexed by the host's errno: a failing call finds its code
// in one load.
constexpr int32_t highest_host_errno = 133;

// The errno table as a direct lookup array, with slots 0 through highest_host_errno.
struct StatusByErrno {
    int32_t of[highest_host_errno + 1];
};

constexpr StatusByErrno make_status_by_errno() {
    StatusByErrno table{};
    // Numbers missing from translations, slot 0 included, keep ERR_GENERAL. If a host number
    // appears twice, the later entry overwrites the earlier one.
    for (auto &status : table.of) status = ERR_GENERAL;
    for (const Translation &translation : translations) table.of[translation.host] = translation.status;
    return table;
}

// The table is built at compile time, so a lookup costs no search at run time.
constexpr StatusByErrno status_by_errno = make_status_by_errno();

}  // namespace

int32_t status_from_host(long result) {
    // Negating gives the errno as unsigned. For example, -2 becomes 2, which maps to
    // ERR_ENTRY_NOT_FOUND. A 0 or positive result wraps to a value above the bound (0 itself hits
    // slot 0), so either way it yields ERR_GENERAL.
    unsigned long host_errno = (unsigned long)-result;
    return host_errno <= (unsigned long)highest_host_errno ? status_by_errno.of[host_errno] : ERR_GENERAL;
}

}  // namespace kernel
