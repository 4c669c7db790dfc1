// errno of threads other than the main thread.
#pragma once

// The calling thread's errno word; never null.
int *thread_errno_word();
