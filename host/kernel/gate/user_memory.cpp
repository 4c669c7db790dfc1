// The argument checks of the gate (see gate/user_memory.h). Each call with
// pointer or descriptor arguments gets a checker of its own, made from its
// rule at compile time, so that a check is a few compares; the gate finds
// the checker by the call's number (gate/entry.S).
#include "gate/user_memory.h"
#include "gate/gate_frame.h"
#include "memory/addrspace.h"
#include "files/descriptors.h"
#include "gate.h"
#include "records.h"
#include <status.h>

namespace kernel {
namespace {

enum Kind : uint8_t {
    none,
    text,             // a NUL-terminated string
    fixed,            // a record of `size` bytes
    sized_by,         // a buffer whose length is argument word `size`
    descriptor,       // a base descriptor: -1 and other negatives pass to the call
    open_descriptor,  // a descriptor the call works on: 0 up to the program's limit
    code,             // an address the kernel makes a thread run
};

struct Check {
    uint8_t word = 0;
    Kind kind = none;
    uint16_t size = 0;
};

struct Rule {
    uint8_t number;
    Check checks[4];
};

constexpr uint16_t stat_size = sizeof(kernel_stat);
constexpr uint16_t volume_size = sizeof(kernel_fs_info);
constexpr uint16_t action_size = sizeof(kernel_sigaction);

// Call number, then each argument word that names memory or a descriptor.
// Null pointers pass: each call says what null means for it.
constexpr Rule rules[] = {
    {0, {{0, descriptor}, {1, text}}},                        // _kopen_
    {1, {{0, open_descriptor}}},                                   // _kclose_
    {2, {{0, open_descriptor}, {1, sized_by, 2}, {3, fixed, 4}}},  // _kread_
    {3, {{0, open_descriptor}, {1, sized_by, 2}, {3, fixed, 4}}},  // _kwrite_
    {4, {{0, open_descriptor}}},                                   // _kioctl_
    {5, {{0, open_descriptor}}},                                   // _klseek_
    {10, {{0, text}, {1, text}, {2, text}}},                  // _kload_add_on_
    {11, {{0, open_descriptor}}},                                  // _kfcntl_
    {12, {{0, descriptor}, {1, text}}},                       // _kopendir_
    {15, {{0, open_descriptor}}},                                  // _kclosedir_
    {20, {{0, text}, {1, fixed, 4}}},                         // create_area
    {22, {{1, text}, {3, fixed, 4}}},                         // get_image_symbol
    {23, {{0, open_descriptor}}},                                  // _krewinddir_
    {25, {{0, text}}},                                        // find_area
    {26, {{1, text}}},                                        // rename_thread
    // get_nth_image_symbol: the name buffer's size is read through word 3
    // (the call checks the buffer itself).
    {27, {{3, fixed, 4}, {4, fixed, 4}, {5, fixed, 4}}},
    {28, {{0, open_descriptor}, {1, sized_by, 2}}},                // _kreaddir_
    {29, {{1, sized_by, 2}}},                                 // _get_thread_info
    {30, {{0, descriptor}, {1, text}}},                       // _kmkdir_
    {31, {{0, text}, {1, descriptor}, {2, text}}},            // _ksymlink_
    {34, {{1, fixed, 4}}},                                    // wait_for_thread
    {35, {{0, descriptor}, {1, text}, {2, sized_by, 3}}},     // _kreadlink_
    {38, {{0, descriptor}, {1, text}, {2, descriptor}, {3, text}}},  // _krename_
    {39, {{0, descriptor}, {1, text}}},                       // _kunlink_
    {40, {{1, sized_by, 2}}},                                 // _get_port_info
    {42, {{1, sized_by, 2}}},                                 // _get_sem_info
    {45, {{0, code}, {1, text}}},                             // _kspawn_thread_
    {47, {{0, text}}},                                        // find_thread
    {48, {{0, descriptor}, {1, text}, {2, fixed, stat_size}}},  // _krstat_
    {49, {{0, text}, {1, descriptor}, {2, text}, {3, text}}},   // _kmount_
    {52, {{1, fixed, 4}}},                                    // load_image
    {56, {{0, text}}},                                        // _kdebugger_
    {59, {{1, sized_by, 2}}},                                 // _get_team_info
    {60, {{1, fixed, 4}, {2, sized_by, 3}}},                  // _get_next_image_info
    {61, {{1, sized_by, 2}}},                                 // _get_image_info
    {64, {{0, descriptor}, {1, text}}},                       // _kunmount_
    {65, {{1, text}}},                                        // create_port
    {66, {{2, sized_by, 3}}},                                 // write_port
    {67, {{1, fixed, 4}, {2, sized_by, 3}}},                  // read_port
    {74, {{0, open_descriptor}, {1, open_descriptor}}},                 // _kdup2_
    {75, {{0, descriptor}, {1, text}, {2, fixed, stat_size}}},  // _kwstat_
    {79, {{0, text}, {1, fixed, 4}}},                         // clone_area
    {81, {{0, fixed, 4}, {1, sized_by, 2}}},                  // _get_next_team_info
    {82, {{1, fixed, 4}, {2, sized_by, 3}}},                  // _get_next_area_info
    {83, {{1, fixed, 4}, {2, sized_by, 3}}},                  // read_port_etc
    {84, {{1, sized_by, 2}}},                                 // _get_area_info
    {87, {{0, descriptor}, {1, text}}},                       // _kchdir_
    {88, {{0, descriptor}, {1, text}}},                       // _kaccess_
    {86, {{0, sized_by, 1}}},                                 // _get_system_info
    {89, {{2, sized_by, 3}}},                                 // send_data
    {90, {{0, fixed, 4}, {1, sized_by, 2}}},                  // receive_data
    {92, {{1, fixed, 4}}},                                    // get_sem_count
    {93, {{1, text}}},                                        // create_sem
    {94, {{2, sized_by, 3}}},                                 // write_port_etc
    {95, {{1, fixed, 4}, {2, descriptor}, {3, text}, {4, fixed, volume_size}}},  // _kstatfs_
    {96, {{0, descriptor}, {1, text}}},                       // _krmdir_
    {100, {{1, fixed, 4}, {2, sized_by, 3}}},                 // _get_next_thread_info
    {101, {{1, fixed, 4}, {2, sized_by, 3}}},                 // _get_next_port_info
    {102, {{1, fixed, 4}, {2, sized_by, 3}}},                 // _get_next_sem_info
    {103, {{0, text}}},                                       // find_port
    {104, {{0, text}}},                                       // _kdprintf_
    {110, {{0, descriptor}, {1, text}, {2, descriptor}, {3, text}}},  // _klink_
    {112, {{1, fixed, action_size}, {2, fixed, action_size}}},  // sigaction
    {113, {{0, fixed, 4}}},                                   // sigpending
    {114, {{0, fixed, 4}}},                                   // sigsuspend
    {115, {{1, fixed, 4}, {2, fixed, 4}}},                    // sigprocmask
    {128, {{0, open_descriptor}}},                                 // tcgetpgrp
    {129, {{0, open_descriptor}}},                                 // tcsetpgrp
    {132, {{1, fixed, 16}}},                                  // _kget_thread_stacks_
    {133, {{0, descriptor}, {1, text}, {5, sized_by, 6}}},    // _kread_attr_
    {134, {{0, descriptor}, {1, text}, {5, sized_by, 6}}},    // _kwrite_attr_
    {137, {{0, open_descriptor}, {3, sized_by, 4}, {5, fixed, 4}}},  // _kread_pos_
    {138, {{0, open_descriptor}, {3, sized_by, 4}, {5, fixed, 4}}},  // _kwrite_pos_
    {140, {{0, open_descriptor}}},                                 // fsync
    {144, {{0, descriptor}, {1, text}}},                      // _kremove_attr_
    {145, {{0, descriptor}, {1, text}, {2, fixed, 12}}},      // _kstat_attr_
    {146, {{1, sized_by, 2}}},                                // _kread_attr_dir_
    {148, {{0, descriptor}, {1, text}}},                      // _kopen_attr_dir_
    {153, {{1, sized_by, 2}}},                                // _kread_index_dir_
    {155, {{1, text}}},                                       // _kcreate_index_
    {156, {{1, text}}},                                       // _kremove_index_
    {157, {{1, text}, {2, fixed, 28}}},                       // _kstat_index_
    {158, {{1, text}}},                                       // _kopen_query_
    {160, {{1, sized_by, 2}}},                                // _kread_query_
    {174, {{0, sized_by, 1}}},                                // _kset_tzfilename_
    {175, {{0, sized_by, 1}}},                                // _kget_tzfilename_
    {162, {{1, fixed, 4}}},                                   // _kexec_image_
    {163, {{2, fixed, 4}, {3, fixed, 4}, {4, fixed, 4}}},     // _kwait_for_team_
    {176, {{0, fixed, sizeof(kernel_rtc_info)}}},             // _kget_rtc_info_
    {183, {{0, sized_by, 1}}},                                // set_signal_stack
};

constexpr int rule_count = sizeof rules / sizeof rules[0];

// Where a transfer call keeps its status word, as an argument index.
constexpr int status_word_of(uint32_t number) {
    switch (number) {
    case 2: case 3: return 3;        // _kread_, _kwrite_
    case 137: case 138: return 5;    // _kread_pos_, _kwrite_pos_
    default: return -1;
    }
}

[[gnu::always_inline]] inline bool in_range(uint32_t address, uint32_t size) {
    return address - user_low <= user_high - user_low && size <= user_high - address;
}

// One argument word by its check, made at compile time.
template <Check check>
[[gnu::always_inline]] inline int32_t check_word(const uint32_t *arguments) {
    uint32_t value = arguments[check.word];
    if constexpr (check.kind == text || check.kind == code)
        return value == 0 || in_range(value, 1) ? 0 : ERR_BAD_ADDRESS;
    else if constexpr (check.kind == fixed)  // one compare: the size is a constant
        return value == 0 || value - user_low <= (user_high - user_low) - check.size ? 0 : ERR_BAD_ADDRESS;
    else if constexpr (check.kind == sized_by)
        return value == 0 || in_range(value, arguments[check.size]) ? 0 : ERR_BAD_ADDRESS;
    else if constexpr (check.kind == descriptor)
        return lies_past_program_table((int32_t)value) ? ERR_FILE_ERROR : 0;
    else if constexpr (check.kind == open_descriptor)
        return is_program_descriptor((int32_t)value) ? 0 : ERR_FILE_ERROR;
    else
        return 0;
}

// A transfer call answers with a count of 0 and the code in its status
// word, when that word can be written.
[[gnu::noinline]] void refuse_transfer(GateFrame &frame, int status_word, int32_t refusal) {
    uint32_t word = frame.arguments[status_word];
    if (in_range(word, 4)) {
        *(int32_t *)word = refusal;
        answer(frame, 0);
    } else {
        answer(frame, refusal);
    }
}

template <int... index>
struct Indices {};
template <int count>
using IndicesUpTo = Indices<__integer_pack(count)...>;

// The first refusal of the rule's checks, in order, or 0.
template <Rule rule, int... index>
[[gnu::always_inline]] inline int32_t first_refusal(const uint32_t *arguments, Indices<index...>) {
    int32_t refusal = 0;
    (void)(... || ((refusal = check_word<rule.checks[index]>(arguments)) != 0));
    return refusal;
}

// The checker of one call: true when it refused the call and answered it.
// Every check is a constant here, so the checker is the few compares the
// call needs.
template <Rule rule>
__attribute__((regparm(1))) bool check_call(GateFrame *frame) {
    constexpr int check_count = sizeof rule.checks / sizeof rule.checks[0];
    int32_t refusal = first_refusal<rule>(frame->arguments, IndicesUpTo<check_count>{});
    if (refusal == 0) return false;
    constexpr int status_word = status_word_of(rule.number);
    if constexpr (status_word >= 0) refuse_transfer(*frame, status_word, refusal);
    else answer(*frame, refusal);
    return true;
}

template <int... index>
constexpr CallCheckers make_checkers(Indices<index...>) {
    CallCheckers checkers{};
    ((checkers.of[rules[index].number] = &check_call<rules[index]>), ...);
    return checkers;
}

}  // namespace

bool in_program_range(uint32_t address, uint32_t size) { return in_range(address, size); }

}  // namespace kernel

extern "C" constinit const kernel::CallCheckers call_checks =
    kernel::make_checkers(kernel::IndicesUpTo<kernel::rule_count>{});
