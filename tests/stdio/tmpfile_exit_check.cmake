# Runs tmpfile_exit_program and checks that the temporary files it printed
# ("temporary: NAME") are gone once it has ended.
#
#   cmake -DPROGRAM=path [-DMODE=word] [-DEMULATOR=command] [-DTRACE=line|...]
#         -P tmpfile_exit_check.cmake
cmake_minimum_required(VERSION 3.20)

separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
execute_process(
    COMMAND ${emulator} ${PROGRAM} ${MODE}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)
message("${output}")

set(problems "")
if(NOT result STREQUAL "0")
    string(APPEND problems "expected exit status 0, got: ${result}\n")
endif()
if(NOT output MATCHES "(^|\n)[0-9]+ passed, 0 failed")
    string(APPEND problems "the program's own checks failed or did not finish\n")
endif()

string(REGEX MATCHALL "temporary: [^\n]*" lines "${output}")
list(LENGTH lines count)
if(count EQUAL 0)
    string(APPEND problems "the program printed no temporary file\n")
endif()
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^temporary: " "" name "${line}")
    if(NOT name MATCHES "^/tmp/temp[0-9A-F]+$")
        string(APPEND problems "not a temporary name: '${name}'\n")
    elseif(EXISTS "${name}")
        string(APPEND problems "left behind: ${name}\n")
        file(REMOVE "${name}")
    endif()
endforeach()

string(REGEX MATCHALL "(^|\n)> [^\n]*" matches "${output}")
set(trace "")
foreach(match IN LISTS matches)
    string(REGEX REPLACE "^\n?> " "" line "${match}")
    list(APPEND trace "${line}")
endforeach()
string(REPLACE "|" ";" expected "${TRACE}")
if(NOT trace STREQUAL expected)
    string(APPEND problems "expected trace '${TRACE}', got '${trace}'\n")
endif()

if(problems)
    message(FATAL_ERROR "${PROGRAM} ${MODE}:\n${problems}standard error:\n${errors}")
endif()
