#!/usr/bin/env bash
# The source checks of the test command.
#   bash scripts/lint.sh format   fails on a file that clang-format would change
#   bash scripts/lint.sh tidy [build folder]
#                                 runs clang-tidy on every source of src/ with the
#                                 compile commands of that build (build/dev unless
#                                 given); fails on a finding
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
        build=${2:-build/dev}
        [[ -f $build/compile_commands.json ]] || { echo "tidy: build $build first" >&2; exit 1; }
        # The build's commands without its precompiled header: clang-tidy reads
        # neither GCC's nor an older clang's, and each file must compile with
        # only what it includes itself.
        mkdir -p "$build/tidy"
        python3 - "$build/compile_commands.json" "$build/tidy/compile_commands.json" <<'PY'
import json, re, sys
commands = json.load(open(sys.argv[1]))
for c in commands:
    c["command"] = re.sub(r" -Winvalid-pch| -include \S*cmake_pch\.hxx"
                          r"| -Xclang -include-pch -Xclang \S+| -Xclang -include -Xclang \S*cmake_pch\.hxx",
                          "", c["command"])
json.dump(commands, open(sys.argv[2], "w"), indent=1)
PY
        # Sources only: each header is checked through the sources that include it.
        # Deprecations are the compilers' to report (GCC's build fails on them);
        # clang-tidy would also report those of libstdc++ inside itself.
        git ls-files -- 'src/*.cpp' | xargs run-clang-tidy-22 -quiet -clang-tidy-binary clang-tidy-22 \
            -extra-arg=-Wno-deprecated-declarations -extra-arg=-Wno-missing-designated-field-initializers -p "$build/tidy" -j "$(nproc)" >"$build/clang-tidy.log" 2>&1 \
            || { grep -E "(warning|error):" "$build/clang-tidy.log" | sort -u >&2; echo "tidy: findings above" >&2; exit 1; }
        echo "tidy: no findings"
        ;;
    *)
        echo "usage: $0 format|tidy|fix" >&2
        exit 2
        ;;
esac
