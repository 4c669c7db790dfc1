// The shared steps of the calls that open streams by name, by descriptor and
// as temporary files: the mode-string parser, the descriptor open that
// follows from a mode block, the reopening of a record, and the stream-table
// lock that guards slot allocation.
#pragma once
#include "runtime/library_semaphores.h"
#include "stdio/stream.h"
#include <sys/types.h>

// The creation mode of files that streams create, before the file-creation
// mask.
constexpr mode_t new_file_mode = 0666;

// Turns a mode string ("r", "w+", "ab", "r+b", ...) into a mode block.
// False for a null or invalid mode.
bool parse_open_mode(const char *mode, ModeBlock *block);

// The open flags that a mode block asks for.
int open_flags_for(const ModeBlock &mode);

// Opens `name` with the flags of the mode block (and the creation mode 0666,
// before the file-creation mask, when it creates). Returns 0 with
// *descriptor set, or 1 with errno as open left it.
int open_for_mode(const char *name, const ModeBlock &mode, int *descriptor);

// Closes the stream and sets it up afresh from `mode`, with an owned
// 4096-byte buffer: the steps that freopen and __handle_reopen share; the
// parsed mode block goes to *block. False (the stream left closed) for an
// invalid mode. The caller holds the stream and the stream-table lock.
bool reset_stream_for_mode(FILE *stream, const char *mode, ModeBlock *block);

// freopen and __handle_reopen without the first-use set-up and the lock, for
// the callers that already hold it.
FILE *reopen_stream_on_name(const char *name, const char *mode, FILE *stream);
FILE *reopen_stream_on_descriptor(int descriptor, const char *mode, FILE *stream);

// Gives up a stream whose opening failed: frees the buffer it owns and
// leaves the record a free slot.
void abandon_stream(FILE *stream);

// A free slot for a new stream, held (stream_lock.h) until the object
// ends, or null with errno "too many open files". Made while the
// stream-table lock is held. A free slot that another thread still holds
// (its fclose ending) is passed over: locks are taken stream first, table
// second, and waiting for a stream here would reverse that.
class FreeStreamSlot {
  public:
    FreeStreamSlot();
    ~FreeStreamSlot();
    FILE *stream() const { return stream_; }
    FreeStreamSlot(const FreeStreamSlot &) = delete;
    FreeStreamSlot &operator=(const FreeStreamSlot &) = delete;

  private:
    FILE *stream_;
};

// Holds the stream-table lock for its lifetime. The stdio first-use set-up
// must run before it is taken, never under it (see fopen.cpp); a stream's
// own lock is taken before it, never under it.
class StreamTableLock {
  public:
    StreamTableLock() { take_library_semaphore(stream_table_semaphore); }
    ~StreamTableLock() { give_library_semaphore(stream_table_semaphore); }
    StreamTableLock(const StreamTableLock &) = delete;
    StreamTableLock &operator=(const StreamTableLock &) = delete;
};
