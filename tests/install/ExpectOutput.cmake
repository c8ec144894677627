# Runs PROGRAM with the ;-list ARGUMENTS and fails unless it exits with 0 and
# its standard output matches the regular expression EXPECT.
execute_process(COMMAND "${PROGRAM}" ${ARGUMENTS}
    RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code STREQUAL "0")
    message(FATAL_ERROR "${PROGRAM} ${ARGUMENTS} ended with ${code}\n${output}${errors}")
endif()
if(NOT output MATCHES "${EXPECT}")
    message(FATAL_ERROR "${PROGRAM} ${ARGUMENTS} wrote\n${output}\nwhich does not match\n${EXPECT}")
endif()
