/* strerror and perror: every code of the table has its exact text, any
 * other value the unknown-code text in the one shared buffer, and perror
 * writes its prefix (even an empty one) before the text of errno. */
#include "runtime_fixtures.h"
#include <errno.h>

/* The 129 codes and their messages, as the system defines them. */
static const struct {
    /* Codes are compared as signed ints, so each 0x8000xxxx value is cast to its negative form; 0
       and -1 are the only rows outside that range, one at each end of the table. */
    int code;
    /* Each message is the exact text strerror must return for its code, compared byte for byte,
       spelling included. */
    const char *message;
} messages[] = {
    {0, "No Error"},
    {(int)0x80000000, "No memory"},
    {(int)0x80000001, "I/O error"},
    {(int)0x80000002, "Permission denied"},
    {(int)0x80000003, "Index not in range for the data set"},
    {(int)0x80000004, "Bad argument type passed to function"},
    {(int)0x80000005, "Invalid argument"},
    {(int)0x80000006, "Mismatched values passed to function"},
    {(int)0x80000007, "Name not found"},
    {(int)0x80000008, "Name in use"},
    {(int)0x80000009, "Operation timed out"},
    {(int)0x8000000A, "Interrupted system call"},
    {(int)0x8000000B, "Operation would block"},
    {(int)0x8000000C, "Operation canceled"},
    {(int)0x8000000D, "Initialization failed"},
    {(int)0x8000000E, "Device/File/Resource busy"},
    {(int)0x8000000F, "Operation not allowed"},
    {(int)0x80001000, "Bad semaphore ID"},
    {(int)0x80001001, "No more semaphores"},
    {(int)0x80001100, "Bad thread ID"},
    {(int)0x80001101, "No more threads"},
    {(int)0x80001102, "Thread is inappropriate state"},
    {(int)0x80001103, "Operation on invalid team"},
    {(int)0x80001104, "No more teams"},
    {(int)0x80001200, "Bad port ID"},
    {(int)0x80001201, "No more ports"},
    {(int)0x80001300, "Bad image ID"},
    {(int)0x80001301, "Bad address"},
    {(int)0x80001302, "Not an executable"},
    {(int)0x80001400, "Debugger already installed for this team"},
    {(int)0x80002000, "Invalid or unwanted reply"},
    {(int)0x80002001, "Duplicate reply"},
    {(int)0x80002002, "Can't send message to self"},
    {(int)0x80002003, "Bad handler"},
    {(int)0x80002004, "Already running"},
    {(int)0x80002005, "Launch failed"},
    {(int)0x80002006, "Ambiguous app launch"},
    {(int)0x80002007, "Unknown MIME type"},
    {(int)0x80002008, "Bad script syntax"},
    {(int)0x80002009, "Could not resolve a link"},
    {(int)0x8000200A, "File is mistakenly marked as executable"},
    {(int)0x8000200B, "Application could not be found"},
    {(int)0x8000200C, "Application is in the trash"},
    {(int)0x8000200D, "There is no preferred application for this type of file"},
    {(int)0x8000200E, "This file has a preferred app, but it could not be found"},
    {(int)0x80004000, "Stream not found"},
    {(int)0x80004001, "Server not found"},
    {(int)0x80004002, "Resource not found"},
    {(int)0x80004003, "Resource unavailable"},
    {(int)0x80004004, "Bad subscriber"},
    {(int)0x80004005, "Subscriber not entered"},
    {(int)0x80004006, "Buffer not available"},
    {(int)0x80004007, "Last buffer"},
    {(int)0x80006000, "Bad file descriptor"},
    {(int)0x80006001, "File not found"},
    {(int)0x80006002, "File or Directory already exists"},
    {(int)0x80006003, "No such file or directory"},
    {(int)0x80006004, "File name too long"},
    {(int)0x80006005, "Not a directory"},
    {(int)0x80006006, "Directory not empty"},
    {(int)0x80006007, "No space left on device"},
    {(int)0x80006008, "Read-only file system"},
    {(int)0x80006009, "Is a directory"},
    {(int)0x8000600A, "Too many open files"},
    {(int)0x8000600B, "Cross-device link"},
    {(int)0x8000600C, "Too many symbolic links"},
    {(int)0x8000600D, "Broken pipe"},
    {(int)0x8000600E, "Operation not supported"},
    {(int)0x80007001, "Argument too big"},
    {(int)0x80007002, "No child process"},
    {(int)0x80007003, "Resource deadlock"},
    {(int)0x80007004, "File too large"},
    {(int)0x80007005, "Too many links"},
    {(int)0x80007006, "File table overflow"},
    {(int)0x80007007, "No such device"},
    {(int)0x80007008, "No record locks available"},
    {(int)0x80007009, "Function not implemented"},
    {(int)0x8000700A, "Not a tty"},
    {(int)0x8000700B, "No such device"},
    {(int)0x8000700C, "Seek not allowed on file descriptor"},
    {(int)0x8000700D, "No such process"},
    {(int)0x8000700E, "File Position Error"},
    {(int)0x8000700F, "Signal Error"},
    {(int)0x80007010, "Domain Error"},
    {(int)0x80007011, "Range Error"},
    {(int)0x80007012, "Protocol wrong type for socket"},
    {(int)0x80007013, "Protocol not supported"},
    {(int)0x80007014, "Protocol family not supported"},
    {(int)0x80007015, "Address family not supported by protocol family"},
    {(int)0x80007016, "Address already in use"},
    {(int)0x80007017, "Can't assign requested address"},
    {(int)0x80007018, "Network is down"},
    {(int)0x80007019, "Network is unreachable"},
    {(int)0x8000701A, "Network dropped connection on reset"},
    {(int)0x8000701B, "Software caused connection abort"},
    {(int)0x8000701C, "Connection reset by peer"},
    {(int)0x8000701D, "Socket is already connected"},
    {(int)0x8000701E, "Socket is not connected"},
    {(int)0x8000701F, "Can't send after socket shutdown"},
    {(int)0x80007020, "Connection refused"},
    {(int)0x80007021, "No route to host"},
    {(int)0x80007022, "Protocol option not available"},
    {(int)0x80007023, "No buffer space available"},
    {(int)0x80007024, "Operation now in progress"},
    {(int)0x80007025, "Operation already in progress"},
    {(int)0x80008000, "No mail daemon"},
    {(int)0x80008001, "Unknown mail user"},
    {(int)0x80008002, "Wrong password (mail)"},
    {(int)0x80008003, "Mail unknown host"},
    {(int)0x80008004, "Mail access error"},
    {(int)0x80008005, "Unknown mail field"},
    {(int)0x80008006, "No mail recipient"},
    {(int)0x80008007, "Invaild mail"},
    {(int)0x80009000, "No print server"},
    {(int)0x8000A000, "Invalid device ioctl"},
    {(int)0x8000A001, "No device memory"},
    {(int)0x8000A002, "Bad drive number"},
    {(int)0x8000A003, "No media present"},
    {(int)0x8000A004, "Device unreadable"},
    {(int)0x8000A005, "Device format error"},
    {(int)0x8000A006, "Device timeout"},
    {(int)0x8000A007, "Device recalibrate error"},
    {(int)0x8000A008, "Device seek error"},
    {(int)0x8000A009, "Device ID error"},
    {(int)0x8000A00A, "Device read error"},
    {(int)0x8000A00B, "Device write error"},
    {(int)0x8000A00C, "Device not ready"},
    {(int)0x8000A00D, "Device media changed"},
    {-1, "General OS error"},
};

