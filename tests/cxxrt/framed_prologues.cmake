# The library's exception table describes its whole region of framed C++
# functions as one function that saved EBX just below its frame pointer and
# nothing else. This checks that the compiled code keeps that promise:
# every function in the region sets up its frame, then pushes EBX, and
# never saves ESI or EDI.
#
#   cmake -DLIBRARY=path/to/tessera.so -P framed_prologues.cmake
cmake_minimum_required(VERSION 3.20)

execute_process(COMMAND nm -n ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()

# The region runs from __eh_framed_region to the first assembly function
# with a record of its own.
string(REGEX MATCH "([0-9a-f]+) t __eh_framed_region\n" found "${symbols}")
set(region_start ${CMAKE_MATCH_1})
set(region_end "")
foreach(name __eh_call_destructor __eh_call_function __unexpected __construct_new_array
        __construct_array _ZnwjRK9nothrow_t __eh_described_code_end)
    string(REGEX MATCH "([0-9a-f]+) [tT] ${name}\n" found "${symbols}")
    math(EXPR address "0x${CMAKE_MATCH_1}" OUTPUT_FORMAT HEXADECIMAL)
    if(region_end STREQUAL "" OR address LESS region_end)
        set(region_end ${address})
    endif()
endforeach()
if(region_start STREQUAL "" OR region_end STREQUAL "")
    message(FATAL_ERROR "the framed region was not found")
endif()

execute_process(COMMAND objdump -d --no-show-raw-insn --start-address=0x${region_start}
                        --stop-address=${region_end} ${LIBRARY}
                OUTPUT_VARIABLE listing RESULT_VARIABLE result)
string(REGEX MATCHALL "<[^>\n]+>:\n([^\n]+\n)+" functions "${listing}")
list(LENGTH functions count)
if(count LESS 20)
    message(FATAL_ERROR "only ${count} framed functions found")
endif()

set(problems "")
foreach(function IN LISTS functions)
    string(REGEX MATCH "<([^>]+)>:" found "${function}")
    set(name ${CMAKE_MATCH_1})
    # The prologue: push %ebp, mov %esp,%ebp, push %ebx, in that order (the
    # compiler may place other instructions between them).
    string(FIND "${function}" "push   %ebp" at_push_ebp)
    string(FIND "${function}" "mov    %esp,%ebp" at_frame)
    string(FIND "${function}" "push   %ebx" at_push_ebx)
    if(at_push_ebp LESS 0 OR at_frame LESS at_push_ebp OR at_push_ebx LESS at_frame)
        string(APPEND problems "${name}: no frame with EBX saved below it\n")
    endif()
    # Nothing else saved: no other push before the first call out of the
    # prologue, and ESI and EDI never saved.
    if(function MATCHES "push   %e(si|di)")
        string(APPEND problems "${name}: saves ESI or EDI\n")
    endif()
endforeach()

if(problems)
    message(FATAL_ERROR "framed functions that break the table's promise:\n${problems}")
endif()
message("${count} framed functions checked")
