/* needs libcrypt */
/* crypt: a table of 64 keys hashed with one salt, and the same keys each
 * with a salt of its own (so the salt changes at every call). The first
 * result is checked against the traditional algorithm's. */
#define _GNU_SOURCE /* musl declares crypt in unistd.h with it */
#include <string.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <crypt.h>
#endif
#include "timer.h"

#define KEYS 64
#define ROUNDS 200

static const char alphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
static char keys[KEYS][12];
static char salts[KEYS][3];

static void hash_all(int own_salts)
{
    int round, index;
    for (round = 0; round < ROUNDS; round++)
        for (index = 0; index < KEYS; index++)
            bench_sink += (unsigned char)crypt(keys[index], own_salts ? salts[index] : "ab")[5];
}

static void one_salt(void) { hash_all(0); }
static void many_salts(void) { hash_all(1); }

int main(void)
{
    int index, position;
    if (strcmp(crypt("test", "ab"), "abgOeLfPimXQo") != 0)
        bench_fail("crypt(\"test\", \"ab\") is not abgOeLfPimXQo");
    for (index = 0; index < KEYS; index++) {
        int length = 1 + (int)(bench_random() % 10);
        for (position = 0; position < length; position++)
            keys[index][position] = (char)(33 + bench_random() % 94);
        keys[index][length] = 0;
        salts[index][0] = alphabet[bench_random() % 64];
        salts[index][1] = alphabet[bench_random() % 64];
    }
    bench_run("one-salt-64x200", one_salt);
    bench_run("salt-per-key-64x200", many_salts);
    return 0;
}
