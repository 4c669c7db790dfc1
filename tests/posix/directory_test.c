/* Directory streams: every entry of a directory exactly once (also when it
 * has many), node numbers that match stat, the end leaving errno alone,
 * rewinding, kernel failures in errno, the entry record's layout as the
 * kernel stores it (names of every length, buffers of every size) and as
 * readdir hands it out, the root listing /boot as a mount point, the host's
 * mount points carrying the mounted volume's root, and listings through
 * links naming the volume the links lead to. */
#include "file_fixtures.h"
#include "harness.h"
#include "test_seam.h"
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fs_info.h>
#include <sys/stat.h>
#include <unistd.h>

int32_t _kopendir_(int32_t base, const char *path, int32_t reserved);
int32_t _kreaddir_(int32_t fd, void *buffer, size_t size, int32_t count);
int32_t _kclosedir_(int32_t fd);
int32_t _krewinddir_(int32_t fd);

#define MANY 300

static char scratch[96];

/* "f" followed by the number's three digits. */
static char *numbered(char *out, int number)
{
    out[0] = 'f';
    out[1] = (char)('0' + number / 100);
    out[2] = (char)('0' + number / 10 % 10);
    out[3] = (char)('0' + number % 10);
    out[4] = 0;
    return out;
}

static int number_of(const char *name)
{
    if (name[0] != 'f' || text_length(name) != 4)
        return -1;
    return (name[1] - '0') * 100 + (name[2] - '0') * 10 + (name[3] - '0');
}

static void make_files(int count)
{
    char name[8], path[160];
    for (int i = 0; i < count; i++) {
        int fd = open(join(path, scratch, "/", numbered(name, i)), O_WRONLY | O_CREAT, 0644);
        CHECK(fd >= 0);
        close(fd);
    }
}

/* Lists the scratch folder once; counts each numbered file. */
static int list_once(DIR *directory, int *seen, int *dots)
{
    struct dirent *entry;
    int total = 0;
    char path[160];
    struct stat status;
    *dots = 0;
    for (int i = 0; i < MANY; i++)
        seen[i] = 0;
    while ((entry = readdir(directory)) != NULL) {
        total++;
        if (same_text(entry->d_name, ".") || same_text(entry->d_name, "..")) {
            (*dots)++;
            continue;
        }
        int number = number_of(entry->d_name);
        CHECK(number >= 0 && number < MANY);
        if (number < 0 || number >= MANY)
            continue;
        seen[number]++;
        if (number % 50 == 0) {
            CHECK_EQ(stat(join(path, scratch, "/", entry->d_name), &status), 0);
            CHECK_EQ(entry->d_ino, status.st_ino);
        }
    }
    return total;
}

static int all_seen_once(const int *seen)
{
    for (int i = 0; i < MANY; i++)
        if (seen[i] != 1)
            return 0;
    return 1;
}

static void every_entry_once(void)
{
    static int seen[MANY];
    int dots;
    harness_group("listing");
    make_files(MANY);
    DIR *directory = opendir(scratch);
    CHECK(directory != NULL);
    if (!directory)
        return;
    errno = ERRNO_UNTOUCHED;
    CHECK_EQ(list_once(directory, seen, &dots), MANY + 2);
    CHECK(all_seen_once(seen));
    CHECK_EQ(dots, 2);
    /* The end: null, errno untouched, and it stays the end. */
    CHECK_EQ(errno, ERRNO_UNTOUCHED);
    CHECK(readdir(directory) == NULL);
    CHECK_EQ(errno, ERRNO_UNTOUCHED);

    CHECK_EQ(rewinddir(directory), 0);
    CHECK_EQ(list_once(directory, seen, &dots), MANY + 2);
    CHECK(all_seen_once(seen));

    /* Rewinding part-way: what was read ahead is not handed out twice. */
    CHECK_EQ(rewinddir(directory), 0);
    for (int i = 0; i < 10; i++)
        CHECK(readdir(directory) == &directory->ent);
    CHECK_EQ(rewinddir(directory), 0);
    CHECK_EQ(list_once(directory, seen, &dots), MANY + 2);
    CHECK(all_seen_once(seen));
    CHECK_EQ(closedir(directory), 0);
}

