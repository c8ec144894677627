cmake_minimum_required(VERSION 3.25)
# Fails unless every option that `PROGRAM --help` prints is named in the
# manual page MANPAGE, so that the two cannot drift apart as options are
# added. The page may name more: the toolkit's options, say.
execute_process(COMMAND "${PROGRAM}" --help
    RESULT_VARIABLE code OUTPUT_VARIABLE usage ERROR_VARIABLE errors)
if(NOT code STREQUAL "0")
    message(FATAL_ERROR "${PROGRAM} --help ended with ${code}\n${usage}${errors}")
endif()

# An option begins a word: "-v," and "[--help" are options, "built-in" is not.
# The brackets go first, as a "[" would hold a CMake list together.
string(REGEX REPLACE "[][|,()]" " " words "${usage}")
string(REGEX MATCHALL "(^|[ \t\n])--?[A-Za-z][A-Za-z0-9-]*" found "${words}")
set(options)
foreach(match IN LISTS found)
    string(REGEX MATCH "-.*" option "${match}")
    list(APPEND options "${option}")
endforeach()
list(REMOVE_DUPLICATES options)
if(NOT "--help" IN_LIST options OR NOT "--version" IN_LIST options)
    message(FATAL_ERROR "found no options in the usage text (${options}):\n${usage}")
endif()

# The page's source, with its escaped hyphens and font changes made plain.
file(READ "${MANPAGE}" page)
string(REPLACE "\\-" "-" page "${page}")
string(REGEX REPLACE "\\\\f[BIRP]" "" page "${page}")
set(missing)
foreach(option IN LISTS options)
    if(NOT page MATCHES "(^|[^A-Za-z0-9-])${option}([^A-Za-z0-9-]|$)")
        list(APPEND missing "${option}")
    endif()
endforeach()
if(missing)
    list(JOIN missing ", " missing)
    message(FATAL_ERROR "wavecrate --help names options that the manual page does not: ${missing}")
endif()
