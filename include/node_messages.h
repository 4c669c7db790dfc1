/* Messages the kernel sends to the port of a live query when a node enters
 * or leaves the query's result, and to the port of a node watch when the
 * watched node changes. Each is one port message with the code
 * NODE_MESSAGE_CODE and a node_message record as its bytes. */
#ifndef _NODE_MESSAGES_H
#define _NODE_MESSAGES_H

#include <stdint.h>

#define NODE_MESSAGE_CODE 0x4E4F4445 /* 'NODE' */

/* What happened to the node (the record's op). */
enum {
    NODE_ENTRY_CREATED = 1, /* the node entered the query's result */
    NODE_ENTRY_REMOVED = 2, /* the node left it */
    NODE_ATTR_CHANGED = 5   /* an attribute of a watched node was written or
                               removed; the record's name is the attribute's */
};

/* What a watch asks for: _kstart_watching_vnode_(device, node, flags,
 * port, token) with node a 64-bit number; _kstop_watching_vnode_(device,
 * node, port, token) ends it, _kstop_notifying_(port, token) ends every
 * watch of that port and token. */
enum { NODE_WATCH_ATTR = 4 };

typedef struct node_message {
    int32_t op;          /* NODE_ENTRY_* */
    int32_t token;       /* the token the query was opened with */
    int32_t device;      /* the node's volume */
    int32_t reserved;    /* 0 */
    int64_t directory;   /* the node number of the directory that holds it */
    int64_t node;        /* the node's own number */
    char name[256];      /* its name in that directory, NUL-terminated */
} node_message;

#ifdef __cplusplus
extern "C" {
#endif
int32_t _kstart_watching_vnode_(int32_t device, int64_t node, uint32_t flags, int32_t port, int32_t token);
int32_t _kstop_watching_vnode_(int32_t device, int64_t node, int32_t port, int32_t token);
int32_t _kstop_notifying_(int32_t port, int32_t token);
#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(node_message) == 288, "a node message is 288 bytes");
static_assert(__builtin_offsetof(node_message, directory) == 16, "");
static_assert(__builtin_offsetof(node_message, name) == 32, "");
#endif

#endif
