// The group database: one group, named by GROUP ("users" when unset), whose
// identifier is the team's group identifier. The record is team-wide and
// unlocked.
#include "posix/users.h"
#include <grp.h>
#include <stddef.h>
#include <string.h>
#include <unistd.h>

// The group record: four fields, 16 bytes.
static_assert(sizeof(struct group) == 16);
static_assert(offsetof(struct group, gr_gid) == 8 && offsetof(struct group, gr_mem) == 12);

namespace {

char empty_text[] = "";
char *no_members[] = {nullptr};
struct group the_group = {const_cast<char *>("users"), empty_text, 0, no_members};
bool group_returned;

void name_group() { the_group.gr_name = users::variable_or("GROUP", "users"); }

}  // namespace

extern "C" {

struct group *getgrgid(gid_t identifier) {
    if (identifier != getgid()) return nullptr;
    name_group();
    the_group.gr_gid = (int32_t)getgid();
    return &the_group;
}

struct group *getgrnam(const char *name) {
    name_group();
    if (name == nullptr || strcmp(name, the_group.gr_name) != 0) return nullptr;
    the_group.gr_gid = (int32_t)getgid();
    return &the_group;
}

// The record as it stands, without refreshing it.
struct group *getgrent(void) {
    if (group_returned) return nullptr;
    group_returned = true;
    return &the_group;
}

void setgrent(void) { group_returned = false; }

void endgrent(void) {}

// There are no supplementary groups; the list is not written.
int getgroups(int, gid_t *) { return 0; }

}  // extern "C"