/* Walks the whole table through strerror, then repeats a few codes alone where a mix-up between
   tables or names would show. */
static void every_code(void)
{
    harness_group("every code has its message");
    /* COUNT_OF is fixed at compile time, so this guards the table itself: a dropped or doubled row
       changes the count from 129 before any text is compared. */
    CHECK_EQ(COUNT_OF(messages), 129);
    for (size_t i = 0; i < COUNT_OF(messages); i++) {
        const char *text = strerror(messages[i].code);
        /* The code is printed only on a mismatch, because CHECK_TEXT shows the two texts but not
           which code produced them. */
        if (strcmp(text, messages[i].message) != 0)
            harness_print("  code 0x%x\n", (unsigned)messages[i].code);
        CHECK_TEXT(text, messages[i].message);
    }
    CHECK_TEXT(strerror(0), "No Error");
    CHECK_TEXT(strerror(-1), "General OS error");
    /* The errno.h name must reach the same entry as code 0x80006003, since both read "No such file
       or directory". */
    CHECK_TEXT(strerror(ENOENT), "No such file or directory");
    /* ENODEV and ENXIO need not be the same value, yet both must give one text; the two checks
       below show the two table entries, 0x80007007 and 0x8000700B, that both read "No such
       device". */
    CHECK_TEXT(strerror(ENODEV), strerror(ENXIO));
    CHECK_TEXT(strerror((int)0x80007007), "No such device");
    CHECK_TEXT(strerror((int)0x8000700B), "No such device");
}

