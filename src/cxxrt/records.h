/* Writing unwind records of the library's assembly functions. The library
 * is position-independent, so its records live in its data: the offset from
 * a function to its action area, and the table's offsets from each function
 * to its record, are written once at start-up (library_tables.cpp), from the
 * list at the end of library_tables.S. Call-site deltas are one byte each
 * (sites of one function lie within 127 bytes of each other). */
#ifndef CXXRT_RECORDS_H
#define CXXRT_RECORDS_H

#define RECORD_NO_CALL_SITES 0x01
#define RECORD_SAVES_EBX 0x08
#define RECORD_SAVES_ESI 0x40
#define RECORD_SAVES_EDI 0x80
#define RECORD_NOT_DESCRIBED 0x02	/* a bit records never set: no record */
#define LAST_ACTION 0x8000

#define KIND_DESTROY_PARTIAL_ARRAY 6
#define KIND_CATCH 16
#define KIND_INSIDE_CATCH 17
#define KIND_NO_EXCEPTION_PASSES 18
#define KIND_SPECIFICATION 19

#define LOCATION_EBX 0x80000003
#define LOCATION_ESI 0x80000006
#define LOCATION_EDI 0x80000007

/* The record's head: flags, the action-area offset (written at start-up),
 * the number of call sites. */
#define RECORD_WITH_CALL_SITES(flags, count) \
	.byte flags; \
	.long 0; \
	.short count

/* One call site: the return address's distance from the previous site (or
 * from the function's start), the offset of its first action in the area. */
#define CALL_SITE(previous, return_address, first_action, action_area) \
	.byte return_address - previous; \
	.short first_action - action_area

/* An entry of the library's own function list: start, record, action area
 * (0 when the record has no call sites). */
#define LIBRARY_FUNCTION(start, record, action_area) \
	.long start, record, action_area

#endif