static void failures_reach_errno(void)
{
    char path[160];
    harness_group("directory errors");
    errno = ERRNO_UNTOUCHED;
    CHECK(opendir(join(path, scratch, "/missing", NULL)) == NULL);
    CHECK_EQ(errno, ENOENT);
    errno = ERRNO_UNTOUCHED;
    CHECK(opendir(join(path, scratch, "/f000", NULL)) == NULL);
    CHECK_EQ(errno, ENOTDIR);

    /* What the wrappers pass, and forced failures. */
    DIR *directory = opendir(scratch);
    CHECK(directory != NULL);
    if (!directory)
        return;
    struct SeamTraceEntry call = {0};
    seam_reset();
    seam_fail(CALL_READDIR, EIO, 1);
    errno = ERRNO_UNTOUCHED;
    CHECK(readdir(directory) == NULL);
    CHECK_EQ(errno, EIO);
    CHECK(seam_last_call(CALL_READDIR, &call));
    /* Entries are read ahead, many per call, into room of the stream's own. */
    CHECK_EQ(call.arguments[0], (uint32_t)directory->fd);
    CHECK(call.arguments[1] != (uint32_t)&directory->ent);
    CHECK(call.arguments[2] >= 284);
    CHECK(call.arguments[3] > 1);

    seam_fail(CALL_REWINDDIR, EBADF, 1);
    errno = ERRNO_UNTOUCHED;
    CHECK_EQ(rewinddir(directory), EBADF);
    CHECK_EQ(errno, ERRNO_UNTOUCHED);

    seam_fail(CALL_OPENDIR, EACCES, 1);
    errno = ERRNO_UNTOUCHED;
    CHECK(opendir(scratch) == NULL);
    CHECK_EQ(errno, EACCES);
    CHECK(seam_last_call(CALL_OPENDIR, &call));
    CHECK_EQ(call.arguments[0], (uint32_t)-1);
    CHECK_EQ(call.arguments[1], (uint32_t)scratch);
    CHECK_EQ(call.arguments[2], 0);

    /* closedir reports the failure; the descriptor is then closed for real
     * so nothing leaks. */
    int fd = directory->fd;
    seam_fail(CALL_CLOSEDIR, EIO, 1);
    errno = ERRNO_UNTOUCHED;
    CHECK_EQ(closedir(directory), -1);
    CHECK_EQ(errno, EIO);
    seam_reset();
    CHECK_EQ(_kclosedir_(fd), 0);
}

/* The kernel's records: the name at byte 26, d_reclen bytes apart, and no
 * byte written past the buffer it was given. */
static void kernel_records_have_their_layout(void)
{
    unsigned char buffer[600];
    harness_group("entry records");
    int fd = _kopendir_(-1, scratch, 0);
    CHECK(fd >= 0);
    harness_fill(buffer, HARNESS_CANARY, sizeof buffer);
    int32_t count = _kreaddir_(fd, buffer, 200, 8);
    CHECK(count >= 2 && count <= 6); /* short names: 32 bytes each */
    CHECK(harness_untouched(buffer + 200, sizeof buffer - 200));
    size_t offset = 0;
    for (int32_t i = 0; i < count; i++) {
        const struct dirent *entry = (const struct dirent *)(buffer + offset);
        const char *name = (const char *)buffer + offset + 26;
        CHECK_EQ(entry->d_reclen, 32);
        CHECK(text_length(name) >= 1 && text_length(name) <= 4);
        offset += entry->d_reclen;
    }
    /* A buffer too small for even one entry is refused, untouched. */
    harness_fill(buffer, HARNESS_CANARY, sizeof buffer);
    CHECK_EQ(_kreaddir_(fd, buffer, 20, 1), EINVAL);
    CHECK(harness_untouched(buffer, sizeof buffer));
    CHECK_EQ(_kclosedir_(fd), 0);
    CHECK_EQ(_kopendir_(-1, scratch, 1), EINVAL);
}

static int find_entry(const char *path, const char *name, struct dirent *out)
{
    DIR *directory = opendir(path);
    struct dirent *entry;
    int found = 0;
    if (!directory)
        return 0;
    while ((entry = readdir(directory)) != NULL) {
        if (same_text(entry->d_name, name)) {
            *out = *entry;
            found++;
        }
    }
    closedir(directory);
    return found;
}

static void the_root_lists_boot(void)
{
    struct dirent entry;
    struct stat boot, root;
    harness_group("/boot in listings");
    CHECK_EQ(stat("/boot", &boot), 0);
    CHECK_EQ(stat("/", &root), 0);
    CHECK_EQ(find_entry("/", "boot", &entry), 1);
    CHECK_EQ(entry.d_ino, boot.st_ino);
    CHECK_EQ(entry.d_dev, boot.st_dev);
    CHECK_EQ(find_entry("/boot", "..", &entry), 1);
    CHECK_EQ(entry.d_ino, root.st_ino);
    CHECK_EQ(find_entry("/boot", "vesk", &entry), 1);
    CHECK_EQ(entry.d_dev, boot.st_dev);
}

/* The lengths of the names in the "names" folder: around the word sizes the
 * kernel moves names in, and the longest the host allows. */
static const int name_lengths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
                                   31, 32, 33, 100, 252, 253, 254, 255};
