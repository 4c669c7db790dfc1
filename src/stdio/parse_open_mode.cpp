// The mode-string parser: "r", "w" or "a", then an optional "+" and "b" in
// either order. Anything after those is ignored, so "rt" is plain read.
#include "stdio/opening.h"

namespace {

// create_rule values: what the open does when the file is missing or exists.
enum CreateRule : uint8_t { must_exist = 0, create_if_missing = 1, create_or_truncate = 2 };

}  // namespace

bool parse_open_mode(const char *mode, ModeBlock *block) {
    if (mode == nullptr) return false;
    uint8_t create_rule;
    uint8_t access;
    switch (mode[0]) {
    case 'r':
        create_rule = must_exist;
        access = access_read;
        break;
    case 'w':
        create_rule = create_or_truncate;
        access = access_write;
        break;
    case 'a':
        create_rule = create_if_missing;
        access = access_write | access_append;
        break;
    default:
        return false;
    }

    bool update = false;
    bool binary = false;
    if (mode[1] == 'b') {
        binary = true;
        update = mode[2] == '+';
    } else if (mode[1] == '+') {
        update = true;
        binary = mode[2] == 'b';
    }
    // An update mode reads and writes; append stays append.
    if (update) access |= access_read | access_write;

    block->create_rule = create_rule;
    block->access = access;
    // Streams opened here always get full buffering from the stream set-up.
    block->buffering = fully_buffered;
    block->stream_kind = kind_file;
    block->is_binary = binary ? 1 : 0;
    return true;
}
