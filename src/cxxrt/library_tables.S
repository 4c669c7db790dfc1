/* The library's own exception table: the region of framed functions (one
 * entry, since each of them saved EBX alone and has no call site), every
 * assembly function that catches or cleans up, and the end of the region. */
#include "cxxrt/records.h"

	.section .text.sorted.cxxrt_0_begin, "ax", @progbits
	/* Aligned as the functions that follow are, so that the region starts
	 * with the first of them and not with padding. */
	.p2align 4
	.globl __eh_framed_region
	.hidden __eh_framed_region
__eh_framed_region:

	.section .text.sorted.cxxrt_9_end, "ax", @progbits
	.globl __eh_described_code_end
	.hidden __eh_described_code_end
__eh_described_code_end:
	hlt

	.data
__eh_framed_record:
	.byte RECORD_NO_CALL_SITES | RECORD_SAVES_EBX
__eh_end_record:
	.byte RECORD_NOT_DESCRIBED	/* the library's other code has no record */

	.section .data.rel.ro, "aw", @progbits
	.p2align 2
	.globl __eh_library_functions, __eh_library_function_count
	.hidden __eh_library_functions, __eh_library_function_count
__eh_library_functions:
	LIBRARY_FUNCTION(__eh_framed_region, __eh_framed_record, 0)
	LIBRARY_FUNCTION(__eh_call_destructor, __eh_call_destructor_record, __eh_call_destructor_actions)
	LIBRARY_FUNCTION(__eh_call_function, __eh_call_function_record, __eh_call_function_actions)
	LIBRARY_FUNCTION(__unexpected, __unexpected_record, __unexpected_actions)
	LIBRARY_FUNCTION(__construct_new_array, __construct_new_array_record, __construct_new_array_actions)
	LIBRARY_FUNCTION(__construct_array, __construct_array_record, __construct_array_actions)
	LIBRARY_FUNCTION(_ZnwjRK9nothrow_t, __new_nothrow_record, __new_nothrow_actions)
	LIBRARY_FUNCTION(__default_new_handler, __default_new_handler_record, __default_new_handler_actions)
	LIBRARY_FUNCTION(__eh_described_code_end, __eh_end_record, 0)
__eh_library_function_count:
	.long (__eh_library_function_count - __eh_library_functions) / 12

	.section .note.GNU-stack, "", @progbits
