/* assert: a failed check reports to standard error and the debugger, and the
 * program goes on when the debugger lets it. */
#undef assert
#ifdef NDEBUG
#define assert(expression) ((void)0)
#else
#ifdef __cplusplus
extern "C"
#endif
void __assertion_failed(const char *expression, const char *file, int line);
#define assert(expression) \
    ((expression) ? (void)0 : __assertion_failed(#expression, __FILE__, __LINE__))
#endif
