#!/usr/bin/env bash
# Builds and runs the whole test suite and its checks:
# 1. every source formatted (clang-format);
# 2. a debug build with GCC (preset check: dev with precompiled headers and
#    line tables only, and the benchmarks), warnings as errors, and every
#    test (window tests on the offscreen platform), a short run of each
#    benchmark among them (label bench);
# 3. clang-tidy on the sources, without the precompiled headers, beside the
#    tests of 2;
# 4. a rebuild with clang of everything but the hand-run programs (preset
#    asan, precompiled headers), warnings as errors, under
#    AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer, every
#    test again, and beside them each fuzz target for a few seconds on its
#    seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --test --bench
jobs=$(nproc)
# The tests mostly wait on timers and sockets (one dev run: 50 CPU seconds in
# 437 s of wall time), so twice as many run side by side as there are cores.
test_jobs=$((2 * jobs))

bash scripts/lint.sh format

cmake --preset check >/dev/null
cmake --build --preset check -j "$jobs"
# clang-tidy is all processor and the tests mostly wait, so they run side by
# side; a failure of the tests is still told first.
ctest --preset check -j "$test_jobs" &
tests=$!
tidy=0
bash scripts/lint.sh tidy build/check || tidy=$?
wait "$tests" || { echo "test: the tests of build/check failed" >&2; exit 1; }
((tidy == 0)) || exit "$tidy"

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
# The fuzz targets run for a fixed time, on what the tests leave of the
# processors; a failure of the tests is still told first.
bash scripts/fuzz.sh 5 build/asan 1 >build/asan/fuzz.log 2>&1 &
fuzz=$!
fuzzed=0
ctest --preset asan -j "$test_jobs" || { wait "$fuzz" || true; exit 1; }
wait "$fuzz" || fuzzed=$?
cat build/asan/fuzz.log
exit "$fuzzed"
