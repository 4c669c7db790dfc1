// The set of bytes of a set string, for strpbrk, strspn, strcspn and strtok:
// a 256-bit map on the caller's stack, built once per call so that each
// test is a bit lookup. The NUL byte is never a member, so a scan for
// members (or non-members) always stops at the end of the string.
#pragma once
#include <stddef.h>
#include <stdint.h>

class ByteSet {
public:
    explicit ByteSet(const char *members) {
        for (size_t index = 0; index < 8; index++) words_[index] = 0;
        for (const unsigned char *byte = (const unsigned char *)members; *byte != 0; byte++)
            words_[*byte / 32] |= 1u << (*byte % 32);
    }

    bool contains(unsigned char byte) const { return (words_[byte / 32] >> (byte % 32)) & 1; }

private:
    uint32_t words_[8];
};
