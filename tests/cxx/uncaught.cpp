// An exception that no handler catches, thrown from below a frame with a
// destructor: the program ends through terminate.
#include <exception>
#include <stdio.h>

struct Unhandled : std::exception {
    const char *what() const noexcept override { return "nobody caught this"; }
};

[[gnu::noinline]] void fail() { throw Unhandled(); }

int main() {
    printf("before\n");
    fflush(stdout);
    fail();
    printf("not reached\n");
    return 0;
}
