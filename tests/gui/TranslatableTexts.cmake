# Runs lupdate over the sources and checks that texts from each layer
# (command table, forms, models, the settings store, window messages, the
# format library's duration and size units) are among those it extracts.
execute_process(COMMAND "${LUPDATE}" "${SOURCES}" -extensions cpp,h,ui -no-obsolete -locations none -ts "${OUTPUT}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "lupdate failed: ${result}")
endif()
file(READ "${OUTPUT}" extracted)
foreach(text
        "<source>&amp;Find Tracks</source>"
        "<source>Download Folder:</source>"
        "<source>&amp;Remember window position</source>"
        "<source>KB</source>"
        "<source>Error!</source>"
        "<source>Title:</source>"
        "<source>Invalid data type for &apos;%1&apos;</source>"
        "<source>There are running downloads. Are you sure you want to exit?</source>"
        "<source>%ndays</source>"
        "<source>A new language takes effect when Wavecrate starts again.</source>")
    string(FIND "${extracted}" "${text}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "lupdate did not extract ${text}")
    endif()
endforeach()
