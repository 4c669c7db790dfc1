// Temporary files: their names ("/tmp/temp" and eight hexadecimal digits
// from a team-wide counter) and the private table of the temporary files a
// team has open, through which closing such a file's stream removes it.
#pragma once
#include <stdint.h>

// The length of a temporary name with its terminating NUL.
constexpr uint32_t temporary_name_size = 18;

// Writes into `buffer` (at least temporary_name_size bytes) the next name
// of the counter under which nothing exists yet.
void make_temporary_name(char *buffer);

// A record of the table, or null when all are in use. Records are taken
// only under the stream-table lock.
struct TemporaryFile;
TemporaryFile *find_free_temporary_file();
// The record's name buffer, where the file's name is built.
char *temporary_file_name(TemporaryFile *record);
// Marks the record in use for the open file `descriptor`.
void claim_temporary_file(TemporaryFile *record, int descriptor);

// Closes `descriptor` (the file stream's close callback); when it belongs
// to a temporary file, the file is removed and its record freed. False when
// the close failed.
bool close_file_descriptor(int descriptor);
