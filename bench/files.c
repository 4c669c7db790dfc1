/* Files: reading a 32 MiB file with fopen/fread in 64 KiB blocks (8 times),
 * stat of 2000 paths (10 times), and readdir over a directory of 2000
 * entries (100 times). The file and
 * the directory are made with open/write/mkdir first, outside the timing,
 * and removed at the end. */
#include <stdio.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "timer.h"

#define DATA_FILE "bench-files.dat"
#define DATA_SIZE (32L * 1024 * 1024)
#define DIRECTORY "bench-files.dir"
#define ENTRIES 2000

/* Being static, the block is zero, and those zeros are written to make the data file;
   read_large_file then reuses it as the fread target. */
static char block[65536];

/* DIRECTORY "/f" followed by the number in decimal. */
static void entry_path(char *path, int number)
{
    /* The path is built by hand: digits are produced lowest first, then copied back in reverse.
       For 305 the digits array holds "503" and the path becomes "bench-files.dir/f305". */
    const char *prefix = DIRECTORY "/f";
    char digits[12];
    int count = 0;
    while (*prefix != '\0')
        *path++ = *prefix++;
    /* The do-while runs at least once, so number 0 gives "f0" and not an empty suffix. */
    do {
        digits[count++] = (char)('0' + number % 10);
        number /= 10;
    } while (number != 0);
    while (count > 0)
        *path++ = digits[--count];
    *path = '\0';
}

static void make_fixtures(void)
{
    /* The prefix takes 17 characters and numbers below ENTRIES take at most 4 digits, so 22 bytes
       with the NUL fit in 64. */
    char path[64];
    long written;
    int descriptor;
    int number;

    descriptor = open(DATA_FILE, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (descriptor < 0)
        bench_fail("cannot create " DATA_FILE);
    /* 32 MiB in 64 KiB writes takes 512 writes; DATA_SIZE is an exact multiple, so the file ends
       exactly at DATA_SIZE. */
    for (written = 0; written < DATA_SIZE; written += sizeof block)
        if (write(descriptor, block, sizeof block) != (long)sizeof block)
            bench_fail("cannot write " DATA_FILE);
    close(descriptor);

    /* mkdir fails when the directory already exists, so an earlier run's leftovers stop the
       program instead of being reused. */
    if (mkdir(DIRECTORY, 0755) != 0)
        bench_fail("cannot create " DIRECTORY " (left over from an earlier run?)");
    for (number = 0; number < ENTRIES; number++) {
        entry_path(path, number);
        /* The entries are created empty; they only need to exist for stat and readdir. */
        descriptor = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (descriptor < 0)
            bench_fail("cannot create a file in " DIRECTORY);
        close(descriptor);
    }
}

static void remove_fixtures(void)
{
    char path[64];
    int number;
    /* Errors are ignored here. The entries go first because rmdir removes only an empty directory. */
    for (number = 0; number < ENTRIES; number++) {
        entry_path(path, number);
        unlink(path);
    }
    rmdir(DIRECTORY);
    unlink(DATA_FILE);
}

static void read_large_file(void)
{
    int round;
    for (round = 0; round < 8; round++) {
        FILE *stream = fopen(DATA_FILE, "r");
        long total = 0;
        size_t count;
        if (stream == NULL)
            bench_fail("cannot open " DATA_FILE);
        /* fread returns 0 at end of file. The total is compared with DATA_SIZE to catch a short
           read. */
        while ((count = fread(block, 1, sizeof block, stream)) > 0)
            total += (long)count;
        fclose(stream);
        if (total != DATA_SIZE)
            bench_fail("fread did not deliver the whole file");
    }
}

static void stat_paths(void)
{
    char path[64];
    struct stat status;
    int round;
    int number;
    for (round = 0; round < 10; round++) {
        for (number = 0; number < ENTRIES; number++) {
            entry_path(path, number);
            if (stat(path, &status) != 0)
                bench_fail("stat failed");
            /* st_size is 0 for these empty files. */
            bench_sink += (unsigned long)status.st_size;
        }
    }
}

static void read_directory(void)
{
    int round;
    for (round = 0; round < 100; round++) {
        DIR *directory = opendir(DIRECTORY);
        struct dirent *entry;
        long count = 0;
        if (directory == NULL)
            bench_fail("cannot open " DIRECTORY);
        while ((entry = readdir(directory)) != NULL) {
            bench_sink += (unsigned char)entry->d_name[0];
            count++;
        }
        closedir(directory);
        /* The test uses < rather than != because the listing may also contain "." and "..". */
        if (count < ENTRIES)
            bench_fail("readdir missed entries");
    }
}

int main(void)
{
    /* The fixtures are made before the first bench_run, so their creation is not timed. */
    make_fixtures();
    bench_run("fread-64k-32m-x8", read_large_file);
    bench_run("stat-2000-x10", stat_paths);
    bench_run("readdir-2000-x100", read_directory);
    remove_fixtures();
    return 0;
}
