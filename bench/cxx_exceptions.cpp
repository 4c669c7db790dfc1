/* C++ with the compiler's own runtime: throw and catch through 1 and 20
 * frames (each of the 20 with a local object that the unwinder destroys),
 * and dynamic_cast over an array of polymorphic objects (down casts that
 * succeed and fail, and a cross cast to a second base). */
#include "timer.h"

namespace {

constexpr int throws_1 = 20000;
constexpr int throws_20 = 4000;
constexpr int cast_rounds = 1000;
constexpr int object_count = 1000;

struct Failure {
    int code;
};

struct Counter {
    int *count;
    ~Counter() { (*count)++; }
};

int destroyed;

[[gnu::noinline]] void thrower(int code) { throw Failure{code}; }

[[gnu::noinline]] void descend(int depth, int code) {
    Counter counter{&destroyed};
    if (depth == 0) thrower(code);
    else descend(depth - 1, code);
    bench_sink = bench_sink + 1;  // keeps the call from being a tail call
}

void throw_1_frame() {
    for (int i = 0; i < throws_1; i++) {
        try {
            thrower(i);
        } catch (const Failure &failure) {
            bench_sink = bench_sink + (unsigned long)failure.code;
        }
    }
}

void throw_20_frames() {
    destroyed = 0;
    for (int i = 0; i < throws_20; i++) {
        try {
            descend(19, i);
        } catch (const Failure &failure) {
            bench_sink = bench_sink + (unsigned long)failure.code;
        }
    }
    if (destroyed != throws_20 * 20) bench_fail("a frame's object was not destroyed");
}

struct Shape {
    virtual ~Shape() {}
    virtual int sides() const = 0;
};
struct Labelled {
    virtual ~Labelled() {}
    virtual int label() const = 0;
};
struct Triangle : Shape {
    int sides() const override { return 3; }
};
struct Square : Shape, Labelled {
    int sides() const override { return 4; }
    int label() const override { return 1; }
};
struct Tile final : Square {
    int label() const override { return 2; }
};

Shape *objects[object_count];

void dynamic_casts() {
    int found = 0;
    for (int round = 0; round < cast_rounds; round++) {
        for (int i = 0; i < object_count; i++) {
            Shape *shape = objects[i];
            if (Square *square = dynamic_cast<Square *>(shape)) found += square->sides();
            if (Labelled *labelled = dynamic_cast<Labelled *>(shape)) found += labelled->label();
            if (dynamic_cast<Tile *>(shape)) found++;
        }
    }
    bench_sink = bench_sink + (unsigned long)found;
}

void make_objects() {
    for (int i = 0; i < object_count; i++) {
        if (i % 3 == 0) objects[i] = new Triangle;
        else if (i % 3 == 1) objects[i] = new Square;
        else objects[i] = new Tile;
    }
}

}  // namespace

int main() {
    make_objects();
    bench_run("throw-1-frame", throw_1_frame);
    bench_run("throw-20-frames", throw_20_frames);
    bench_run("dynamic-cast", dynamic_casts);
    return 0;
}
