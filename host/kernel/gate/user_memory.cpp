// The argument checks of the gate (see gate/user_memory.h).
#include "gate/user_memory.h"
#include "memory/addrspace.h"
#include "files/descriptors.h"
#include "gate.h"
#include "records.h"
#include <status.h>

namespace kernel {
namespace {

enum Kind : uint8_t {
    none,
    text,        // a NUL-terminated string
    fixed,       // a record of `size` bytes
    sized_by,    // a buffer whose length is argument word `size`
    descriptor,  // a descriptor number (-1 and other negatives pass to the call)
    code,        // an address the kernel makes a thread run
};

struct Check {
    uint8_t word;
    Kind kind;
    uint16_t size;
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
    {1, {{0, descriptor}}},                                   // _kclose_
    {2, {{0, descriptor}, {1, sized_by, 2}, {3, fixed, 4}}},  // _kread_
    {3, {{0, descriptor}, {1, sized_by, 2}, {3, fixed, 4}}},  // _kwrite_
    {4, {{0, descriptor}}},                                   // _kioctl_
    {5, {{0, descriptor}}},                                   // _klseek_
    {10, {{0, text}, {1, text}, {2, text}}},                  // _kload_add_on_
    {11, {{0, descriptor}}},                                  // _kfcntl_
    {12, {{0, descriptor}, {1, text}}},                       // _kopendir_
    {15, {{0, descriptor}}},                                  // _kclosedir_
    {20, {{0, text}, {1, fixed, 4}}},                         // create_area
    {22, {{1, text}, {3, fixed, 4}}},                         // get_image_symbol
    {23, {{0, descriptor}}},                                  // _krewinddir_
    {25, {{0, text}}},                                        // find_area
    {26, {{1, text}}},                                        // rename_thread
    // get_nth_image_symbol: the name buffer's size is read through word 3
    // (the call checks the buffer itself).
    {27, {{3, fixed, 4}, {4, fixed, 4}, {5, fixed, 4}}},
    {28, {{0, descriptor}, {1, sized_by, 2}}},                // _kreaddir_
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
    {74, {{0, descriptor}, {1, descriptor}}},                 // _kdup2_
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
    {128, {{0, descriptor}}},                                 // tcgetpgrp
    {129, {{0, descriptor}}},                                 // tcsetpgrp
    {132, {{1, fixed, 16}}},                                  // _kget_thread_stacks_
    {133, {{0, descriptor}, {1, text}, {5, sized_by, 6}}},    // _kread_attr_
    {134, {{0, descriptor}, {1, text}, {5, sized_by, 6}}},    // _kwrite_attr_
    {137, {{0, descriptor}, {3, sized_by, 4}, {5, fixed, 4}}},  // _kread_pos_
    {138, {{0, descriptor}, {3, sized_by, 4}, {5, fixed, 4}}},  // _kwrite_pos_
    {140, {{0, descriptor}}},                                 // fsync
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

struct RuleIndex {
    int16_t of[CALL_COUNT];
};

constexpr RuleIndex make_index() {
    RuleIndex index{};
    for (auto &entry : index.of) entry = -1;
    for (int i = 0; i < (int)(sizeof rules / sizeof rules[0]); i++) index.of[rules[i].number] = (int16_t)i;
    return index;
}

constexpr RuleIndex rule_index = make_index();

// Where a transfer call keeps its status word, as an argument index.
int status_word_of(uint32_t number) {
    switch (number) {
    case 2: case 3: return 3;        // _kread_, _kwrite_
    case 137: case 138: return 5;    // _kread_pos_, _kwrite_pos_
    default: return -1;
    }
}

int32_t check_one(const Check &check, const uint32_t *arguments) {
    uint32_t value = arguments[check.word];
    switch (check.kind) {
    case text:
    case code:
        return value == 0 || in_program_range(value, 1) ? 0 : ERR_BAD_ADDRESS;
    case fixed:
        return value == 0 || in_program_range(value, check.size) ? 0 : ERR_BAD_ADDRESS;
    case sized_by:
        return value == 0 || in_program_range(value, arguments[check.size]) ? 0 : ERR_BAD_ADDRESS;
    case descriptor:
        return is_kernel_descriptor((int32_t)value) ? ERR_FILE_ERROR : 0;
    case none:
        return 0;
    }
    return 0;
}

}  // namespace

bool in_program_range(uint32_t address, uint32_t size) {
    return address >= user_low && address <= user_high && size <= user_high - address;
}

bool arguments_acceptable(uint32_t number, uint32_t *arguments, int32_t &answer) {
    int16_t index = rule_index.of[number];
    if (index < 0) return true;
    int32_t refusal = 0;
    for (const Check &check : rules[index].checks) {
        if (check.kind == none) break;
        refusal = check_one(check, arguments);
        if (refusal) break;
    }
    if (refusal == 0) return true;
    answer = refusal;
    // A transfer call answers with a count of 0 and the code in its status
    // word, when that word can be written.
    int status_word = status_word_of(number);
    if (status_word >= 0 && in_program_range(arguments[status_word], 4)) {
        *(int32_t *)arguments[status_word] = refusal;
        answer = 0;
    }
    return false;
}

}  // namespace kernel
