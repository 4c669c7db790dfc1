/* One side of a conversation between two teams through ports, chosen by
 * the first argument (see cross_team.sh):
 *   serve NAME  makes the port NAME, answers one message on the port the
 *               message names, and ends (its ports go with it);
 *   client NAME finds NAME, sends, reads the answer on a port of its own,
 *               then sees NAME disappear when the server has ended;
 *   hold NAME   makes the port NAME and waits to be killed;
 *   await NAME  waits until the port NAME exists;
 *   gone NAME   checks that NAME no longer exists (its team was killed). */
#include "harness.h"
#include <native.h>
#include <string.h>

enum { patience = 200 };  /* tries 50 ms apart: ten seconds */

static port_ident find_patiently(const char *name)
{
    for (int tries = 0; tries < patience; tries++) {
        port_ident port = find_port(name);
        if (port > 0) return port;
        snooze(50000);
    }
    return ERR_NAME_NOT_FOUND;
}

static void reply_name(char *out, const char *name)
{
    strcpy(out, name);
    strcat(out, " reply");
}

static int serve(const char *name)
{
    harness_group("serve");
    port_ident port = create_port(4, name);
    CHECK(port > 0);
    char text[64] = "";
    int32_t code = 0;
    CHECK_EQ(read_port_etc(port, &code, text, sizeof text, RELATIVE_TIMEOUT, 10000000), 32);
    CHECK_EQ(code, 1);
    port_ident reply = find_port(text);
    CHECK(reply > 0);
    CHECK_EQ(write_port(reply, 2, "world", 6), 0);
    return harness_finish();
}

static int client(const char *name)
{
    harness_group("client");
    port_ident server = find_patiently(name);
    CHECK(server > 0);
    char reply[32] = "";
    reply_name(reply, name);
    port_ident answers = create_port(1, reply);
    CHECK_EQ(write_port(server, 1, reply, sizeof reply), 0);
    char text[16] = "";
    int32_t code = 0;
    CHECK_EQ(read_port_etc(answers, &code, text, sizeof text, RELATIVE_TIMEOUT, 10000000), 6);
    CHECK_EQ(code, 2);
    CHECK_TEXT(text, "world");
    port_info info;
    CHECK_EQ(_get_port_info(answers, &info, sizeof info), 0);
    CHECK_EQ(info.total_count, 1);
    /* The server's port ends with its team. */
    status_code found = 0;
    for (int tries = 0; tries < patience && (found = find_port(name)) > 0; tries++) snooze(50000);
    CHECK_EQ(found, ERR_NAME_NOT_FOUND);
    CHECK_EQ(_get_port_info(server, &info, sizeof info), ERR_BAD_PORT_ID);
    return harness_finish();
}

int main(int argc, char **argv)
{
    if (argc != 3) return 2;
    const char *mode = argv[1], *name = argv[2];
    if (strcmp(mode, "serve") == 0) return serve(name);
    if (strcmp(mode, "client") == 0) return client(name);
    if (strcmp(mode, "hold") == 0) {
        if (create_port(1, name) < 0) return 1;
        for (;;) snooze(1000000);
    }
    if (strcmp(mode, "await") == 0) return find_patiently(name) > 0 ? 0 : 1;
    if (strcmp(mode, "gone") == 0) {
        harness_group("the port of a killed team is gone");
        CHECK_EQ(find_port(name), ERR_NAME_NOT_FOUND);
        return harness_finish();
    }
    return 2;
}
