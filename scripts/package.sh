#!/usr/bin/env bash
# Makes the Debian package of the release build (preset release, as
# scripts/run.sh builds it): build/packages/wavecrate_<version>_<arch>.deb.
# Install it with `apt install ./build/packages/wavecrate_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --package
cmake --preset release >/dev/null
cmake --build --preset release
cpack --preset deb