#define NAME_COUNT (int)(sizeof name_lengths / sizeof name_lengths[0])

/* A name of `length` characters, told apart by its length. */
static char *long_name(char *out, int length)
{
    for (int i = 0; i < length; i++)
        out[i] = (char)('a' + (length + i) % 26);
    out[length] = 0;
    return out;
}

static int known_length(const char *name)
{
    char expected[256];
    int length = (int)text_length(name);
    if (same_text(name, ".") || same_text(name, ".."))
        return 1;
    for (int i = 0; i < NAME_COUNT; i++)
        if (name_lengths[i] == length)
            return same_text(name, long_name(expected, length));
    return 0;
}

/* Reads the folder through buffers of every size from 20 bytes up: each
 * call stores whole records (d_reclen = 26 + name + NUL, rounded up to 4,
 * zero padding) and nothing past the size it was given; every name
 * arrives once per listing. */
static void records_of_every_length(void)
{
    static unsigned char buffer[2048];
    char folder[160], path[480], name[256];
    harness_group("entry records of every name length");
    join(folder, scratch, "/names", NULL);
    CHECK_EQ(mkdir(folder, 0755), 0);
    for (int i = 0; i < NAME_COUNT; i++) {
        int fd = open(join(path, folder, "/", long_name(name, name_lengths[i])), O_WRONLY | O_CREAT, 0644);
        CHECK(fd >= 0);
        close(fd);
    }
    int fd = _kopendir_(-1, folder, 0);
    CHECK(fd >= 0);
    int failures = 0;
    for (uint32_t size = 20; size <= 700 && failures == 0; size += 3) {
        int total = 0;
        CHECK_EQ(_krewinddir_(fd), 0);
        for (;;) {
            harness_fill(buffer, HARNESS_CANARY, sizeof buffer);
            int32_t count = _kreaddir_(fd, buffer, size, 1000);
            if (count == EINVAL && size < 284)
                break; /* the longest name needs 284 bytes */
            if (count <= 0) {
                failures += count < 0;
                break;
            }
            uint32_t offset = 0;
            for (int32_t i = 0; i < count; i++) {
                const struct dirent *entry = (const struct dirent *)(buffer + offset);
                uint32_t length = (uint32_t)text_length(entry->d_name);
                uint32_t record = (26 + length + 1 + 3) & ~3u;
                failures += entry->d_reclen != record || !known_length(entry->d_name);
                for (uint32_t at = 26 + length + 1; at < record; at++)
                    failures += buffer[offset + at] != 0;
                offset += record;
                total++;
            }
            failures += offset > size || !harness_untouched(buffer + size, sizeof buffer - size);
        }
        failures += size >= 284 && total != NAME_COUNT + 2;
    }
    CHECK_EQ(failures, 0);
    CHECK_EQ(_kclosedir_(fd), 0);

    /* The same records as readdir hands them out, in the stream's own
     * entry buffer: whole, padded with zeros, the node number stat gives. */
    DIR *directory = opendir(folder);
    CHECK(directory != NULL);
    struct dirent *entry;
    struct stat status;
    int total = 0;
    failures = 0;
    while (directory && (entry = readdir(directory)) != NULL) {
        uint32_t length = (uint32_t)text_length(entry->d_name);
        uint32_t record = (26 + length + 1 + 3) & ~3u;
        const unsigned char *bytes = (const unsigned char *)entry;
        failures += entry != &directory->ent || entry->d_reclen != record || !known_length(entry->d_name);
        for (uint32_t at = 26 + length + 1; at < record; at++)
            failures += bytes[at] != 0;
        if (stat(join(path, folder, "/", entry->d_name), &status) != 0 || status.st_ino != entry->d_ino ||
            status.st_dev != entry->d_dev)
            failures++;
        total++;
    }
    CHECK_EQ(failures, 0);
    CHECK_EQ(total, NAME_COUNT + 2);
    if (directory)
        CHECK_EQ(closedir(directory), 0);
    for (int i = 0; i < NAME_COUNT; i++)
        CHECK_EQ(unlink(join(path, folder, "/", long_name(name, name_lengths[i]))), 0);
    CHECK_EQ(rmdir(folder), 0);
}

/* Every entry of `folder` carries what lstat says of its path; counts the
 * entries on another volume than the folder's (mount points), "boot" aside. */
