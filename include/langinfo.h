/* Facts of the single "C" locale, by item number. */
#ifndef _LANGINFO_H
#define _LANGINFO_H

typedef int nl_item;

#define CODESET     0 /* the name of the character encoding: "ASCII" */
#define RADIXCHAR   1 /* the decimal point: "." */
#define THOUSEP     2 /* the thousands separator: "" */
#define D_T_FMT     3 /* date and time, as strftime's %c */
#define D_FMT       4 /* date, as %x */
#define T_FMT       5 /* time, as %X */
#define T_FMT_AMPM  6 /* twelve-hour time, as %r */
#define AM_STR      7
#define PM_STR      8
#define DAY_1       9 /* DAY_1 … DAY_7: Sunday … Saturday */
#define DAY_2       10
#define DAY_3       11
#define DAY_4       12
#define DAY_5       13
#define DAY_6       14
#define DAY_7       15
#define ABDAY_1     16 /* ABDAY_1 … ABDAY_7: Sun … Sat */
#define ABDAY_2     17
#define ABDAY_3     18
#define ABDAY_4     19
#define ABDAY_5     20
#define ABDAY_6     21
#define ABDAY_7     22
#define MON_1       23 /* MON_1 … MON_12: January … December */
#define MON_2       24
#define MON_3       25
#define MON_4       26
#define MON_5       27
#define MON_6       28
#define MON_7       29
#define MON_8       30
#define MON_9       31
#define MON_10      32
#define MON_11      33
#define MON_12      34
#define ABMON_1     35 /* ABMON_1 … ABMON_12: Jan … Dec */
#define ABMON_2     36
#define ABMON_3     37
#define ABMON_4     38
#define ABMON_5     39
#define ABMON_6     40
#define ABMON_7     41
#define ABMON_8     42
#define ABMON_9     43
#define ABMON_10    44
#define ABMON_11    45
#define ABMON_12    46
#define YESEXPR     47 /* answers read as yes: "^[yY]" */
#define NOEXPR      48 /* answers read as no: "^[nN]" */
#define CRNCYSTR    49 /* the currency symbol: "" */
#define ERA         50 /* the locale has no eras or other digits: "" */
#define ERA_D_FMT   51
#define ERA_D_T_FMT 52
#define ERA_T_FMT   53
#define ALT_DIGITS  54

#ifdef __cplusplus
extern "C" {
#endif

/* An item the locale does not define gives the empty text. */
char *nl_langinfo(nl_item item);

#ifdef __cplusplus
}
#endif

#endif