/* A value missing from the table yields "Unknown Error (n)", with n printed as a signed decimal:
   0x80007000 is -2147483648 + 28672 = -2147454976. */
static void unknown_values(void)
{
    harness_group("values without a message");
    /* The rows sit next to real entries (0x80007000 before 0x80007001, 0x80000010 after
       0x8000000F, 0x80007026 after 0x80007025, 0x80009001 after 0x80009000) or well outside the
       range (1, 7, -2, 0x7FFFFFFF), so a lookup that matched by range or prefix would fail here. */
    static const struct {
        int value;
        const char *text;
    } rows[] = {
        {(int)0x80007000, "Unknown Error (-2147454976)"},
        {7, "Unknown Error (7)"},
        {1, "Unknown Error (1)"},
        {-2, "Unknown Error (-2)"},
        {(int)0x80000010, "Unknown Error (-2147483632)"},
        {(int)0x80007026, "Unknown Error (-2147454938)"},
        {(int)0x80009001, "Unknown Error (-2147446783)"},
        {0x7FFFFFFF, "Unknown Error (2147483647)"},
    };
    /* The pointer from the first unknown value is kept to show that every later unknown value
       lands in that same buffer. */
    char *first = strerror(rows[0].value);
    for (size_t row = 0; row < COUNT_OF(rows); row++) {
        char *text = strerror(rows[row].value);
        /* Each text is checked before the next call, because the next unknown value overwrites it. */
        CHECK_TEXT(text, rows[row].text);
        CHECK(text == first); /* one buffer, overwritten by the next */
    }
    /* After the loop the first pointer reads the last row's text, so the buffer was rewritten in
       place rather than each call getting fresh storage. */
    CHECK_TEXT(first, rows[COUNT_OF(rows) - 1].text);
    /* A known code returns its text from somewhere other than the shared buffer. */
    CHECK(strerror(ENOENT) != first);
    CHECK_TEXT(first, rows[COUNT_OF(rows) - 1].text); /* a known code leaves it alone */
}

/* perror writes the prefix, then ": ", then the text for errno and a newline; a NULL prefix writes
   the text alone, but an empty prefix still writes ": ". */
static void perror_output(void)
{
    harness_group("perror");
    static const struct {
        const char *prefix;
        int code;
        const char *written;
    } rows[] = {
        {NULL, ENOENT, "No such file or directory\n"},
        {"", ENOENT, ": No such file or directory\n"},
        {"open", EACCES, "open: Permission denied\n"},
        {"x", 0, "x: No Error\n"},
        {NULL, 7, "Unknown Error (7)\n"},
        {"y", (int)0x80007000, "y: Unknown Error (-2147454976)\n"},
    };
    for (size_t row = 0; row < COUNT_OF(rows); row++) {
        /* errno is set only after the capture starts, so any errno change made while starting the
           capture cannot alter the code perror reads. */
        capture_begin(stderr);
        errno = rows[row].code;
        perror(rows[row].prefix);
        /* capture_end returns what reached descriptor 2 while the capture was in place, which must
           be the whole line and nothing else. */
        CHECK_TEXT(capture_end(stderr, 2), rows[row].written);
    }
    /* Clears errno so the last row's 0x80007000 is not left behind for whatever runs next. */
    errno = 0;
}

/* Runs the table check first, then the shared buffer for unknown values, then perror, whose rows
   depend on both kinds of text. */
int main(void)
{
    every_code();
    unknown_values();
    perror_output();
    /* harness_finish turns the counted check results into the exit status. */
    return harness_finish();
}
