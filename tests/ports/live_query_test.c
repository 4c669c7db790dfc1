/* A live query reports nodes entering and leaving its result, through
 * attribute writes and removals, as messages to its port; a node watch
 * reports the node's attribute changes. */
#include "harness.h"
#include <dirent.h>
#include <fcntl.h>
#include <fs_attr.h>
#include <fs_index.h>
#include <fs_info.h>
#include <fs_query.h>
#include <native.h>
#include <node_messages.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* Shared by next_message and main, and it receives both the live query's messages and the node
   watch's messages. */
static port_ident port;

/* The next message, or op 0 when none comes within a short while. */
static node_message next_message(void)
{
    node_message message;
    memset(&message, 0, sizeof message);
    int32_t code = 0;
    /* Waits at most 200000 under RELATIVE_TIMEOUT; any negative result, a timeout included,
       becomes op 0, so callers can check that nothing arrived. */
    int32_t size = read_port_etc(port, &code, &message, sizeof message, RELATIVE_TIMEOUT, 200000);
    if (size < 0) message.op = 0;
    else {
        /* Every message read must carry the node message code and fill exactly one node_message. */
        CHECK_EQ(code, NODE_MESSAGE_CODE);
        CHECK_EQ(size, (int32_t)sizeof message);
    }
    return message;
}

