/* The classic first program: formatted output through the stream layer. */
#include <stdio.h>

int main(int argc, char **argv)
{
    const char *name = argc > 1 ? argv[1] : "world";
    double x = 3.14159;
    printf("hello, %s %5.2f\n", name, x);
    return 0;
}
