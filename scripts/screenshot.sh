#!/usr/bin/env bash
# Takes the README's picture of the main window (docs/main-window.png, or the
# file given) from the real program: wavecrate_local against the tests' local
# catalogue (see HACKING.md), under a virtual X server, after a search for
# "local" with four of its tracks in the download queue: two finished, one
# arriving and one waiting.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/main-window.png}")
window=

if [[ -z "${WAVECRATE_SCREENSHOT_NETWORK:-}" ]]; then
    bash scripts/install-deps.sh --screenshot
    cmake --preset dev >/dev/null
    cmake --build --preset dev --target wavecrate_local_catalogue wavecrate_local
    # The rest runs in a network of its own, with nothing but a loopback:
    # the local catalogue's fixed port stays free there even while a
    # hand-run one listens on it, and nothing can reach beyond the machine.
    # Its own mounts let it give the program a home at a plain path.
    exec env WAVECRATE_SCREENSHOT_NETWORK=1 unshare --net --mount --map-root-user bash scripts/screenshot.sh "$out"
fi
ip link set lo up

work=$(mktemp -d /tmp/wavecrate-screenshot.XXXXXX)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Waits up to $1 seconds for the command that follows to succeed.
wait_for() {
    local seconds=$1 i
    shift
    for ((i = 0; i < seconds * 10; ++i)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
fail() {
    echo "screenshot: $*" >&2
    if [[ -n "${window:-}" ]] && import -window "$window" "${out%.png}.failed.png" 2>/dev/null; then
        echo "screenshot: the window as it was is in ${out%.png}.failed.png" >&2
    fi
    exit 1
}

build/dev/tests/support/wavecrate_local_catalogue >"$work/catalogue.log" 2>&1 &
pids+=($!)
wait_for 10 grep -q "^Serving" "$work/catalogue.log" || fail "the local catalogue did not start: $(cat "$work/catalogue.log")"

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for 10 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"

# A home, settings and user name of its own: the program starts with its
# defaults, saves into $HOME/Downloads, and does not hand over to a copy
# that the user may have running. The home is /home/user on an empty /home
# seen only here, unless that would hide this working tree.
home="$work/home"
if [[ "$PWD" != /home/* ]] && mount -t tmpfs tmpfs /home 2>/dev/null; then
    home=/home/user
fi
downloads="$home/Downloads"
mkdir -p "$downloads" "$work/config"
env -u QT_QPA_PLATFORM HOME="$home" XDG_CONFIG_HOME="$work/config" USER=wavecrate-screenshot \
    build/dev/tests/gui/wavecrate_local >"$work/program.log" 2>&1 &
pids+=($!)
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tessaly Wavecrate$' | head -n 1) \
    || fail "no window appeared: $(cat "$work/program.log")"

# With no window manager the window has to be given the keyboard; the
# search box has the focus inside it.
xdotool windowfocus --sync "$window"
xdotool type --delay 50 local
# Enter once the suggestions are open: it searches for the text typed and
# closes them, where a suggestion arriving later would cover the results.
sleep 1
xdotool key Return
sleep 2
# The first result row, then Enter on single rows adds each to the queue:
# "Local 00 good", "Local 05 no length", "Local 07 crawl" (64 KB every two
# seconds, so it is still arriving in the picture) and "Local 08 good".
xdotool mousemove --window "$window" 150 176 click 1
sleep 0.5
xdotool key Return
xdotool key --delay 100 Down Down Down Down Down Return
xdotool key --delay 100 Down Down Return
xdotool key --delay 100 Down Return

# Its work file grows by 64 KB every two seconds up to 459 KB.
crawl_halfway() {
    local size
    size=$(stat -c %s "$downloads/Local 07 crawl.mp3.part" 2>/dev/null) && ((size >= 200000))
}
wait_for 30 test -f "$downloads/Local 00 good.mp3" -a -f "$downloads/Local 05 no length.mp3" \
    || fail "the first downloads did not finish"
wait_for 30 crawl_halfway || fail "the crawling download did not get under way"
sleep 0.5

mkdir -p "$(dirname "$out")"
import -window "$window" -strip "$out"
echo "Saved $out"
