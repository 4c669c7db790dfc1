/* Queries: finding the files of a 10 000-file folder whose attribute has one
 * value. On tessera the attribute is indexed and a query answers it; the
 * host libraries have no indices, so they walk the folder and read the
 * attribute of every file (getxattr), which is what a program would do
 * there. The folder and the attributes are made first, outside the timing,
 * and removed at the end. Each case runs 10 times. */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include "timer.h"
#ifdef __TESSERA__
#include <fs_info.h>
#include <fs_query.h>
#else
#include <sys/xattr.h>
#endif

#define DIRECTORY "bench-query.dir"
#define FILES 10000
#define ROUNDS 10

static char attribute[64];
static char wanted[] = "kind-42";
static unsigned long matches;

static void value_of(char *value, int number) { sprintf(value, "kind-%d", number % 100); }

static void set_attribute(const char *path, const char *value)
{
#ifdef __TESSERA__
    int descriptor = open(path, O_RDWR);
    if (descriptor < 0 || fs_write_attr(descriptor, attribute, ATTR_TYPE_STRING, 0, value, strlen(value) + 1) < 0)
        bench_fail("cannot write an attribute");
    close(descriptor);
#else
    if (setxattr(path, attribute, value, strlen(value) + 1, 0) != 0)
        bench_fail("cannot write an attribute");
#endif
}

static void make_fixtures(void)
{
    char path[64], value[16];
#ifdef __TESSERA__
    sprintf(attribute, "bench_kind_%d", (int)getpid());
    if (fs_create_index(dev_for_path("."), attribute, ATTR_TYPE_STRING, 0) != 0)
        bench_fail("cannot create the index");
#else
    sprintf(attribute, "user.bench_kind");
#endif
    if (mkdir(DIRECTORY, 0755) != 0)
        bench_fail("cannot create " DIRECTORY " (left over from an earlier run?)");
    for (int number = 0; number < FILES; number++) {
        sprintf(path, DIRECTORY "/f%d", number);
        int descriptor = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (descriptor < 0)
            bench_fail("cannot create a file");
        close(descriptor);
        value_of(value, number);
        set_attribute(path, value);
    }
}

static void find_matches(void)
{
    for (int round = 0; round < ROUNDS; round++) {
#ifdef __TESSERA__
        char text[96];
        sprintf(text, "%s == %s", attribute, wanted);
        DIR *query = fs_open_query(dev_for_path("."), text, 0);
        if (!query)
            bench_fail("cannot open the query");
        while (fs_read_query(query))
            matches++;
        fs_close_query(query);
#else
        DIR *directory = opendir(DIRECTORY);
        struct dirent *entry;
        char path[300], value[64];
        while ((entry = readdir(directory)) != NULL) {
            if (entry->d_name[0] == '.')
                continue;
            sprintf(path, DIRECTORY "/%s", entry->d_name);
            ssize_t length = getxattr(path, attribute, value, sizeof value);
            if (length > 0 && strcmp(value, wanted) == 0)
                matches++;
        }
        closedir(directory);
#endif
    }
}

static void remove_fixtures(void)
{
    char path[64];
    for (int number = 0; number < FILES; number++) {
        sprintf(path, DIRECTORY "/f%d", number);
        unlink(path);
    }
    rmdir(DIRECTORY);
#ifdef __TESSERA__
    fs_remove_index(dev_for_path("."), attribute);
#endif
}

int main(void)
{
    make_fixtures();
    bench_run("find-1-in-100-of-10000-x10", find_matches);
    remove_fixtures();
    if (matches != (unsigned long)ROUNDS * FILES / 100)
        bench_fail("wrong number of matches");
    bench_sink += matches;
    return 0;
}
