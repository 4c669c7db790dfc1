/*
 * Builds, shares and frees the reference-counted message strings of the exception classes. A
 * string is a small header pointing at a representation that holds the characters and a count
 * changed under a spinlock. from_string shares the source's representation when it takes all of
 * it, and otherwise copies. from_text, from_string and text are framed, and their allocation
 * helpers are forced inline, so a bad_alloc from operator new leaves through a framed frame.
 * from_text_quietly uses the quiet allocator and gives back partial work when memory runs out.
 */
#include "cxxrt/framed.h"
#include "cxxrt/message_string.h"
#include "cxxrt/throwing.h"
#include "memory/new_allocation.h"
#include <native.h>
#include <new>
#include <string.h>

namespace message {
namespace {

using Representation = __string_representation;

// Builds a representation of `count` characters copied from `characters`;
// `allocate` is operator new or the quiet form.
template <class Allocate> FRAMED_PART Representation *make_representation(const char *characters, uint32_t count, Allocate allocate) {
    auto *representation = (Representation *)allocate(sizeof(Representation));
    if (!representation) return nullptr;
    *representation = {nullptr, nullptr, nullptr, nullptr, 1, 0};
    if (count) {
        char *storage = (char *)allocate(count);
        if (!storage) {
            // Only the quiet allocator returns null here, and the representation is handed back so
            // the failure leaks nothing.
            operator delete(representation);
            return nullptr;
        }
        memcpy(storage, characters, count);
        representation->start = storage;
        representation->end = representation->storage_end = storage + count;
    }
    return representation;
}

template <class Allocate> FRAMED_PART __message_string *make_string(Representation *representation, Allocate allocate) {
    auto *string = (__message_string *)allocate(sizeof(__message_string));
    // The other fields start null, so text() finds no cached buffer yet.
    if (string) *string = {nullptr, nullptr, representation, nullptr};
    return string;
}

FRAMED_PART void *allocate_or_throw(size_t size) { return operator new(size); }
void *allocate_quietly(size_t size) { return allocate_for_new(size); }

void release_representation(Representation *representation) {
    acquire_spinlock(&representation->lock);
    // The decrement is under the lock so that only the release reaching 0 frees the memory.
    int32_t count = --representation->count;
    release_spinlock(&representation->lock);
    if (count != 0) return;
    // An empty representation owns no character buffer.
    if (representation->storage_end != representation->start) operator delete(representation->start);
    operator delete(representation);
}

}  // namespace

FRAMED __message_string *from_text(const char *text) {
    KEEP_FRAME();
    // The text is stored without its NUL: "abc" gives 3 characters.
    Representation *representation = make_representation(text, (uint32_t)strlen(text), allocate_or_throw);
    return make_string(representation, allocate_or_throw);
}

__message_string *from_text_quietly(const char *text) {
    Representation *representation = make_representation(text, (uint32_t)strlen(text), allocate_quietly);
    if (!representation) return nullptr;
    __message_string *string = make_string(representation, allocate_quietly);
    // When the header cannot be had, the representation is released and the caller gets null.
    if (!string) release_representation(representation);
    return string;
}

FRAMED __message_string *from_string(const __message_string &source, uint32_t position, uint32_t wanted) {
    KEEP_FRAME();
    uint32_t source_length = length(&source);
    // A position equal to the length is allowed: length 5, position 5 gives an empty string.
    if (position > source_length) throw_out_of_range();
    uint32_t left = source_length - position;
    // For example, length 5, position 2 and kWholeLength give 3 characters.
    if (wanted > left) wanted = left;
    Representation *shared = source.representation;
    Representation *representation;
    // Taking the whole length implies position 0; the representation is shared by raising its
    // count instead of copying, unless the count is -1.
    if (wanted == source_length && shared->count != -1) {
        acquire_spinlock(&shared->lock);
        shared->count++;
        release_spinlock(&shared->lock);
        representation = shared;
    } else {
        representation = make_representation(shared->start + position, wanted, allocate_or_throw);
    }
    return make_string(representation, allocate_or_throw);
}

uint32_t length(const __message_string *string) {
    return (uint32_t)(string->representation->end - string->representation->start);
}

FRAMED const char *text(__message_string *string) {
    KEEP_FRAME();
    static const char empty_text[1] = "";
    uint32_t count = length(string);
    if (count == 0) return empty_text;
    // The buffer is replaced when absent or when its earlier text is shorter than needed; the
    // pointer is cleared before operator new so that a throw leaves no freed pointer for destroy.
    if (!string->cached_text || strlen(string->cached_text) < count) {
        if (string->cached_text) operator delete(string->cached_text);
        string->cached_text = nullptr;
        string->cached_text = (char *)operator new(count + 1);
    }
    // Copied on every call, so the returned text always matches the representation.
    memcpy(string->cached_text, string->representation->start, count);
    string->cached_text[count] = '\0';
    return string->cached_text;
}

void destroy(__message_string *string) {
    release_representation(string->representation);
    if (string->cached_text) operator delete(string->cached_text);
    operator delete(string);
}

}  // namespace message
