// The calling thread's processor times as the kernel keeps them.
#pragma once
#include <native.h>

namespace thread_times {

struct Times {
    time_usecs user;
    time_usecs kernel;
};

// Both are 0 when the kernel cannot say: clock() and times() report no
// errors.
inline Times of_calling_thread() {
    thread_info info{};
    if (_get_thread_info(find_thread(nullptr), &info, sizeof info) < 0) return {0, 0};
    return {info.user_time, info.kernel_time};
}

}  // namespace thread_times
