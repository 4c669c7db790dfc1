// The exception tables that compiled code carries, as the engine reads them:
// each image's table descriptor and function table, the unwind record behind
// every function, its call-site entries and their actions.
#pragma once
#include <stdint.h>

namespace eh {

// One per image, in its writable data; `next` links the registry.
struct TableDescriptor {
    const struct FunctionEntry *start;
    const uint32_t *end;  // the end marker
    TableDescriptor *next;
};
static_assert(sizeof(TableDescriptor) == 12);

// Sorted by start address, ended by kEndMarker.
struct FunctionEntry {
    uint32_t start;
    uint32_t record_offset;  // from start to the unwind record
};
static_assert(sizeof(FunctionEntry) == 8);
constexpr uint32_t kEndMarker = 0xFFFFFFFF;

// Unwind record: a flags byte, then (without kNoCallSites) the action-area
// offset (4 bytes, signed, from the function's start), the number of call
// sites (2 bytes) and the call-site entries. Fields are unaligned.
enum RecordFlags : uint8_t {
    kNoCallSites = 0x01,
    kSavesEbx = 0x08,
    kSavesEsi = 0x40,
    kSavesEdi = 0x80,
};
// Records never set the other bits. One that does describes no function:
// the library ends its table with such a record, so that its code beyond
// the described functions has no record (and an exception meeting it ends
// in terminate) instead of passing for the last function.
constexpr uint8_t kKnownFlags = kNoCallSites | kSavesEbx | kSavesEsi | kSavesEdi;
constexpr int kRecordActionOffset = 1;
constexpr int kRecordCallSiteCount = 5;
constexpr int kRecordCallSites = 7;

// An action starts with a 16-bit word: the kind in the low byte, kLastAction
// on the last action of a call site's list.
constexpr uint16_t kLastAction = 0x8000;
enum ActionKind : uint8_t {
    kDestroyLocal = 1,             // frame offset, destructor
    kDestroyLocalIfFlag = 2,       // frame offset, destructor, flag location (byte)
    kDestroyPointed = 4,           // pointer location, destructor
    kDestroyLocalArray = 5,        // frame offset, destructor, count, size
    kDestroyPartialArray = 6,      // array, constructed count, destructor, size: all locations
    kDestroyMember = 7,            // pointer location, destructor, offset
    kDestroyMemberIfFlag = 8,      // pointer location, flag location (16-bit), destructor, offset
    kDestroyMemberArray = 9,       // pointer location, destructor, offset, count, size
    kFreeStorage = 10,             // pointer location, function
    kFreeStorageIfFlag = 11,       // pointer location, function, flag location (byte)
    kDestroyBase = 12,             // as kDestroyMember
    kCatch = 16,                   // type string, handler, catch record frame offset
    kInsideCatch = 17,             // catch record frame offset
    kNoExceptionPasses = 18,       // terminate
    kSpecification = 19,           // 16-bit count n, handler, record frame offset, n type strings
};

// A location: a register of the frame or a signed offset from its frame pointer.
constexpr uint32_t kRegisterLocation = 0x80000000;
constexpr uint32_t kRegisterLocationMask = 0xFFFFFF00;
constexpr uint32_t kLocationEbx = 0x80000003;
constexpr uint32_t kLocationEsi = 0x80000006;
constexpr uint32_t kLocationEdi = 0x80000007;

// The record in the frame of a function with a catch clause.
struct CatchRecord {
    void *object;
    const char *type;
    void (*destructor)();
    void *value;         // object + adjustment, or &pointer_slot
    void *pointer_slot;  // for pointer types: the thrown pointer + adjustment
};
static_assert(sizeof(CatchRecord) == 20);

// The record in the frame of a function with an exception specification.
struct SpecificationRecord {
    void *object;
    const char *type;
    void (*destructor)();
    uint32_t unused[2];
    const uint8_t *action;  // the kind-19 action
};
static_assert(sizeof(SpecificationRecord) == 24);
static_assert(__builtin_offsetof(SpecificationRecord, action) == 20);

// Built by __throw on its stack; the engine updates the registers as frames
// are left, and the handler entry loads them.
struct ThrowContext {
    uint32_t ebx, esi, edi, ebp;
    uint32_t return_address;
    const char *type;
    void *object;
    void (*destructor)();
    CatchRecord *current_record;
};
static_assert(sizeof(ThrowContext) == 36);
static_assert(__builtin_offsetof(ThrowContext, return_address) == 16);
static_assert(__builtin_offsetof(ThrowContext, current_record) == 32);

// Little-endian reads of unaligned table fields.
inline uint16_t read16(const uint8_t *at) { return (uint16_t)(at[0] | at[1] << 8); }
inline uint32_t read32(const uint8_t *at) {
    return (uint32_t)at[0] | (uint32_t)at[1] << 8 | (uint32_t)at[2] << 16 | (uint32_t)at[3] << 24;
}

}  // namespace eh
