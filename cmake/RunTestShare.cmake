# Runs one share of a Qt Test program's functions, so that a long window test
# runs as several processes side by side: the program lists its functions
# (-functions), and share SHARE of SHARES runs every SHARES-th of them, from
# the SHARE-th on.
#   cmake -DPROGRAM=… -DSHARE=1 -DSHARES=4 -P RunTestShare.cmake
execute_process(COMMAND "${PROGRAM}" -functions OUTPUT_VARIABLE listed RESULT_VARIABLE listing)
if(NOT listing EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} -functions failed: ${listing}")
endif()
string(REGEX MATCHALL "[A-Za-z_][A-Za-z_0-9]*\\(\\)" functions "${listed}")
set(chosen)
set(index 0)
foreach(function IN LISTS functions)
    math(EXPR place "${index} % ${SHARES} + 1")
    if(place EQUAL SHARE)
        string(REPLACE "()" "" name "${function}")
        list(APPEND chosen "${name}")
    endif()
    math(EXPR index "${index} + 1")
endforeach()
if(NOT chosen)
    message(STATUS "No function falls to share ${SHARE} of ${SHARES}.")
    return()
endif()
execute_process(COMMAND "${PROGRAM}" ${chosen} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${chosen}: ${status}")
endif()
