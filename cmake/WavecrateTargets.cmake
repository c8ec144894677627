# The hardening Debian gives the binaries it builds (dpkg-buildflags with
# hardening=+all): stack protector, fortified libc calls, read-only
# relocations bound at start, a position-independent executable. On for the
# build that is packaged (preset release), off for the test builds, which it
# would only slow; _FORTIFY_SOURCE needs the optimiser, so never in Debug.
# Level 3 rather than Debian 12's 2: at level 2 only the calls whose buffer
# size is known at compile time are checked, and this program has none (its
# copies go into Qt's and the standard library's containers), so nothing
# would be; level 3 checks sizes known at run time too. A glibc older than
# 2.34 or a GCC older than 12 reads it as 2.
option(WAVECRATE_HARDENING "Build with the compiler's and linker's hardening (GCC and Clang)" OFF)
if(WAVECRATE_HARDENING AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT MSVC AND NOT WIN32)
    add_compile_options(-fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security)
    add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=3>)
    add_link_options(LINKER:-z,relro LINKER:-z,now)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    include(CheckPIESupported)
    check_pie_supported()
endif()

# Settings every target of the project shares: warnings, and Qt's string
# hygiene so that each literal's encoding is a decision at its call site.
function(wavecrate_defaults target)
    # Picked up by wavecrate_precompile_headers() at the end of the configure.
    set_property(GLOBAL APPEND PROPERTY WAVECRATE_TARGETS ${target})
    target_compile_features(${target} PUBLIC cxx_std_20)
    # MSVC first: clang-cl is Clang too, but takes MSVC's options.
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /utf-8 /permissive-)
        if(WAVECRATE_WERROR)
            target_compile_options(${target} PRIVATE /WX)
        endif()
    elseif(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual)
        # GCC before 13 also warns when a designated initializer leaves a
        # member to its default, which is what designating members is for.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
            target_compile_options(${target} PRIVATE -Wno-missing-field-initializers)
        endif()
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
# With SHARES n, ctest runs its functions as n tests (name_1 … name_n) that
# go side by side: a window test that mostly waits on its server then
# holds up a run for a share of its length.
function(wavecrate_gui_test name)
    cmake_parse_arguments(PARSE_ARGV 1 gui "" "SHARES" "")
    add_executable(${name} ${gui_UNPARSED_ARGUMENTS})
    wavecrate_defaults(${name})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE Qt6::Test)
    set(tests ${name})
    if(gui_SHARES GREATER 1)
        set(tests)
        foreach(share RANGE 1 ${gui_SHARES})
            add_test(NAME ${name}_${share}
                COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${name}> -DSHARE=${share} -DSHARES=${gui_SHARES}
                        -P "${PROJECT_SOURCE_DIR}/cmake/RunTestShare.cmake")
            list(APPEND tests ${name}_${share})
        endforeach()
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()
    # A window test runs for a minute where most core tests take a second:
    # started first, it no longer holds up the end of a parallel run. ctest
    # learns the costs from a run of its own, but a clean build has none.
    set_tests_properties(${tests} PROPERTIES
        LABELS gui
        COST 1000
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false")
endfunction()

# Precompiled headers: the Qt, standard and GoogleTest headers that nearly every
# file includes are parsed once per build instead of once per file. There is
# one header per layer, each built by a small target of its own and reused by
# every target of that layer, so the layers keep their own macros (a headless
# file never sees QT_WIDGETS_LIB). Called once, after every subdirectory: it
# sorts every target that called wavecrate_defaults() by what it links, so new
# libraries and tests are covered without a line of their own. A target opts
# out with the target property WAVECRATE_NO_PCH (the fuzz targets, whose
# sanitizer options differ from the header's). clang-tidy does not use them
# (scripts/lint.sh), so a file that leaves out an include it needs still fails
# there.
# Off by default: ccache caches no file built with one unless told to, and
# clang-tidy cannot read GCC's; the test command's builds (presets check and
# asan) turn it on.
option(WAVECRATE_PCH "Precompile the Qt, standard and GoogleTest headers (GCC and clang)" OFF)

set(WAVECRATE_PCH_CORE
    <algorithm> <array> <chrono> <functional> <memory> <optional> <stdexcept> <utility> <vector>
    <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList>
    <QLocale> <QObject> <QPointer> <QString> <QStringList> <QStringView> <QTimer> <QUrl> <QVariant>)
set(WAVECRATE_PCH_TEST ${WAVECRATE_PCH_CORE} <QTemporaryDir> <gtest/gtest.h>)
set(WAVECRATE_PCH_WIDGETS ${WAVECRATE_PCH_CORE}
    <QAction> <QApplication> <QColor> <QComboBox> <QDialog> <QFont> <QFontMetrics> <QHeaderView>
    <QImage> <QKeyEvent> <QLabel> <QLineEdit> <QMainWindow> <QMenu> <QPainter> <QPixmap>
    <QProgressBar> <QScreen> <QStyledItemDelegate> <QSystemTrayIcon> <QToolButton> <QTreeView>
    <QWidget>)

# Whether target's compilation sees dependency's usage requirements (its
# macros), through the libraries it links directly and their public ones.
function(_wavecrate_uses target dependency result)
    set(seen)
    get_target_property(queue ${target} LINK_LIBRARIES)
    set(found FALSE)
    while(queue)
        list(POP_FRONT queue item)
        if(NOT item OR item MATCHES "^\\$<LINK_ONLY:" OR item IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${item})
        if(item STREQUAL dependency)
            set(found TRUE)
            break()
        endif()
        if(TARGET ${item})
            get_target_property(aliased ${item} ALIASED_TARGET)
            if(aliased)
                list(APPEND queue ${aliased})
            endif()
            get_target_property(more ${item} INTERFACE_LINK_LIBRARIES)
            if(more)
                list(APPEND queue ${more})
            endif()
        endif()
    endwhile()
    set(${result} ${found} PARENT_SCOPE)
endfunction()

function(_wavecrate_pch_host name)
    set(source "${PROJECT_BINARY_DIR}/pch/${name}.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "// The host of the precompiled header ${name}.\n")
    add_library(${name} OBJECT "${source}")
    wavecrate_defaults(${name})
    set_target_properties(${name} PROPERTIES WAVECRATE_NO_PCH ON)
    target_precompile_headers(${name} PRIVATE ${ARGN})
endfunction()

function(wavecrate_precompile_headers)
    if(NOT WAVECRATE_PCH OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" OR MSVC)
        return()
    endif()
    get_property(targets GLOBAL PROPERTY WAVECRATE_TARGETS)

    _wavecrate_pch_host(wavecrate_pch_core ${WAVECRATE_PCH_CORE})
    target_link_libraries(wavecrate_pch_core PRIVATE Qt6::Core)
    if(TARGET GTest::gtest)
        _wavecrate_pch_host(wavecrate_pch_test ${WAVECRATE_PCH_TEST})
        target_link_libraries(wavecrate_pch_test PRIVATE Qt6::Core GTest::gtest)
    endif()
    if(TARGET Qt6::Widgets)
        _wavecrate_pch_host(wavecrate_pch_widgets ${WAVECRATE_PCH_WIDGETS})
        target_link_libraries(wavecrate_pch_widgets PRIVATE Qt6::Widgets)
    endif()

    foreach(target IN LISTS targets)
        get_target_property(skip ${target} WAVECRATE_NO_PCH)
        if(skip)
            continue()
        endif()
        _wavecrate_uses(${target} Qt6::Widgets widgets)
        _wavecrate_uses(${target} GTest::gtest gtest)
        if(widgets AND TARGET wavecrate_pch_widgets)
            target_precompile_headers(${target} REUSE_FROM wavecrate_pch_widgets)
        elseif(gtest AND TARGET wavecrate_pch_test)
            target_precompile_headers(${target} REUSE_FROM wavecrate_pch_test)
        else()
            target_precompile_headers(${target} REUSE_FROM wavecrate_pch_core)
        endif()
    endforeach()
endfunction()

# An interface target `name` for a library that vcpkg's port brings as the
# CMake package `package` (with the target `target`), and Debian's -dev
# package only as the pkg-config module `module`.
function(wavecrate_import_library name package target module)
    find_package(${package} CONFIG QUIET)
    add_library(${name} INTERFACE IMPORTED)
    if(TARGET ${target})
        target_link_libraries(${name} INTERFACE ${target})
    else()
        find_package(PkgConfig REQUIRED)
        pkg_check_modules(${name} REQUIRED IMPORTED_TARGET ${module})
        target_link_libraries(${name} INTERFACE PkgConfig::${name})
    endif()
endfunction()
