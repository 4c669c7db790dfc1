// The temporary-file table: 35 records, each the descriptor of an open
// temporary file and the file's name, and what closing such a file does.
//
// A record is in use by a flag of its own: descriptor 0 is a descriptor
// like any other (a team that closed its standard input gets it back from
// the next open), so it cannot stand for "free".
#include "stdio/temporary_files.h"
#include <unistd.h>

struct TemporaryFile {
    volatile int32_t in_use;
    int32_t descriptor;
    char name[512];
};

namespace {

constexpr int temporary_file_count = 35;
TemporaryFile temporary_files[temporary_file_count];

TemporaryFile *temporary_file_for(int descriptor) {
    for (TemporaryFile &record : temporary_files) {
        if (__atomic_load_n(&record.in_use, __ATOMIC_ACQUIRE) && record.descriptor == descriptor) return &record;
    }
    return nullptr;
}

}  // namespace

TemporaryFile *find_free_temporary_file() {
    for (TemporaryFile &record : temporary_files) {
        if (!record.in_use) return &record;
    }
    return nullptr;
}

char *temporary_file_name(TemporaryFile *record) { return record->name; }

void claim_temporary_file(TemporaryFile *record, int descriptor) {
    record->descriptor = descriptor;
    __atomic_store_n(&record->in_use, 1, __ATOMIC_RELEASE);
}

bool close_file_descriptor(int descriptor) {
    // The record is found before the descriptor is closed: once closed, the
    // number may be handed to a new temporary file at once.
    TemporaryFile *record = temporary_file_for(descriptor);
    bool closed = close(descriptor) == 0;
    if (record) {
        unlink(record->name);
        __atomic_store_n(&record->in_use, 0, __ATOMIC_RELEASE);
    }
    return closed;
}
