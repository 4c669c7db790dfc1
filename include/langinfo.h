/* Facts of the single "C" locale, by item number. */
#ifndef _LANGINFO_H
#define _LANGINFO_H

typedef int nl_item;

#define CODESET   0 /* the name of the character encoding: "ASCII" */
#define RADIXCHAR 1 /* the decimal point: "." */
#define THOUSEP   2 /* the thousands separator: "" */

#ifdef __cplusplus
extern "C" {
#endif

/* An item the locale does not define gives the empty text. */
char *nl_langinfo(nl_item item);

#ifdef __cplusplus
}
#endif

#endif
