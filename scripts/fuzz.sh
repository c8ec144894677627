#!/usr/bin/env bash
# Runs every libFuzzer target over its seed corpus for a while.
#   bash scripts/fuzz.sh [seconds per target] [build folder] [targets at a time]
# The test command runs it for a few seconds on the sanitizer build; a long
# hunt is, for example, `cmake --preset fuzz && cmake --build --preset fuzz &&
# bash scripts/fuzz.sh 600 build/fuzz`.
# New inputs go to a scratch folder, never into the repository. An input that
# makes a target fail is saved as build/fuzz-findings/<target>-crash-…; once
# the fault is mended, copy it into fuzz/corpus/<target without _fuzzer>/ so
# that every later run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-5}
build=${2:-build/asan}
parallel=${3:-$(nproc)}
findings=build/fuzz-findings
mkdir -p "$findings"

# Each target runs on one thread; by default one per processor at a time.
run_target() {
    local target=$1
    local binary="$build/fuzz/${target}_fuzzer"
    if [[ ! -x "$binary" ]]; then
        echo "fuzz: $binary is missing" >&2
        return 1
    fi
    local scratch
    scratch=$(mktemp -d)
    local dict=()
    [[ -f "fuzz/$target.dict" ]] && dict=(-dict="fuzz/$target.dict")
    if ! "$binary" "${dict[@]}" -max_total_time="$seconds" -print_final_stats=0 \
        -artifact_prefix="$findings/$target-" "$scratch" "fuzz/corpus/$target" >"$scratch.log" 2>&1; then
        tail -40 "$scratch.log" >&2
        rm -rf "$scratch" "$scratch.log"
        echo "fuzz: $target failed; the input is in $findings" >&2
        return 1
    fi
    echo "fuzz: $target for ${seconds}s: $(grep -E "^(Done|#[0-9]+ +DONE)" "$scratch.log" | tail -1)"
    rm -rf "$scratch" "$scratch.log"
}

failed=0
running=0
for target in json_parse file_name query_value track_address hls_playlist mp4_stream; do
    if ((running >= parallel)); then
        wait -n || failed=1
        running=$((running - 1))
    fi
    run_target "$target" &
    running=$((running + 1))
done
while ((running > 0)); do
    wait -n || failed=1
    running=$((running - 1))
done
exit "$failed"
