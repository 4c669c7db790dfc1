// nl_langinfo: the C locale's encoding name, decimal point and thousands
// separator; any other item is the empty text. The texts are constant.
#include <langinfo.h>

namespace {

const char *const locale_items[] = {"ASCII", ".", ""};
const nl_item locale_item_count = sizeof locale_items / sizeof locale_items[0];

}  // namespace

extern "C" char *nl_langinfo(nl_item item) {
    if (item < 0 || item >= locale_item_count) return const_cast<char *>("");
    return const_cast<char *>(locale_items[item]);
}
