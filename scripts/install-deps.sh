#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Wavecrate
# need. Asks apt only for what is missing, so a second run costs nothing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-l10n-tools qt6-tools-dev
    # The download list's store: Qt SQL comes with qt6-base-dev, its SQLite
    # driver in a package of its own.
    libqt6sql6-sqlite
    libcurl4-openssl-dev libssl-dev openssl ca-certificates zlib1g-dev
    # The proxy's password lives in the system's keyring.
    qtkeychain-qt6-dev
    libtag1-dev
    # Listening to a result: libmpg123 decodes, Qt Multimedia's sound output
    # plays (PulseAudio, which PipeWire serves as well).
    qt6-multimedia-dev libmpg123-dev
    # The service's AAC: libavcodec decodes it (to play, and to make an MP3
    # of it with LAME); the tests' catalogue makes its AAC streams with
    # libavcodec and libavformat, and the tests read saved files back with
    # libavformat.
    libavcodec-dev libavformat-dev libavutil-dev libmp3lame-dev
    libgtest-dev libcpp-httplib-dev
    fonts-dejavu-core
)
for group in "$@"; do
    case "$group" in
        --run) packages+=(xvfb xauth) ;;
        --bench) packages+=(libbenchmark-dev nlohmann-json3-dev rapidjson-dev curl) ;;
        --fuzz) packages+=(clang libclang-rt-14-dev) ;;
        # The checks of the test command: clang for the sanitizer and fuzz
        # build, its formatter and its static checks; Qt's SVG renderer and the
        # freedesktop validators for the tests of what a desktop installs; a
        # sound server with a null sink, its recorder, and the tools that make
        # the tones for the listening tests, and a session bus of their own for
        # the player's MPRIS object; a virtual X server and a window manager
        # that draws frames, for the window's place on a screen; a keyring
        # (gnome-keyring's Secret Service) for the proxy's password. The static
        # checks come from the newest clang-tidy Debian 12 carries: it skips the
        # system headers that older ones walk for every file, which halves their
        # time. Both builds link with lld: four times as fast as the default
        # linker on the sanitizer build's test programs.
        --test) packages+=(clang libclang-rt-14-dev clang-format clang-tidy-22 lld qt6-svg-dev appstream desktop-file-utils
                           pulseaudio pulseaudio-utils sox lame dbus-daemon dbus-bin xvfb x11-utils openbox
                           gnome-keyring libsecret-1-0) ;;
        # The Debian package: dpkg-shlibdeps finds its dependencies, file
        # tells it which files are programs.
        --package) packages+=(dpkg-dev file) ;;
        # The package's own test (scripts/package-test.sh): Debian's checkers
        # (hardening-check is in devscripts), a clean Debian root to install
        # it into, an X server for the program there and a look into its
        # store.
        --package-test) packages+=(lintian devscripts debootstrap xvfb sqlite3) ;;
        # The README's picture of the window: a virtual X server, keys and
        # clicks for it, a screen grab, and a loopback of its own.
        --screenshot) packages+=(xvfb xauth xdotool imagemagick iproute2) ;;
        *) echo "install-deps: unknown group $group" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
