#!/usr/bin/env bash
# Builds and runs the whole test suite and its checks:
# 1. every source formatted (clang-format);
# 2. a build with clang of everything but the hand-run programs (preset
#    asan, precompiled headers, the benchmarks too), warnings as errors,
#    under AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer;
# 3. every test on that build (window tests on the offscreen platform), a
#    short run of each benchmark among them (label bench), and beside them
#    clang-tidy on the sources, without the precompiled headers, and each
#    fuzz target for a few seconds on its seed corpus;
# 4. the Debian package as a distribution takes it (scripts/package-test.sh):
#    the release build's package, lintian, hardening-check, and an install
#    into a clean Debian 12 root where the program keeps its list across
#    two starts.
# The tests run once, on the sanitizer build: a second run on a GCC build
# would double the time for what the sanitizers already see. The dev preset
# (GCC) is the one developers build with, and scripts/run.sh builds with it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --test --bench
jobs=$(nproc)
# The tests mostly wait on timers and sockets, so twice as many run side by
# side as there are cores.
test_jobs=$((2 * jobs))

bash scripts/lint.sh format

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"

# clang-tidy and the fuzz targets are all processor and the tests mostly
# wait, so they run side by side; a failure of the tests is still told first.
ctest --preset asan -j "$test_jobs" &
tests=$!
bash scripts/fuzz.sh 5 build/asan 1 >build/asan/fuzz.log 2>&1 &
fuzz=$!
tidy=0
bash scripts/lint.sh tidy build/asan || tidy=$?
if ! wait "$tests"; then
    wait "$fuzz" || true
    echo "test: the tests of build/asan failed" >&2
    exit 1
fi
fuzzed=0
wait "$fuzz" || fuzzed=$?
cat build/asan/fuzz.log
((tidy == 0)) || exit "$tidy"
((fuzzed == 0)) || exit "$fuzzed"

# The package's test makes a chroot and starts the program in a mount and
# network namespace of its own; a container that allows neither cannot run
# it, and says so instead of failing every other check with it.
if ((EUID != 0)); then
    echo "test: the package test is left out: it needs root" >&2
elif ! unshare --mount --net --fork true 2>/dev/null; then
    echo "test: the package test is left out: this machine makes no mount and network namespace" >&2
else
    bash scripts/package-test.sh
fi
