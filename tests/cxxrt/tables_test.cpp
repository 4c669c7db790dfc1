// The table format and the registry, with the library's lookup and
// matcher compiled in: function ranges, call-site deltas of every length,
// the order of registered tables, and type-string matching.
#include "cxxrt/engine.h"
#include <harness.h>
#include <string.h>

#include <stdlib.h>

// The engine never returns from a termination: this one ends the test,
// which passes only when the termination was the expected last step.
namespace {
bool termination_expected = false;
}
namespace eh {
void terminate_from_engine() {
    CHECK(termination_expected);
    exit(harness_finish());
}
}  // namespace eh
// The lookup's translation unit refers to these; the test never calls them.
void terminate() {}

namespace {

using eh::FunctionEntry;
using eh::TableDescriptor;

// A fake code range: addresses are only compared, never executed.
constexpr uint32_t kBase = 0x10000;

// An unwind record with call sites: flags, action offset, count, entries.
struct RecordBytes {
    uint8_t bytes[64];
};

void check_lookup(uint32_t address, const uint8_t *record, const uint8_t *action) {
    eh::Lookup found = eh::lookup(address);
    CHECK(found.record == record);
    CHECK(found.action == action);
}

void the_example_record() {
    harness_group("the example record: EBX saved, actions at 107, sites at 38 and 61");
    // Laid out as code would be: the record and the action area sit at
    // known offsets from the function's start.
    static uint8_t image[256];
    uint32_t start = (uint32_t)image;
    const uint8_t record[] = {0x08, 0x6B, 0x00, 0x00, 0x00, 0x02, 0x00, 0x26, 0x00, 0x00, 0x17, 0x00, 0x00};
    memcpy(image + 80, record, sizeof record);
    const uint8_t action[] = {0x01, 0x80, 0xF0, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12};
    memcpy(image + 107, action, sizeof action);
    FunctionEntry entries[] = {{start, 80}, {start + 200, 80}, {eh::kEndMarker, 0}};
    TableDescriptor descriptor = {entries, &entries[2].start, nullptr};
    _RegisterExceptionTables(&descriptor);
    check_lookup(start + 38, image + 80, image + 107);
    check_lookup(start + 61, image + 80, image + 107);
    check_lookup(start + 39, image + 80, nullptr);  // no call site there
    check_lookup(start, image + 80, nullptr);
    const uint8_t *found = eh::lookup(start + 61).action;
    CHECK_EQ(eh::read16(found), 0x8001);
    CHECK_EQ((int32_t)eh::read32(found + 2), -16);
    _UnRegisterExceptionTables(&descriptor);
    CHECK(eh::lookup(start + 38).record == nullptr);
}

void call_site_deltas() {
    harness_group("call-site deltas of one, two and four bytes");
    static uint8_t image[0x20000];
    uint32_t start = (uint32_t)image;
    // Sites at 5, 205 (0xC8 0x01), 20205 (four bytes), and 20205 + 16384 -
    // 16384×2 + 3 = 3824 (a negative high part: 3 + (-1 << 14)).
    const uint8_t record[] = {
        0x00, 0x40, 0x00, 0x00, 0x00, 0x04, 0x00,
        0x05, 0x00, 0x00,                            // +5
        0xC8, 0x01, 0x02, 0x00,                      // +200
        0xA0, 0x9C, 0x01, 0x00, 0x04, 0x00,           // +20000 = 0x20 | 0x1C << 7 | 1 << 14
        0x83, 0x80, 0xFF, 0xFF, 0x06, 0x00,           // +3 - 16384
    };
    memcpy(image + 8, record, sizeof record);
    FunctionEntry entries[] = {{start, 8}, {eh::kEndMarker, 0}};
    TableDescriptor descriptor = {entries, &entries[1].start, nullptr};
    _RegisterExceptionTables(&descriptor);
    const uint8_t *area = image + 0x40;
    check_lookup(start + 5, image + 8, area + 0);
    check_lookup(start + 205, image + 8, area + 2);
    check_lookup(start + 20205, image + 8, area + 4);
    check_lookup(start + 20205 + 3 - 16384, image + 8, area + 6);
    _UnRegisterExceptionTables(&descriptor);
}

void function_ranges_and_registry_order() {
    harness_group("function ranges, and tables ordered by their first function");
    static const uint8_t pass_record = eh::kNoCallSites;
    auto entry = [](uint32_t start) { return FunctionEntry{start, (uint32_t)&pass_record - start}; };
    FunctionEntry low[] = {entry(kBase), entry(kBase + 0x100), {eh::kEndMarker, 0}};
    FunctionEntry middle[] = {entry(kBase + 0x1000), {eh::kEndMarker, 0}};
    FunctionEntry high[] = {entry(kBase + 0x2000), entry(kBase + 0x2100), {eh::kEndMarker, 0}};
    FunctionEntry empty[] = {{eh::kEndMarker, 0}};
    TableDescriptor low_tables = {low, &low[2].start, nullptr};
    TableDescriptor middle_tables = {middle, &middle[1].start, nullptr};
    TableDescriptor high_tables = {high, &high[2].start, nullptr};
    TableDescriptor empty_tables = {empty, &empty[0].start, nullptr};
    _RegisterExceptionTables(&low_tables);
    _RegisterExceptionTables(&high_tables);
    _RegisterExceptionTables(&middle_tables);  // between the two
    _RegisterExceptionTables(&empty_tables);   // first: its first start is the end marker
    CHECK(empty_tables.next == &high_tables);
    CHECK(high_tables.next == &middle_tables);
    CHECK(middle_tables.next == &low_tables);
    CHECK(low_tables.next == nullptr);

    struct Case {
        uint32_t address;
        bool found;
    } cases[] = {
        {kBase - 1, false},         // below every table
        {kBase, true},              // a function's own start
        {kBase + 0xFF, true},
        {kBase + 0x100, true},      // the next function's start: that function
        {kBase + 0x1000, true},     // the middle table
        {kBase + 0x2100, true},
    };
    for (const Case &test : cases) CHECK_EQ(eh::lookup(test.address).record != nullptr, test.found);

    harness_group("a record with flag bits that records never set is no record");
    static const uint8_t not_a_record = 0x02;
    FunctionEntry marked[] = {{kBase + 0x5000, (uint32_t)&not_a_record - (kBase + 0x5000)}, {eh::kEndMarker, 0}};
    TableDescriptor marked_tables = {marked, &marked[1].start, nullptr};
    _RegisterExceptionTables(&marked_tables);
    CHECK(eh::lookup(kBase + 0x5000).record == nullptr);
    CHECK(eh::lookup(kBase + 0x9000).record == nullptr);
    _UnRegisterExceptionTables(&marked_tables);

    harness_group("withdrawing tables");
    _UnRegisterExceptionTables(&middle_tables);
    CHECK(high_tables.next == &low_tables);
    _UnRegisterExceptionTables(&empty_tables);
    _UnRegisterExceptionTables(&high_tables);
    _UnRegisterExceptionTables(&low_tables);
    CHECK(eh::lookup(kBase).record == nullptr);
}

// Last: withdrawing a descriptor that is not registered terminates.
void withdrawing_an_unknown_descriptor() {
    harness_group("withdrawing a descriptor that is not registered terminates");
    FunctionEntry entries[] = {{kBase, 0}, {eh::kEndMarker, 0}};
    TableDescriptor unknown = {entries, &entries[1].start, nullptr};
    termination_expected = true;
    _UnRegisterExceptionTables(&unknown);
    CHECK(!"returned from a termination");
}

void type_string_matching() {
    harness_group("type strings: names, bases and their offsets");
    struct Case {
        const char *thrown;
        const char *caught;
        bool matches;
        int32_t adjustment;
    } cases[] = {
        {"!out_of_range!!logic_error!!exception!!", "!logic_error!", true, 0},
        {"!out_of_range!!logic_error!!exception!!", "!runtime_error!", false, 0},
        {"!out_of_range!!logic_error!!exception!!", "!exception!!", true, 0},
        {"*bad_cast!!exception!!", "!bad_cast!", false, 0},
        {"*bad_cast!!exception!!", "*exception!", true, 0},
        {"!bad_cast!!exception!!", "!bad!", false, 0},
        {"!bad_cast!!exception!!", "!bad_cast_more!", false, 0},
        {"!bad_exception!!exception!!", "!exception!", true, 0},
        {"!derived!!left!!right!8!", "!right!", true, 8},
        {"!derived!!left!!right!1234!", "!right!", true, 1234},
        {"*derived!!right!8!", "*right!", true, 8},
        {"!derived!!base!8!", nullptr, true, 0},
        {"*derived!!base!8!", nullptr, true, 0},
        {"int", "int", true, 0},
        {"int", "unsigned int", false, 0},
        {"int", "!int!", false, 0},
        {"!a!", "!a!", true, 0},
        {"!a!", "!b!", false, 0},
    };
    for (const Case &test : cases) {
        int32_t adjustment = -1;
        bool matches = eh::type_matches(test.thrown, test.caught, &adjustment);
        CHECK_EQ(matches, test.matches);
        if (matches) CHECK_EQ(adjustment, test.adjustment);
    }
}

// Random type strings: the matcher reads nothing past their end.
void matcher_on_random_strings() {
    harness_group("the matcher on random strings");
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245 + 12345;
        return seed >> 16;
    };
    const char alphabet[] = "!*ab0129";
    for (int round = 0; round < 20000; round++) {
        char thrown[12], caught[12];
        int thrown_length = (int)(next() % 11), caught_length = (int)(next() % 11);
        for (int i = 0; i < thrown_length; i++) thrown[i] = alphabet[next() % 8];
        for (int i = 0; i < caught_length; i++) caught[i] = alphabet[next() % 8];
        thrown[thrown_length] = caught[caught_length] = '\0';
        int32_t adjustment;
        bool matches = eh::type_matches(thrown, caught, &adjustment);
        if (matches && thrown[0] != '!' && thrown[0] != '*') CHECK(strcmp(thrown, caught) == 0);
    }
    CHECK(true);
}

}  // namespace

int main() {
    the_example_record();
    call_site_deltas();
    function_ranges_and_registry_order();
    type_string_matching();
    matcher_on_random_strings();
    withdrawing_an_unknown_descriptor();
    return harness_finish();
}
