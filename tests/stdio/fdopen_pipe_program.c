/* fdopen on a descriptor without a position: a named pipe, made by the
 * test's driver on the host and passed as the argument. Opened for reading
 * and writing, the pipe needs no second party. */
#include "open_fixtures.h"
#include <status.h>

int main(int argc, char **argv)
{
    harness_group("fdopen on a pipe");
    CHECK(argc > 1);
    if (argc < 2)
        return harness_finish();
    int fd = open(argv[1], O_RDWR);
    CHECK(fd >= 0);
    int other = dup(fd);
    FILE *out = fdopen(fd, "w");
    FILE *in = fdopen(other, "r");
    CHECK(out != NULL && in != NULL);
    if (!out || !in)
        return harness_finish();
    CHECK_EQ(fileno(out), fd);
    CHECK_EQ(fileno(in), other);

    CHECK_EQ(fputs("ping\n", out), 0);
    CHECK_EQ(fprintf(out, "%d pong\n", 2), 7);
    CHECK_EQ(fflush(out), 0);
    char line[32];
    CHECK(fgets(line, sizeof line, in) == line);
    CHECK_TEXT(line, "ping\n");
    CHECK(fgets(line, sizeof line, in) == line);
    CHECK_TEXT(line, "2 pong\n");

    /* A pipe cannot be repositioned. */
    errno = 0;
    CHECK_EQ(fseek(in, 0, SEEK_SET), -1);
    CHECK_EQ(errno, ERR_POSIX_FPOS);
    CHECK(ferror(in));

    /* Closing the streams closes the descriptors. */
    CHECK_EQ(fclose(out), 0);
    CHECK_EQ(fclose(in), -1); /* in error since the seek */
    CHECK_EQ(close(fd), -1);
    CHECK_EQ(close(other), -1);
    return harness_finish();
}
