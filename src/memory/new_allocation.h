// The allocation step of operator new, shared by its forms and by the
// messages of the exception classes: the main heap without leak recording
// of the malloc kind, recorded in the new table while new checking is on.
#pragma once
#include <stddef.h>

void *allocate_for_new(size_t size);
