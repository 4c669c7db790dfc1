// Zone files: the version-1 data block of a compiled zone file, read with
// one read of at most 7500 bytes and checked count by count before any
// array is filled, so a hostile file cannot reach past the fixed tables.
#include "time/zone.h"
#include "time/zone_paths.h"
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

namespace zone {
namespace {

// Only this many bytes are ever read. If a file's counts need more data than the read returned,
// the size check in read_zone_data rejects the file. The largest data block that passes
// counts_valid is 4348 bytes; adding the 44-byte header gives 4392, so it always fits.
constexpr size_t max_file_size = 7500;
// The six 4-byte counts start at offset 20 and end at 20 + 6 * 4 = 44, where the data block
// begins.
constexpr size_t header_size = 44;
constexpr size_t counts_offset = 20;

// Big-endian readers over the file's bytes.
int32_t number_at(const unsigned char *bytes) {
    // Combines four bytes, most significant first: 00 00 0E 10 gives 3600. Bytes with the top bit
    // set come out negative through the int32_t cast.
    return (int32_t)((uint32_t)bytes[0] << 24 | (uint32_t)bytes[1] << 16 | (uint32_t)bytes[2] << 8 | bytes[3]);
}

// The fields are in the order read_zone_data reads them, one 4-byte count after another.
struct Counts {
    int32_t first_indicators;   // 0 or the type count
    int32_t second_indicators;  // 0 or the type count
    int32_t leaps;
    int32_t transitions;
    int32_t types;
    int32_t characters;
};

// Each count is bounded by its fixed array. At least one type is required, so type 0 always
// exists. At most 50 characters leaves room in the 66-byte buffer for the NUL stored after them.
// Indicator counts of 0 or exactly the type count match what read_indicators consumes.
bool counts_valid(const Counts &counts) {
    return counts.leaps >= 0 && counts.leaps <= max_leap_seconds && counts.transitions >= 0 &&
           counts.transitions <= max_transitions && counts.types >= 1 && counts.types <= max_types &&
           counts.characters >= 0 && counts.characters <= max_file_characters &&
           (counts.first_indicators == 0 || counts.first_indicators == counts.types) &&
           (counts.second_indicators == 0 || counts.second_indicators == counts.types);
}

// Bytes per record: a transition has a 4-byte time and a 1-byte type index, a type has 6 bytes,
// and a leap has 8. Example: 2 transitions, 1 type and 4 characters need 10 + 6 + 4 = 20 bytes
// after the header. The counts are validated as non-negative first, so the size_t sum cannot wrap.
size_t data_size(const Counts &counts) {
    return 5 * (size_t)counts.transitions + 6 * (size_t)counts.types + (size_t)counts.characters +
           8 * (size_t)counts.leaps + (size_t)counts.first_indicators + (size_t)counts.second_indicators;
}

// Reads `count` indicator flags (or zeros when the file has none).
bool read_indicators(const unsigned char *&cursor, int32_t present, State &state, bool first) {
    // type_count is set by read_zone_data before this runs. A non-zero `present` equals it, so
    // exactly `present` bytes are consumed.
    for (int i = 0; i < state.type_count; i++) {
        uint8_t flag = 0;
        if (present) {
            flag = *cursor++;
            // Any flag other than 0 or 1 rejects the whole file.
            if (flag > 1) return false;
        }
        (first ? state.types[i].first_indicator : state.types[i].second_indicator) = flag;
    }
    return true;
}

// Opens, reads and closes; the number of bytes read, or -1.
ssize_t read_whole(const char *path, unsigned char *buffer) {
    int fd = open(path, O_TEXT);
    if (fd < 0) return -1;
    // A single read. A -1 from it passes straight through as the result.
    ssize_t length = read(fd, buffer, max_file_size);
    // A failing close discards the data even when the read succeeded.
    if (close(fd) != 0) return -1;
    return length;
}

}  // namespace

bool read_zone_data(const unsigned char *data, size_t length, State &state) {
    // Without the whole header the counts cannot be read.
    if (length < header_size) return false;
    const unsigned char *count_bytes = data + counts_offset;
    Counts counts{number_at(count_bytes), number_at(count_bytes + 4), number_at(count_bytes + 8),
                  number_at(count_bytes + 12), number_at(count_bytes + 16), number_at(count_bytes + 20)};
    // The subtraction cannot wrap because length >= 44 here. After this check, every read below
    // stays within `length` bytes.
    if (!counts_valid(counts) || length - header_size < data_size(counts)) return false;
    state.leap_count = counts.leaps;
    state.transition_count = counts.transitions;
    state.type_count = counts.types;
    state.character_count = counts.characters;

    const unsigned char *cursor = data + header_size;
    for (int i = 0; i < counts.transitions; i++, cursor += 4) state.transitions[i] = number_at(cursor);
    for (int i = 0; i < counts.transitions; i++) {
        state.transition_types[i] = *cursor++;
        // Each transition must name one of the types just counted.
        if (state.transition_types[i] >= counts.types) return false;
    }
    for (int i = 0; i < counts.types; i++) {
        LocalTimeType &type = state.types[i];
        type.offset_east = number_at(cursor);
        type.daylight = cursor[4];
        type.abbreviation = cursor[5];
        cursor += 6;
        // The daylight byte is never negative. An abbreviation index equal to the character count
        // points at the NUL stored below, which gives an empty name.
        if (type.daylight > 1 || type.abbreviation > counts.characters) return false;
    }
    memcpy(state.characters, cursor, (size_t)counts.characters);
    // At most 50 characters, so this NUL lands within the 66-byte buffer.
    state.characters[counts.characters] = 0;
    cursor += counts.characters;
    for (int i = 0; i < counts.leaps; i++, cursor += 8) {
        state.leaps[i].when = number_at(cursor);
        state.leaps[i].correction = number_at(cursor + 4);
    }
    if (!read_indicators(cursor, counts.first_indicators, state, true)) return false;
    if (!read_indicators(cursor, counts.second_indicators, state, false)) return false;
    // Must follow the stores of the transitions, since it records facts about the finished table.
    finish_transitions(state);
    return true;
}

bool load_file(const char *name, State &state) {
    char path[name_capacity];
    // The path, and its NUL, fit in name_capacity bytes.
    if (!zone_file_path(name, path)) return false;
    unsigned char contents[max_file_size];
    ssize_t length = read_whole(path, contents);
    return length >= 0 && read_zone_data(contents, (size_t)length, state);
}

}  // namespace zone
