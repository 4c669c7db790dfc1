/* Messages the kernel sends to the port of a live query (and, later, of a
 * node watch) when a node enters or leaves the query's result. Each is one
 * port message with the code NODE_MESSAGE_CODE and a node_message record
 * as its bytes. */
#ifndef _NODE_MESSAGES_H
#define _NODE_MESSAGES_H

#include <stdint.h>

#define NODE_MESSAGE_CODE 0x4E4F4445 /* 'NODE' */

/* What happened to the node (the record's op). */
enum {
    NODE_ENTRY_CREATED = 1, /* the node entered the query's result */
    NODE_ENTRY_REMOVED = 2  /* the node left it */
};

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
static_assert(sizeof(node_message) == 288, "a node message is 288 bytes");
static_assert(__builtin_offsetof(node_message, directory) == 16, "");
static_assert(__builtin_offsetof(node_message, name) == 32, "");
#endif

#endif
