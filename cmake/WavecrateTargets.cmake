# Settings every target of the project shares: warnings, and Qt's string
# hygiene so that each literal's encoding is a decision at its call site.
function(wavecrate_defaults target)
    target_compile_features(${target} PUBLIC cxx_std_20)
    # MSVC first: clang-cl is Clang too, but takes MSVC's options.
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /utf-8 /permissive-)
        if(WAVECRATE_WERROR)
            target_compile_options(${target} PRIVATE /WX)
        endif()
    elseif(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual)
        if(WAVECRATE_WERROR)
            target_compile_options(${target} PRIVATE -Werror)
        endif()
    endif()
    # curl.h brings in windows.h, whose min and max macros break std::min
    # and std::max.
    if(WIN32)
        target_compile_definitions(${target} PRIVATE NOMINMAX WIN32_LEAN_AND_MEAN)
    endif()
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_FROM_ASCII
        QT_NO_CAST_TO_ASCII
        QT_NO_URL_CAST_FROM_STRING
        QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
        QT_NO_FOREACH)
endfunction()

# A GoogleTest executable of the headless core; never links QtWidgets.
function(wavecrate_core_test name)
    add_executable(${name} ${ARGN})
    wavecrate_defaults(${name})
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
    # Listed when ctest runs, not at build time: a build must not need the
    # test's run-time libraries (Qt's DLLs on Windows) to be findable.
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES LABELS core)
endfunction()

# A Qt Test executable that drives real widgets on the offscreen platform.
function(wavecrate_gui_test name)
    add_executable(${name} ${ARGN})
    wavecrate_defaults(${name})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE Qt6::Test)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        LABELS gui
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false")
endfunction()
