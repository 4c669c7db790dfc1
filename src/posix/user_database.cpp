// The user database: the system has one user, described by one record
// that every lookup fills again from the environment (USER, UID, GID, HOME,
// SHELL) with fixed defaults. The record is team-wide and unlocked: each
// call overwrites it for every thread.
#include "posix/users.h"
#include <pwd.h>
#include <stddef.h>
#include <find_directory.h>
#include <stdlib.h>

// The user record: six fields, 24 bytes.
static_assert(sizeof(struct passwd) == 24);
static_assert(offsetof(struct passwd, pw_uid) == 8 && offsetof(struct passwd, pw_dir) == 16);

namespace {

constexpr int32_t default_identifier = 42;
constexpr int32_t user_home_kind = 3000;
constexpr int32_t no_volume = -1;

char password_placeholder[] = "tarvelune";
// The user home directory from the standard-directory table, when HOME is
// not set. Kept here rather than copied into the heap at every lookup.
char home_directory[1024];
struct passwd user;
bool user_returned;

char *home() {
    char *value = getenv("HOME");
    if (value != nullptr) return value;
    if (find_directory(user_home_kind, no_volume, false, home_directory, sizeof home_directory) == 0)
        return home_directory;
    return const_cast<char *>("/boot");
}

int32_t identifier(const char *name) {
    const char *value = getenv(name);
    return value ? atoi(value) : default_identifier;
}

struct passwd *fill_user() {
    user.pw_name = users::variable_or("USER", "quarl");
    user.pw_passwd = password_placeholder;
    user.pw_uid = identifier("UID");
    user.pw_gid = identifier("GID");
    user.pw_dir = home();
    user.pw_shell = users::variable_or("SHELL", "/bin/sh");
    return &user;
}

}  // namespace

extern "C" {

// The name and the identifier are not looked at: there is one user.
struct passwd *getpwnam(const char *) { return fill_user(); }

struct passwd *getpwuid(uid_t) { return fill_user(); }

struct passwd *getpwent(void) {
    if (user_returned) return nullptr;
    user_returned = true;
    return fill_user();
}

void setpwent(void) { user_returned = false; }

void endpwent(void) {}

}  // extern "C"
