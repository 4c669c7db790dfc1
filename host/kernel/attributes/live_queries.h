// Live queries: open queries that report nodes entering and leaving their
// result as messages (node_messages.h) to the port they were opened with.
// A change is noticed when this team's kernel writes or removes an
// attribute: the node is matched against each live query before and after.
#pragma once
#include <stdint.h>
#include "attributes/listings.h"

namespace live_queries {

void add(int32_t descriptor, const listings::Source &source);
void remove(int32_t descriptor);

// Whether the node at `host_path` matches the query text on `device`
// (attributes/query_calls.cpp).
bool node_matches(const char *text, int32_t device, const char *host_path);

// Node watches (attributes/node_watching.cpp): tells the watchers of the
// node `fd` is open on that its attribute `name` changed.
void attribute_changed(int fd, const char *name);

// An attribute change of the node `fd` is open on: made before the change,
// report() after it sends a message to each live query whose result the
// node entered or left.
class Change {
public:
    Change(int fd, const char *attribute);
    void report();
    Change(const Change &) = delete;
private:
    static constexpr int capacity = 64;
    int fd_;
    const char *attribute_;
    int count_;  // live queries looked at (0: none open)
    bool matched_[capacity];
};

}  // namespace live_queries
