// random, srandom, initstate, setstate: the additive feedback generator.
//
// The generator works in a state array of r words lent by the caller (or the
// built-in default array). The word just before the array is its
// bookkeeping word: 0 for type 0, otherwise 5 x rear index + type. It is
// written when the generator switches away from an array, so that setstate
// can later resume that array where it stopped. One team-wide generator,
// unlocked; concurrent callers share one sequence.
#include <stdint.h>
#include <stdlib.h>

namespace {

// Caller buffers are char arrays: their words may be unaligned and are read
// through a type that may alias anything.
typedef uint32_t StateWord __attribute__((aligned(1), may_alias));

constexpr uint32_t multiplier = 1103515245u;
constexpr uint32_t increment = 12345u;
constexpr uint32_t type_count = 5;

struct Shape {
    size_t smallest_buffer;  // bytes: the bookkeeping word and r words
    uint32_t degree;         // r
    uint32_t separation;     // s
};

constexpr Shape shapes[type_count] = {
    {8, 0, 0},  // type 0: a single LCG word
    {32, 7, 3},
    {64, 15, 1},
    {128, 31, 3},
    {256, 63, 1},
};

// The default array: type 3, rear at word 0, front at word 3. Word 0 of this
// table is the bookkeeping word (5 x 0 + 3); the 31 state words follow.
uint32_t default_words[1 + 31] = {
    3,
    0x9A319039, 0x32D9C024, 0x9B663182, 0x5DA1F342, 0xDE3B81E0, 0xDF0A6FB5, 0xF103BC02, 0x48F340FB,
    0x7449E56B, 0xBEB1DBB0, 0xAB5C5918, 0x946554FD, 0x8C2E680F, 0xEB3D799F, 0xB11EE0B7, 0x2D436B86,
    0xDA672E2A, 0x1588CA88, 0xE369735D, 0x904F35F7, 0xD7158FD6, 0x6FA6F051, 0x616E6B96, 0xAC94EFDC,
    0x36413F93, 0xC622C298, 0xF5A42AB8, 0x8A88D77B, 0xF5AD9D0E, 0x8999220B, 0x27FB47B9,
};

// Front and rear are kept as indexes below the degree, so no sequence of
// calls can move them outside the array.
struct Generator {
    StateWord *state;  // word -1 is the bookkeeping word
    uint32_t type;
    uint32_t degree;
    uint32_t separation;
    uint32_t front;
    uint32_t rear;

    void adopt(uint32_t new_type) {
        type = new_type;
        degree = shapes[new_type].degree;
        separation = shapes[new_type].separation;
    }

    uint32_t bookkeeping() const { return type == 0 ? 0 : type_count * rear + type; }
    char *bookkeeping_address() const { return (char *)(state - 1); }

    // Writes the bookkeeping word of the array being left; the result is its
    // address, which is what initstate and setstate hand back.
    char *leave() {
        state[-1] = bookkeeping();
        return bookkeeping_address();
    }

    uint32_t next() {
        if (type == 0) {
            state[0] = (state[0] * multiplier + increment) & 0x7FFFFFFF;
            return state[0];
        }
        uint32_t sum = state[front] + state[rear];
        state[front] = sum;
        // Both indexes move on together and wrap at the end of the array.
        if (++front == degree) front = 0;
        if (++rear == degree) rear = 0;
        return sum >> 1;
    }

    void seed(uint32_t value) {
        state[0] = value;
        if (type == 0) return;
        for (uint32_t i = 1; i < degree; i++) state[i] = state[i - 1] * multiplier + increment;
        front = separation;
        rear = 0;
        // Run past the start-up transient of the linear seeding.
        for (uint32_t i = 0; i < 10 * degree; i++) next();
    }
};

Generator generator = {(StateWord *)(default_words + 1), 3, 31, 3, 3, 0};

uint32_t type_for_size(size_t size) {
    uint32_t type = 0;
    while (type + 1 < type_count && size >= shapes[type + 1].smallest_buffer) type++;
    return type;
}

}  // namespace

extern "C" long random(void) {
    return (long)generator.next();
}

extern "C" void srandom(unsigned int seed) {
    generator.seed(seed);
}

// A buffer under 8 bytes (or none) is refused with null before anything is
// touched, the current array's bookkeeping word included.
extern "C" char *initstate(unsigned int seed, char *buffer, size_t size) {
    if (buffer == nullptr || size < shapes[0].smallest_buffer) return nullptr;
    char *previous = generator.leave();
    generator.state = (StateWord *)(buffer + sizeof(uint32_t));
    generator.adopt(type_for_size(size));
    generator.front = 0;
    generator.rear = 0;
    generator.seed(seed);
    generator.state[-1] = generator.bookkeeping();
    return previous;
}

// The bookkeeping word is decoded before anything changes. A rear index at or
// beyond the type's degree cannot come from initstate or from leaving an
// array; following it would read and write outside the caller's array, so
// such a buffer is refused with null and the generator stays where it was.
// Given the array in use, the generator continues unchanged.
extern "C" char *setstate(char *buffer) {
    if (buffer == nullptr) return nullptr;
    StateWord *state = (StateWord *)(buffer + sizeof(uint32_t));
    // The array in use has a stale bookkeeping word; its live one is in the
    // generator.
    uint32_t word = state == generator.state ? generator.bookkeeping() : state[-1];
    uint32_t type = word % type_count;
    uint32_t rear = word / type_count;
    if (type != 0 && rear >= shapes[type].degree) return nullptr;

    char *previous = generator.leave();
    generator.state = state;
    generator.adopt(type);
    if (type == 0) {
        generator.front = 0;
        generator.rear = 0;
    } else {
        generator.rear = rear;
        generator.front = (rear + generator.separation) % generator.degree;
    }
    return previous;
}
