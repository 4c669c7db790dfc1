// Wide-character classes and case. Wide characters 0-FF read the character
// tables of <ctype.h>; all others (and WEOF) have no class and no case.
#include <ctype.h>
#include <string.h>
#include <wctype.h>

namespace {

const wint_t table_size = 256;

int class_of(wint_t wide, int mask) {
    return wide < table_size ? __ctype_map[wide] & mask : 0;
}

int is_blank(wint_t wide) { return wide == ' ' || wide == '\t'; }

// The classes wctype names, in the order of their numbers (1 and up).
struct NamedClass {
    const char *name;
    int mask;  // 0: blank, which the tables do not mark (the tab is not in it)
};

const NamedClass named_classes[] = {
    {"alnum", _CTYPE_ALNUM_MASK}, {"alpha", _CTYPE_ALPHA_MASK}, {"blank", 0},
    {"cntrl", _CTYPE_CNTRL_MASK}, {"digit", _CTYPE_DIGIT},       {"graph", _CTYPE_GRAPH_MASK},
    {"lower", _CTYPE_LOWER},      {"print", _CTYPE_PRINT_MASK},  {"punct", _CTYPE_PUNCT},
    {"space", _CTYPE_SPACE_MASK}, {"upper", _CTYPE_UPPER},       {"xdigit", _CTYPE_XDIGIT},
};
const wctype_t named_class_count = sizeof named_classes / sizeof named_classes[0];

}  // namespace

extern "C" int iswalnum(wint_t wide) { return class_of(wide, _CTYPE_ALNUM_MASK); }
extern "C" int iswalpha(wint_t wide) { return class_of(wide, _CTYPE_ALPHA_MASK); }
extern "C" int iswblank(wint_t wide) { return is_blank(wide); }
extern "C" int iswcntrl(wint_t wide) { return class_of(wide, _CTYPE_CNTRL_MASK); }
extern "C" int iswdigit(wint_t wide) { return class_of(wide, _CTYPE_DIGIT); }
extern "C" int iswgraph(wint_t wide) { return class_of(wide, _CTYPE_GRAPH_MASK); }
extern "C" int iswlower(wint_t wide) { return class_of(wide, _CTYPE_LOWER); }
extern "C" int iswprint(wint_t wide) { return class_of(wide, _CTYPE_PRINT_MASK); }
extern "C" int iswpunct(wint_t wide) { return class_of(wide, _CTYPE_PUNCT); }
extern "C" int iswspace(wint_t wide) { return class_of(wide, _CTYPE_SPACE_MASK); }
extern "C" int iswupper(wint_t wide) { return class_of(wide, _CTYPE_UPPER); }
extern "C" int iswxdigit(wint_t wide) { return class_of(wide, _CTYPE_XDIGIT); }

extern "C" wint_t towlower(wint_t wide) { return wide < table_size ? __lower_map[wide] : wide; }
extern "C" wint_t towupper(wint_t wide) { return wide < table_size ? __upper_map[wide] : wide; }

extern "C" wctype_t wctype(const char *name) {
    for (wctype_t index = 0; index < named_class_count; index++)
        if (strcmp(name, named_classes[index].name) == 0) return index + 1;
    return 0;
}

// Class 0 (an unknown name) and numbers wctype never gave contain nothing.
extern "C" int iswctype(wint_t wide, wctype_t kind) {
    if (kind == 0 || kind > named_class_count) return 0;
    int mask = named_classes[kind - 1].mask;
    return mask == 0 ? is_blank(wide) : class_of(wide, mask);
}
