// The library's hottest functions share one page of code with the helpers
// that position-independent code calls to find its data (src/hot_path.ld).
// Under qemu-user a jump or call to another page is looked up rather than
// chained to its target; on one page, a small malloc and free make none but
// their returns.
#pragma once

#define ON_HOT_PATH __attribute__((section(".text.hot_path")))
