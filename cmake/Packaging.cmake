# The Debian package, made from the install rules by `cpack --preset deb`
# (or `cpack -G DEB` in a build folder). Its library dependencies come from
# dpkg-shlibdeps on the installed binary, so they follow whatever Qt, libcurl
# and OpenSSL the build linked.
if(NOT WAVECRATE_GUI)
    return()
endif()

set(WAVECRATE_PACKAGE_MAINTAINER "Nordvane <wavecrate@nordvane.com>" CACHE STRING
    "Name and e-mail address of whoever answers for the Debian package")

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
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beyond the linked libraries (libmpg123 and Qt Multimedia's PulseAudio
# output among them): HTTPS trusts the system's certificate authorities,
# which libcurl only recommends.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ca-certificates")
# Without it Qt runs through XWayland on a Wayland desktop.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
