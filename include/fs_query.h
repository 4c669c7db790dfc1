/* Queries over a volume's indices. A query is a text such as
 *     (name == "*.txt") && (size > 1000 || !(project == "old"))
 * with the comparisons == != < > <= >=, the wildcards * and ? in text
 * values, && || ! and parentheses; every attribute named must be indexed.
 * Each entry read names a matching node: d_name is the node's path when it
 * fits, else its name, with the node's and its directory's numbers. */
#ifndef _FS_QUERY_H
#define _FS_QUERY_H

#include <fs_index.h>
#include <native.h>

/* Query flags: a live query keeps reporting changes to its port. */
#define QUERY_LIVE 1u

#ifdef __cplusplus
extern "C" {
#endif

DIR *fs_open_query(dev_t device, const char *query, uint32_t flags);
DIR *fs_open_live_query(dev_t device, const char *query, uint32_t flags, port_ident port,
                        int32_t token);
struct dirent *fs_read_query(DIR *directory);
int fs_close_query(DIR *directory);

#ifdef __cplusplus
}
#endif

#endif
