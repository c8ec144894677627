#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Wavecrate
# need. Asks apt only for what is missing, so a second run costs nothing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-l10n-tools qt6-tools-dev
    libcurl4-openssl-dev libssl-dev openssl ca-certificates
    libgtest-dev libcpp-httplib-dev
    fonts-dejavu-core
)
for group in "$@"; do
    case "$group" in
        --run) packages+=(xvfb xauth) ;;
        --bench) packages+=(libbenchmark-dev nlohmann-json3-dev curl) ;;
        --fuzz) packages+=(clang libclang-rt-14-dev) ;;
        # The checks of the test command: clang for the sanitizer and fuzz
        # build, its formatter and its static checks.
        --test) packages+=(clang libclang-rt-14-dev clang-format clang-tidy) ;;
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
