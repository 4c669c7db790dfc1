# Runs a test program with a pseudo-terminal as its standard input and
# output (made by the host's `script`), and checks its exit status, its
# harness closing line, and the marker lines it prints: "raw[...]" written
# with output processing off (a bare newline inside) and "cooked[...]"
# after the modes were restored (the newline became carriage return and
# newline).
#
#   cmake -DPROGRAM=path [-DEMULATOR=command] -P pseudo_terminal.cmake
cmake_minimum_required(VERSION 3.20)

find_program(SCRIPT script)
if(NOT SCRIPT)
    message(FATAL_ERROR "the host's `script` (util-linux) is needed to make a pseudo-terminal")
endif()
# The output goes through a file: captured directly, carriage returns
# before newlines would be dropped.
get_filename_component(name ${PROGRAM} NAME)
set(output_file ${CMAKE_CURRENT_BINARY_DIR}/${name}.output)
execute_process(
    COMMAND ${SCRIPT} -qec "${EMULATOR} ${PROGRAM}" /dev/null
    INPUT_FILE /dev/null
    OUTPUT_FILE ${output_file}
    RESULT_VARIABLE result
    ERROR_VARIABLE errors)
file(READ ${output_file} output)
file(READ ${output_file} output_hex HEX)
message("${output}${errors}")

set(problems "")
if(NOT result STREQUAL "0")
    string(APPEND problems "exit status ${result}\n")
endif()
if(NOT output MATCHES "(^|\n)[0-9]+ passed, 0 failed")
    string(APPEND problems "no closing line without failures\n")
endif()
# Compared as hexadecimal bytes, since reading text drops carriage returns:
# raw[a\nb] and cooked[a\r\nb].
if(NOT output_hex MATCHES "7261775b610a625d")
    string(APPEND problems "raw mode did not switch output processing off\n")
endif()
if(NOT output_hex MATCHES "636f6f6b65645b610d0a625d")
    string(APPEND problems "restored modes did not switch output processing on again\n")
endif()
if(problems)
    message(FATAL_ERROR "${problems}")
endif()