static int entries_match_lstat(const char *folder)
{
    struct stat own, status;
    struct dirent *entry;
    char path[400];
    int mounts = 0;
    CHECK_EQ(stat(folder, &own), 0);
    DIR *directory = opendir(folder);
    CHECK(directory != NULL);
    if (!directory)
        return 0;
    while ((entry = readdir(directory)) != NULL) {
        if (same_text(entry->d_name, ".") || same_text(entry->d_name, ".."))
            continue;
        if (lstat(join(path, folder, folder[1] ? "/" : "", entry->d_name), &status) != 0)
            continue; /* gone meanwhile */
        if (entry->d_ino != status.st_ino || entry->d_dev != status.st_dev)
            harness_print("listing differs from lstat: %s\n", path);
        CHECK_EQ(entry->d_ino, status.st_ino);
        CHECK_EQ(entry->d_dev, status.st_dev);
        if (status.st_dev != own.st_dev && !same_text(path, "/boot"))
            mounts++;
    }
    closedir(directory);
    return mounts;
}

/* /proc and /sys are mounted in the root and /dev/pts in /dev on every
 * host this runs on; their entries carry the mounted volume's root, while
 * the other subdirectories carry their own node. */
static void mount_points_in_listings(void)
{
    harness_group("mount points in listings");
    CHECK(entries_match_lstat("/") >= 2);
    CHECK(entries_match_lstat("/dev") >= 1);
    CHECK(entries_match_lstat(scratch) == 0);
}

/* Whether every entry of `path` but "." and ".." carries `device`, with
 * `device` as its directory's volume too; -1 when it cannot be listed. */
static int entries_on(const char *path, dev_t device)
{
    DIR *directory = opendir(path);
    struct dirent *entry;
    int fine = 1, count = 0;
    if (!directory)
        return -1;
    while ((entry = readdir(directory)) != NULL) {
        if (same_text(entry->d_name, ".") || same_text(entry->d_name, ".."))
            continue;
        fine &= entry->d_dev == device && entry->d_pdev == device;
        count++;
    }
    closedir(directory);
    return fine && count > 0;
}

/* A listing names the volume its folder lies on, links resolved: a link in
 * a folder of the root volume that leads into /boot lists the boot volume,
 * by a full name, a relative one and one with a trailing slash, and folders
 * named relative to a current directory inside /boot are on it too. */
static void listings_follow_links(void)
{
    char link_path[160], folder[160], file[200];
    dev_t boot = dev_for_path("/boot");
    dev_t root = dev_for_path("/");
    harness_group("listings through links and relative names");
    join(link_path, scratch, "/to-vesk", NULL);
    join(folder, scratch, "/plain", NULL);
    CHECK_EQ(symlink("/boot/vesk", link_path), 0);
    CHECK_EQ(mkdir(folder, 0755), 0);
    int fd = open(join(file, folder, "/inside", NULL), O_WRONLY | O_CREAT, 0644);
    CHECK(fd >= 0);
    close(fd);

    CHECK_EQ(entries_on(link_path, boot), 1);
    CHECK_EQ(entries_on(folder, root), 1);
    CHECK_EQ(chdir(scratch), 0);
    CHECK_EQ(entries_on("to-vesk", boot), 1);
    CHECK_EQ(entries_on("to-vesk/", boot), 1);
    CHECK_EQ(entries_on("plain", root), 1);
    CHECK_EQ(chdir("/boot/vesk"), 0);
    CHECK_EQ(entries_on("etc", boot), 1);
    CHECK_EQ(entries_on(".", boot), 1);
    CHECK_EQ(chdir("/"), 0);
    /* A file, a link to it and a link that leads nowhere are no folders. */
    char other_link[160];
    join(other_link, scratch, "/to-file", NULL);
    CHECK_EQ(symlink(file, other_link), 0);
    errno = ERRNO_UNTOUCHED;
    CHECK(opendir(file) == NULL);
    CHECK_EQ(errno, ENOTDIR);
    errno = ERRNO_UNTOUCHED;
    CHECK(opendir(other_link) == NULL);
    CHECK_EQ(errno, ENOTDIR);
    CHECK_EQ(unlink(other_link), 0);
    CHECK_EQ(symlink("missing-target", other_link), 0);
    errno = ERRNO_UNTOUCHED;
    CHECK(opendir(other_link) == NULL);
    CHECK_EQ(errno, ENOENT);
    CHECK_EQ(unlink(other_link), 0);

    CHECK_EQ(unlink(file), 0);
    CHECK_EQ(rmdir(folder), 0);
    CHECK_EQ(unlink(link_path), 0);
}

static void remove_files(void)
{
    char name[8], path[160];
    for (int i = 0; i < MANY; i++)
        unlink(join(path, scratch, "/", numbered(name, i)));
}

int main(void)
{
    unique_name(scratch, "/tmp/tessera-directory-");
    CHECK_EQ(mkdir(scratch, 0755), 0);
    every_entry_once();
    failures_reach_errno();
    kernel_records_have_their_layout();
    the_root_lists_boot();
    records_of_every_length();
    mount_points_in_listings();
    listings_follow_links();
    remove_files();
    CHECK_EQ(rmdir(scratch), 0);
    return harness_finish();
}
