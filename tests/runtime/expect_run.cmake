# Runs one test program and checks how it ended, for behaviour that only
# shows after main: the order of what image routines and exit handlers do,
# exit statuses, death by a signal.
#
#   cmake -DPROGRAM=path [-DMODE=word] [-DEMULATOR=command] -DSTATUS=n|SIGABRT|SIGSEGV
#         [-DTRACE=line|line|...] [-DRUNS=n] -P expect_run.cmake
#
# The program's trace lines (those starting with "> ") must be exactly TRACE,
# in order; it must end with exit status STATUS (or be killed by SIGABRT or
# SIGSEGV);
# and a harness closing line it printed must report no failure. Core dumps
# are switched off so a killed program leaves nothing behind. With RUNS, the
# program is run that many times (for races that show only in some runs) and
# every run must end as expected.
cmake_minimum_required(VERSION 3.20)

separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
if(NOT RUNS)
    set(RUNS 1)
endif()

foreach(run RANGE 1 ${RUNS})
    execute_process(
        COMMAND sh -c "ulimit -c 0; exec \"$@\"" run ${emulator} ${PROGRAM} ${MODE}
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE errors)
    message("${output}")

    set(problems "")

    if(STATUS STREQUAL "SIGABRT")
        # How CMake reports a child killed by SIGABRT.
        if(NOT result STREQUAL "Subprocess aborted")
            string(APPEND problems "expected death by SIGABRT, got: ${result}\n")
        endif()
    elseif(STATUS STREQUAL "SIGSEGV")
        if(NOT result STREQUAL "Segmentation fault")
            string(APPEND problems "expected death by SIGSEGV, got: ${result}\n")
        endif()
    elseif(NOT result STREQUAL "${STATUS}")
        string(APPEND problems "expected exit status ${STATUS}, got: ${result}\n")
    endif()

    string(REGEX MATCHALL "(^|\n)> [^\n]*" matches "${output}")
    set(trace "")
    foreach(match IN LISTS matches)
        string(REGEX REPLACE "^\n?> " "" line "${match}")
        list(APPEND trace "${line}")
    endforeach()
    string(REPLACE "|" ";" expected "${TRACE}")
    if(NOT trace STREQUAL expected)
        list(JOIN expected "\n  " expected_text)
        list(JOIN trace "\n  " trace_text)
        string(APPEND problems "expected trace:\n  ${expected_text}\ngot:\n  ${trace_text}\n")
    endif()

    if(output MATCHES "(^|\n)[0-9]+ passed, [1-9][0-9]* failed")
        string(APPEND problems "the program's own checks failed\n")
    endif()

    if(problems)
        message(FATAL_ERROR "${PROGRAM} ${MODE} (run ${run} of ${RUNS}):\n${problems}standard error:\n${errors}")
    endif()
endforeach()
