// tmpfile: a new stream, read and write, binary, on a new file under a
// temporary name. Its record in the temporary-file table makes closing the
// stream (fclose, or the streams' closing at exit) remove the file.
//
// The file is created exclusively: between the check that its name is free
// and the creation, another team may take the name, or put a link there
// that leads elsewhere. Exclusive creation then fails instead of sharing
// (and truncating) someone else's file, and the next name is tried.
#include "stdio/first_use.h"
#include "stdio/opening.h"
#include "stdio/temporary_files.h"
#include "support/posix_edge.h"
#include <errno.h>
#include <fcntl.h>

namespace {

// Names that turn out to be taken between the check and the creation are
// skipped this many times before tmpfile gives up.
constexpr int creation_attempts = 100;

// Creates a file under a fresh temporary name (built into `name`); the
// descriptor, or -1 with errno as open left it.
int create_temporary_file(char *name) {
    int flags = open_flags_for(temporary_file_mode) | O_EXCL;
    for (int attempt = 0; attempt < creation_attempts; attempt++) {
        make_temporary_name(name);
        int descriptor = open(name, flags, new_file_mode);
        if (descriptor != -1 || errno != EEXIST) return descriptor;
    }
    return -1;
}

}  // namespace

extern "C" FILE *tmpfile(void) {
    stdio_first_use();  // before the lock; see fopen.cpp
    StreamTableLock lock;
    FreeStreamSlot slot;
    FILE *stream = slot.stream();
    if (stream == nullptr) return nullptr;
    stream_setup(stream, temporary_file_mode, nullptr, default_buffer_size);

    TemporaryFile *record = find_free_temporary_file();
    int descriptor = -1;
    if (record == nullptr)
        posix_edge::fail_with(EMFILE);
    else
        descriptor = create_temporary_file(temporary_file_name(record));
    if (descriptor == -1) {
        abandon_stream(stream);
        return nullptr;
    }
    stream->descriptor = descriptor;
    claim_temporary_file(record, descriptor);
    return stream;
}
