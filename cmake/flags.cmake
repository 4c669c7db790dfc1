# The one flag set every image of the system is compiled with: the library,
# the kernel, the start-up code, and (through the wrappers) programs,
# libraries, add-ons and tests.
set(TESSERA_TARGET_FLAGS
    -m32 -march=pentium4 -msse2 -mfpmath=sse -mlong-double-64 -fshort-wchar
    -fno-omit-frame-pointer -fno-stack-protector
    # printf here follows its own rules; the compiler must not precompute
    # its results by the usual ones.
    -fno-printf-return-value)

# Added for the library and the kernel: freestanding C++ that must not turn
# its own copy loops back into calls of itself.
set(TESSERA_SYSTEM_FLAGS
    -ffreestanding -fno-exceptions -fno-rtti -fno-threadsafe-statics
    -fno-tree-loop-distribute-patterns -fno-asynchronous-unwind-tables)

execute_process(COMMAND ${CMAKE_C_COMPILER} -m32 -print-file-name=include
                OUTPUT_VARIABLE TESSERA_COMPILER_INCLUDE OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_C_COMPILER} -m32 -print-libgcc-file-name
                OUTPUT_VARIABLE TESSERA_LIBGCC OUTPUT_STRIP_TRAILING_WHITESPACE)

# Our headers first, then the compiler's own freestanding ones (stddef.h,
# stdarg.h, float.h, the intrinsics).
set(TESSERA_INCLUDE_FLAGS -nostdinc "SHELL:-isystem ${PROJECT_SOURCE_DIR}/include"
    "SHELL:-isystem ${TESSERA_COMPILER_INCLUDE}")

list(JOIN TESSERA_TARGET_FLAGS " " TESSERA_TARGET_FLAGS_STRING)