int main(void)
{
    /* The thread ident makes the folder and index names differ from one thread to another, so they
       do not clash with names left by other runs. */
    int id = (int)find_thread(NULL);
    char folder[128], path[256], index[64], text[128];
    sprintf(folder, "/tmp/tessera-live-%d", id);
    sprintf(path, "%s/watched.txt", folder);
    sprintf(index, "tessera_live_%d", id);
    /* The query matches only nodes whose new index attribute holds the string wanted. */
    sprintf(text, "%s==\"wanted\"", index);
    CHECK_EQ(mkdir(folder, 0755), 0);
    int fd = open(path, O_RDWR | O_CREAT | O_TRUNC, 0644);
    CHECK(fd >= 0);
    struct stat status, folder_status;
    CHECK_EQ(fstat(fd, &status), 0);
    CHECK_EQ(stat(folder, &folder_status), 0);
    dev_t device = dev_for_path(folder);
    CHECK_EQ(fs_create_index(device, index, ATTR_TYPE_STRING, 0), 0);
    port = create_port(16, "live query");

    harness_group("a live query sees a node enter and leave its result");
    /* Token 4242 is echoed in every message of this query, which the check on message.token
       confirms. */
    DIR *query = fs_open_live_query(device, text, 0, port, 4242);
    CHECK(query != NULL);
    CHECK(fs_read_query(query) == NULL);  /* nothing matches yet */
    /* The written size 7 includes the terminating zero of wanted. */
    CHECK_EQ(fs_write_attr(fd, index, ATTR_TYPE_STRING, 0, "wanted", 7), 7);
    node_message message = next_message();
    CHECK_EQ(message.op, NODE_ENTRY_CREATED);
    CHECK_EQ(message.token, 4242);
    CHECK_EQ(message.device, device);
    CHECK_EQ(message.node, status.st_ino);
    CHECK_EQ(message.directory, folder_status.st_ino);
    CHECK_TEXT(message.name, "watched.txt");

    /* A change that keeps the node in the result says nothing; leaving does. */
    CHECK_EQ(fs_write_attr(fd, "unrelated", ATTR_TYPE_STRING, 0, "x", 2), 2);
    /* Writing the same matching value again keeps the node in the result, so the port stays empty. */
    CHECK_EQ(fs_write_attr(fd, index, ATTR_TYPE_STRING, 0, "wanted", 7), 7);
    CHECK_EQ(port_count(port), 0);
    CHECK_EQ(fs_write_attr(fd, index, ATTR_TYPE_STRING, 0, "other", 6), 6);
    message = next_message();
    CHECK_EQ(message.op, NODE_ENTRY_REMOVED);
    CHECK_EQ(message.node, status.st_ino);

    harness_group("removing the attribute takes the node out");
    CHECK_EQ(fs_write_attr(fd, index, ATTR_TYPE_STRING, 0, "wanted", 7), 7);
    CHECK_EQ(next_message().op, NODE_ENTRY_CREATED);
    /* Removing the attribute takes the node out, just as a value that does not match did above. */
    CHECK_EQ(fs_remove_attr(fd, index), 0);
    CHECK_EQ(next_message().op, NODE_ENTRY_REMOVED);

    harness_group("a closed query reports nothing more; a plain query never does");
    CHECK_EQ(fs_close_query(query), 0);
    /* The live query is closed and a plain query has no port, so the matching write below must
       produce no message. */
    DIR *plain = fs_open_query(device, text, 0);
    CHECK(plain != NULL);
    CHECK_EQ(fs_write_attr(fd, index, ATTR_TYPE_STRING, 0, "wanted", 7), 7);
    CHECK_EQ(port_count(port), 0);
    CHECK_EQ(fs_close_query(plain), 0);

    harness_group("a watched node reports its attribute writes and removals");
    /* Token 7 marks this watch's messages, and the same port and token are needed to stop it. */
    CHECK_EQ(_kstart_watching_vnode_(device, status.st_ino, NODE_WATCH_ATTR, port, 7), 0);
    CHECK_EQ(fs_write_attr(fd, "note", ATTR_TYPE_STRING, 0, "hi", 3), 3);
    message = next_message();
    CHECK_EQ(message.op, NODE_ATTR_CHANGED);
    CHECK_EQ(message.token, 7);
    CHECK_EQ(message.node, status.st_ino);
    CHECK_TEXT(message.name, "note");
    CHECK_EQ(fs_remove_attr(fd, "note"), 0);
    CHECK_EQ(next_message().op, NODE_ATTR_CHANGED);
    CHECK_EQ(_kstop_watching_vnode_(device, status.st_ino, port, 7), 0);
    CHECK_EQ(fs_write_attr(fd, "note", ATTR_TYPE_STRING, 0, "hi", 3), 3);
    CHECK_EQ(port_count(port), 0);
    /* A second watch under token 8 is ended by _kstop_notifying_, which takes only the port and
       token and names no node. */
    CHECK_EQ(_kstart_watching_vnode_(device, status.st_ino, NODE_WATCH_ATTR, port, 8), 0);
    CHECK_EQ(_kstop_notifying_(port, 8), 0);
    CHECK_EQ(fs_write_attr(fd, "note", ATTR_TYPE_STRING, 0, "hi", 3), 3);
    CHECK_EQ(port_count(port), 0);
    /* Each call runs as the array is built; port 0 counts as no port, and token 99 was never
       registered. */
    struct { const char *what; int32_t result, expected; } cases[] = {
        {"no flags", _kstart_watching_vnode_(device, status.st_ino, 0, port, 1), ERR_BAD_VALUE},
        {"unknown flags", _kstart_watching_vnode_(device, status.st_ino, 0x100, port, 1), ERR_BAD_VALUE},
        {"no port", _kstart_watching_vnode_(device, status.st_ino, NODE_WATCH_ATTR, 0, 1), ERR_BAD_VALUE},
        {"stop what was never watched", _kstop_watching_vnode_(device, status.st_ino, port, 99), ERR_BAD_VALUE},
        {"stop notifying nobody", _kstop_notifying_(port, 99), ERR_BAD_VALUE},
    };
    for (size_t i = 0; i < COUNT_OF(cases); i++) {
        if (cases[i].result != cases[i].expected) harness_print("case: %s\n", cases[i].what);
        CHECK_EQ(cases[i].result, cases[i].expected);
    }

    /* Cleanup removes the file before its folder, then the index and the port. */
    close(fd);
    unlink(path);
    rmdir(folder);
    fs_remove_index(device, index);
    delete_port(port);
    return harness_finish();
}
