// C++ programs with the compiler's own runtime: containers of polymorphic
// objects searched with dynamic_cast and typeid, exceptions through frames
// with destructors (cleanup order), rethrow, nested handlers, exception
// pointers, the standard exception classes and the compiler's vector,
// function-scope statics, and bad_alloc when the kernel refuses to grow
// the heap.
#include <harness.h>
#include <test_seam.h>
#include <exception>
#include <new>
#include <stdexcept>
#include <typeinfo>
#include <vector>
#include <stdlib.h>
#include <string.h>

namespace {

// --- a container of shapes ------------------------------------------------------

struct Shape {
    virtual ~Shape() = default;
    virtual int area() const = 0;
};
struct Named {
    virtual ~Named() = default;
    virtual const char *name() const = 0;
};
struct Square : Shape {
    int side;
    explicit Square(int s) : side(s) {}
    int area() const override { return side * side; }
};
// With two polymorphic bases, the Named part sits at a different address from the Shape part,
// which makes the cross casts below meaningful.
struct Rectangle : Shape, Named {
    int width, height;
    Rectangle(int w, int h) : width(w), height(h) {}
    int area() const override { return width * height; }
    const char *name() const override { return "rectangle"; }
};
struct Banner final : Rectangle {
    Banner() : Rectangle(10, 1) {}
    const char *name() const override { return "banner"; }
};

// A growable array of owned pointers (no standard containers here).
class ShapeList {
public:
    // Owns every added shape and deletes each through Shape's virtual destructor.
    ~ShapeList() {
        for (int i = 0; i < count_; i++) delete items_[i];
        delete[] items_;
    }
    void add(Shape *shape) {
        // Capacity grows 2, 4, 8, 16, so the 12 shapes below end with capacity 16.
        if (count_ == capacity_) grow();
        items_[count_++] = shape;
    }
    int count() const { return count_; }
    // No bounds check: the index must be below count().
    Shape *operator[](int index) const { return items_[index]; }

private:
    void grow() {
        int capacity = capacity_ ? capacity_ * 2 : 2;
        Shape **items = new Shape *[capacity];
        for (int i = 0; i < count_; i++) items[i] = items_[i];
        delete[] items_;
        items_ = items;
        capacity_ = capacity;
    }
    Shape **items_ = nullptr;
    int count_ = 0, capacity_ = 0;
};

void polymorphic_container() {
    harness_group("a container of polymorphic objects: dynamic_cast and typeid");
    ShapeList shapes;
    // i % 3 sorts the twelve: 1, 4, 7 and 10 become squares, 2, 5, 8 and 11 become rectangles, and
    // 3, 6, 9 and 12 become banners.
    for (int i = 1; i <= 12; i++) {
        if (i % 3 == 0) shapes.add(new Banner);
        else if (i % 3 == 1) shapes.add(new Square(i));
        else shapes.add(new Rectangle(i, 2));
    }
    int squares = 0, named = 0, banners = 0, total = 0;
    for (int i = 0; i < shapes.count(); i++) {
        Shape *shape = shapes[i];
        total += shape->area();
        if (dynamic_cast<Square *>(shape)) squares++;
        // A cross cast to the second base, and back down.
        if (Named *name = dynamic_cast<Named *>(shape)) {
            named++;
            CHECK(dynamic_cast<Shape *>(name) == shape);
            if (typeid(*name) == typeid(Banner)) {
                banners++;
                CHECK_TEXT(name->name(), "banner");
            }
        }
    }
    CHECK_EQ(squares, 4);
    // Four rectangles plus four banners, because Banner is a Rectangle.
    CHECK_EQ(named, 8);
    CHECK_EQ(banners, 4);
    // Squares 1 + 16 + 49 + 100 = 166, rectangles 2 * 26 = 52 and banners 4 * 10 = 40, for 258 in
    // all.
    CHECK_EQ(total, (1 + 16 + 49 + 100) + 2 * (2 + 5 + 8 + 11) + 4 * 10);
    CHECK(typeid(*shapes[0]) == typeid(Square));
    CHECK(typeid(*shapes[0]) != typeid(Rectangle));
    // shapes[1] is a Rectangle whose Shape part is its first base. Casting to void* from the Named
    // part gives back the whole object's address, which equals the Shape pointer.
    CHECK(dynamic_cast<void *>(static_cast<Named *>(static_cast<Rectangle *>(shapes[1]))) == shapes[1]);

    bool threw = false;
    try {
        // shapes[1] is a Rectangle. A failing cast to a reference throws bad_cast rather than
        // yielding null.
        Square &square = dynamic_cast<Square &>(*shapes[1]);
        (void)square;
    } catch (const std::bad_cast &) {
        threw = true;
    }
    CHECK(threw);
}

// --- cleanup order ---------------------------------------------------------------

char cleanup_log[64];
void note(char mark) {
    size_t length = strlen(cleanup_log);
    // Appends one mark only while a NUL still fits, so the log holds at most 63 marks.
    if (length + 1 < sizeof cleanup_log) cleanup_log[length] = mark, cleanup_log[length + 1] = 0;
}

struct Guard {
    char mark;
    explicit Guard(char m) : mark(m) {}
    ~Guard() { note(mark); }
};

struct Failure {
    int code;
};

// A destructor that throws and catches an exception of its own while the
// outer one is passing.
struct CarefulGuard {
    ~CarefulGuard() {
        try {
            throw Failure{99};
        } catch (const Failure &inner) {
            // The outer Failure is still in flight, so uncaught_exceptions is 1. The inner
            // exception is caught within the destructor, so unwinding continues.
            note(inner.code == 99 && std::uncaught_exceptions() == 1 ? 'c' : '!');
        }
    }
};

void fail_deeply(int depth) {
    Guard guard((char)('0' + depth));
    if (depth == 0) throw Failure{7};
    fail_deeply(depth - 1);
}

// The fourth one built throws.
int fragile_built;
struct Fragile {
    Guard guard;
    // The member guard is built before the body. When the fourth element ('k' + 3 = 'n') throws,
    // its own guard is destroyed first, then the three finished elements in reverse: "nmlk".
    Fragile() : guard((char)('k' + fragile_built)) {
        if (fragile_built == 3) throw Failure{3};
        fragile_built++;
    }
};

void cleanup_order() {
    harness_group("destructors run innermost first while an exception passes");
    cleanup_log[0] = 0;
    int caught = 0;
    try {
        Guard outer('a');
        CarefulGuard careful;
        {
            Guard inner('b');
            // Guards 3, 2, 1 and 0 are built on the way down and destroyed 0 to 3. Then come 'b',
            // the careful guard's 'c' and 'a', and finally the handler's 'x', giving "0123bcax".
            fail_deeply(3);
        }
    } catch (const Failure &failure) {
        caught = failure.code;
        note(std::uncaught_exceptions() == 0 ? 'x' : '!');
    }
    CHECK_EQ(caught, 7);
    CHECK_TEXT(cleanup_log, "0123bcax");

    // A partly built array of guards is destroyed in reverse.
    cleanup_log[0] = 0;
    try {
        Fragile row[5];
        (void)row;
    } catch (const Failure &) {
        note('|');
    }
    CHECK_TEXT(cleanup_log, "nmlk|");
}

// --- rethrow and nested handlers ---------------------------------------------------

struct Base {
    virtual ~Base() = default;
    virtual int kind() const { return 1; }
};
struct Derived : Base {
    int kind() const override { return 2; }
};

int rethrown_kind() {
    try {
        try {
            throw Derived();
        } catch (Base &) {
            // The bare throw rethrows the caught object itself, so the outer handler still sees
            // kind 2.
            throw;  // the original object, still a Derived
        }
    } catch (const Base &again) {
        return again.kind();
    }
    return 0;
}

int nested_handlers() {
    int trail = 0;
    try {
        try {
            throw 5;
        } catch (int value) {
            trail = value;
            try {
                throw 2.5;
            } catch (double inner) {
                // 5 * 10 + (int)(2.5 * 2) = 55.
                trail = trail * 10 + (int)(inner * 2);
            }
            throw Failure{trail};  // a new exception from a handler
        }
    } catch (const Failure &failure) {
        return failure.code;
    }
    return -1;
}

void rethrow_and_nesting() {
    harness_group("rethrow keeps the object; nested handlers; exception pointers");
    CHECK_EQ(rethrown_kind(), 2);
    CHECK_EQ(nested_handlers(), 55);

    // A pointer to a caught exception outlives the handler and rethrows it.
    std::exception_ptr saved;
    try {
        throw Failure{41};
    } catch (...) {
        // The exception pointer keeps the object alive after this handler ends.
        saved = std::current_exception();
    }
    CHECK(saved != nullptr);
    int code = 0;
    try {
        std::rethrow_exception(saved);
    } catch (const Failure &failure) {
        code = failure.code;
    }
    CHECK_EQ(code, 41);

    // A large object is thrown by value and arrives whole.
    struct Large {
        int words[1000];
    };
    static Large large;
    for (int i = 0; i < 1000; i++) large.words[i] = i * 3;
    int sum = 0;
    for (int round = 0; round < 3; round++) {
        try {
            throw large;
        } catch (const Large &arrived) {
            for (int word : arrived.words) sum += word;
        }
    }
    // Each round sums 3 * (0 + ... + 999) = 1498500, and three rounds give 4495500.
    CHECK_EQ(sum, 3 * 3 * 999 * 1000 / 2);

    // Catch clauses are tried in order; a pointer is caught as a base pointer.
    Derived object;
    int which = 0;
    try {
        // Throws a Derived pointer. catch (int) does not match, and catch (Base *) does by pointer
        // conversion.
        throw &object;
    } catch (int) {
        which = 1;
    } catch (Base *base) {
        which = base->kind() == 2 ? 2 : 3;
    }
    CHECK_EQ(which, 2);
}

// --- standard exception classes -----------------------------------------------------

template <typename Thrown>
[[noreturn]] void raise(const char *text) {
    throw Thrown(text);
}

void standard_exceptions() {
    harness_group("the standard exception classes: caught by their bases, messages kept");
    struct Case {
        void (*raise)(const char *);
        bool is_logic;
    };
    // The first five derive from logic_error and the other four from runtime_error.
    const Case cases[] = {
        {raise<std::logic_error>, true},     {raise<std::domain_error>, true},
        {raise<std::invalid_argument>, true}, {raise<std::length_error>, true},
        {raise<std::out_of_range>, true},    {raise<std::runtime_error>, false},
        {raise<std::range_error>, false},    {raise<std::overflow_error>, false},
        {raise<std::underflow_error>, false},
    };
    for (const Case &each : cases) {
        int logic = 0, runtime = 0;
        // "stated reason" is 13 characters plus the NUL, within 32.
        char text[32] = "";
        try {
            try {
                each.raise("stated reason");
            } catch (const std::logic_error &error) {
                logic++;
                strcpy(text, error.what());
                // Rethrows to the outer try. The inner try's other handler is not tried for the
                // same exception.
                throw;
            } catch (const std::runtime_error &error) {
                runtime++;
                strcpy(text, error.what());
                throw;
            }
        } catch (const std::exception &again) {
            CHECK_TEXT(again.what(), "stated reason");
        }
        CHECK_EQ(logic, each.is_logic ? 1 : 0);
        CHECK_EQ(runtime, each.is_logic ? 0 : 1);
        CHECK_TEXT(text, "stated reason");
    }

    // A copy keeps the message after the original is gone.
    std::out_of_range *original = new std::out_of_range("index 7");
    std::out_of_range copy(*original);
    std::out_of_range assigned("other");
    // Copy construction and assignment must each keep the message after the original is deleted.
    assigned = *original;
    delete original;
    CHECK_TEXT(copy.what(), "index 7");
    CHECK_TEXT(assigned.what(), "index 7");
}

void a_compiler_container() {
    harness_group("the compiler's std::vector: growth, and at() past the end");
    std::vector<Square> squares;
    // The vector holds copies of each Square. The sides 0 through 99 sum to 4950.
    for (int i = 0; i < 100; i++) squares.push_back(Square(i));
    int total = 0;
    for (const Square &square : squares) total += square.side;
    CHECK_EQ(total, 4950);
    const char *what = nullptr;
    try {
        squares.at(100);
    } catch (const std::out_of_range &error) {
        // The library's message for at() names both the index and the size.
        what = strstr(error.what(), "(which is 100) >= this->size() (which is 100)");
    }
    CHECK(what != nullptr);
    bool too_long = false;
    try {
        // A request above max_size() throws length_error before anything is allocated.
        squares.reserve(squares.max_size() + 1);
    } catch (const std::length_error &) {
        too_long = true;
    }
    CHECK(too_long);
}

// --- statics ----------------------------------------------------------------------

int constructions;
struct Counted {
    int value;
    Counted() : value(++constructions) {}
};
Counted &shared_counted() {
    static Counted instance;
    return instance;
}

// The first attempt fails; the next call builds the object.
int attempts;
struct FailsOnce {
    FailsOnce() {
        // The first construction throws, so the static stays unbuilt and the next call builds it.
        // The third call finds it built, so attempts ends at 2.
        if (++attempts == 1) throw Failure{1};
    }
};
bool make_fails_once() {
    try {
        static FailsOnce instance;
        (void)instance;
        return true;
    } catch (const Failure &) {
        return false;
    }
}

void function_statics() {
    harness_group("function-scope statics: built once, retried after an exception");
    CHECK_EQ(shared_counted().value, 1);
    CHECK_EQ(shared_counted().value, 1);
    CHECK_EQ(constructions, 1);
    CHECK(!make_fails_once());
    CHECK(make_fails_once());
    CHECK(make_fails_once());
    CHECK_EQ(attempts, 2);
}

// --- bad_alloc ----------------------------------------------------------------------

constexpr uint32_t kResizeArea = 8;
constexpr uint32_t kCreateArea = 20;
constexpr int32_t kNoMemory = (int32_t)0x80000000;
constexpr int32_t kAlways = 1000000;

void bad_alloc_from_a_failing_heap() {
    harness_group("operator new throws std::bad_alloc when the heap cannot grow");
    const char *caught = nullptr;
    cleanup_log[0] = 0;
    // Clears any seam failures left from before. The reset after the allocation lets the checks
    // run with a working heap.
    seam_reset();
    seam_fail(kResizeArea, kNoMemory, kAlways);
    seam_fail(kCreateArea, kNoMemory, kAlways);
    try {
        // Destroyed during unwinding, so "g" in the log shows that cleanup ran before the handler.
        Guard guard('g');
        // 64 << 20 is 67108864 bytes.
        char *block = new char[64 << 20];
        block[0] = 1;
    } catch (const std::bad_alloc &failure) {
        caught = failure.what();
    }
    seam_reset();
    CHECK(caught && strcmp(caught, "std::bad_alloc") == 0);
    CHECK_TEXT(cleanup_log, "g");

    // The nothrow form answers null, and memory works again afterwards.
    seam_fail(kResizeArea, kNoMemory, kAlways);
    seam_fail(kCreateArea, kNoMemory, kAlways);
    char *refused = new (std::nothrow) char[64 << 20];
    seam_reset();
    CHECK(refused == nullptr);
    char *granted = new char[64 << 20];
    CHECK(granted != nullptr);
    delete[] granted;

    // An impossible array length.
    volatile int huge = 0x40000000;
    bool length_error = false;
    try {
        int *array = new int[huge];
        delete[] array;
    } catch (const std::bad_array_new_length &) {
        length_error = true;
    }
    CHECK(length_error);
}

// With the heap full and unable to grow, exceptions still get memory (a
// reserve), several at once, each kept alive by an exception pointer.
void throwing_with_a_full_heap() {
    harness_group("exceptions are thrown and kept while the heap is full");
    constexpr int held_count = 12;
    constexpr int most_blocks = 1 << 20;
    // Static storage for up to 1048576 block pointers.
    static void *filler[most_blocks];
    int filled = 0;
    seam_reset();
    seam_fail(kResizeArea, kNoMemory, kAlways);
    seam_fail(kCreateArea, kNoMemory, kAlways);
    // Halving sizes from 4096 down to 16, nine in all, fill what remains of the heap with ever
    // smaller blocks.
    for (size_t size = 4096; size >= 16; size /= 2)
        while (filled < most_blocks && (filler[filled] = malloc(size))) filled++;
    // Shows that the heap, and not the table, ran out.
    CHECK(filled < most_blocks);

    std::exception_ptr held[held_count];
    for (int i = 0; i < held_count; i++) {
        try {
            throw Failure{100 + i};
        } catch (...) {
            // Each pointer keeps its exception alive, so all twelve exist at the same time.
            held[i] = std::current_exception();
        }
    }
    int matching = 0;
    for (int i = 0; i < held_count; i++) {
        try {
            std::rethrow_exception(held[i]);
        } catch (const Failure &failure) {
            // Adds 1 for each exception that arrives with its own code.
            matching += failure.code == 100 + i;
        }
    }
    // The exceptions are released before the seams are reset and the filler blocks are freed.
    for (auto &pointer : held) pointer = nullptr;
    seam_reset();
    while (filled) free(filler[--filled]);
    CHECK_EQ(matching, held_count);
}

}  // namespace

int main() {
    polymorphic_container();
    cleanup_order();
    rethrow_and_nesting();
    standard_exceptions();
    a_compiler_container();
    function_statics();
    bad_alloc_from_a_failing_heap();
    throwing_with_a_full_heap();
    return harness_finish();
}
