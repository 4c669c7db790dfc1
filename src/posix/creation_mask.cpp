#include "posix/creation_mask.h"

namespace creation_mask {
namespace {
// A new team starts with group and others unable to write.
mode_t mask = 022;
}  // namespace

mode_t replace(mode_t new_mask) {
    mode_t previous = mask;
    mask = new_mask & 0777;
    return previous;
}

mode_t apply(mode_t mode) { return mode & ~mask; }

}  // namespace creation_mask
