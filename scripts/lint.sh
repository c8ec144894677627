#!/usr/bin/env bash
# The source checks of the test command.
#   bash scripts/lint.sh format   fails on a file that clang-format would change
#   bash scripts/lint.sh tidy     runs clang-tidy on every source of src/ with
#                                 the compile commands of build/dev; fails on a finding
#   bash scripts/lint.sh fix      formats every file in place
set -euo pipefail
cd "$(dirname "$0")/.."

sources() {
    git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp'
}

case "${1:-}" in
    format)
        sources | xargs clang-format --dry-run --Werror
        echo "format: every file is formatted"
        ;;
    fix)
        sources | xargs clang-format -i
        ;;
    tidy)
        [[ -f build/dev/compile_commands.json ]] || { echo "tidy: build the dev preset first" >&2; exit 1; }
        # Sources only: each header is checked through the sources that include it.
        git ls-files -- 'src/*.cpp' | xargs run-clang-tidy -quiet -p build/dev -j "$(nproc)" >build/dev/clang-tidy.log 2>&1 \
            || { grep -E "(warning|error):" build/dev/clang-tidy.log | sort -u >&2; echo "tidy: findings above" >&2; exit 1; }
        echo "tidy: no findings"
        ;;
    *)
        echo "usage: $0 format|tidy|fix" >&2
        exit 2
        ;;
esac
