# The packages made from the install rules: on Linux the Debian package
# (`cpack --preset deb`, or `cpack -G DEB` in a build folder), on Windows an
# NSIS installer (`cpack -G NSIS`).
if(NOT WAVECRATE_GUI)
    return()
endif()

set(WAVECRATE_PACKAGE_MAINTAINER "Nordvane <wavecrate@nordvane.com>" CACHE STRING
    "Name and e-mail address of whoever answers for the package")

set(CPACK_PACKAGE_NAME wavecrate)
set(CPACK_PACKAGE_VENDOR Nordvane)
# All four parts: CPack would otherwise drop the fourth.
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${WAVECRATE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${WAVECRATE_WEBSITE_URL}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find SoundCloud tracks and save them as MP3 files")
set(CPACK_PACKAGE_DESCRIPTION
    "Wavecrate is a desktop program for people who keep their music as files.
It finds tracks in the public catalogue of the SoundCloud streaming service
and saves their MP3 audio into a folder of yours.

It has one search box for an artist, a band or a title, or for a pasted track
address; a results list with the selected track's artwork; and a download
queue that fetches one file at a time, with each row's status and progress,
an optional bandwidth limit and a tray icon.")
# Values reach CPack as written here: a Windows path keeps its backslashes.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)

# The Debian package. Its library dependencies come from dpkg-shlibdeps on
# the installed binary, so they follow whatever Qt, libcurl and OpenSSL the
# build linked; Depends adds what the program loads by itself, which
# dpkg-shlibdeps cannot see.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The download list's store opens through Qt SQL's SQLite driver, a plugin;
# Qt's X11 platform opens libXcursor for the desktop's cursor theme and size
# when it is there; HTTPS trusts the system's certificate authorities, which
# libcurl only recommends. The rest that Qt loads as plugins (the X11
# platform itself, the JPEG, GIF and ICO readers of the artwork, the compose
# input method) comes with libqt6gui6, and the sound output is PulseAudio's
# client library, which Qt Multimedia links. scripts/package-test.sh installs
# the package into a clean Debian 12 root without its recommendations.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libxcursor1, ca-certificates")
# Without qt6-wayland Qt runs through XWayland on a Wayland desktop; "Open
# File" and the Help menu's pages go through xdg-open; Qt's own dialog texts
# in the user's language come with qt6-translations-l10n.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, xdg-utils, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

if(WIN32)
    set(CPACK_GENERATOR NSIS)
    set(CPACK_PACKAGE_INSTALL_DIRECTORY Wavecrate)
    set(CPACK_NSIS_PACKAGE_NAME Wavecrate)
    set(CPACK_NSIS_DISPLAY_NAME Wavecrate)
    set(CPACK_NSIS_PUBLISHER Nordvane)
    set(CPACK_NSIS_URL_INFO_ABOUT "${WAVECRATE_WEBSITE_URL}")
    set(CPACK_NSIS_CONTACT "${WAVECRATE_PACKAGE_MAINTAINER}")
    file(TO_NATIVE_PATH "${WAVECRATE_ICO}" ico)
    set(CPACK_NSIS_MUI_ICON "${ico}")
    set(CPACK_NSIS_MUI_UNIICON "${ico}")
    # The icon of the entry under "Installed apps": the program's own.
    set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\wavecrate.exe")
    # A Start menu entry "Wavecrate" for bin\wavecrate.exe, offered to start
    # at the end of the installation.
    set(CPACK_NSIS_EXECUTABLES_DIRECTORY bin)
    set(CPACK_PACKAGE_EXECUTABLES wavecrate Wavecrate)
    set(CPACK_NSIS_MUI_FINISHPAGE_RUN wavecrate.exe)
    # A new version replaces the old one instead of installing beside it.
    set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
endif()

include(CPack)
