#!/usr/bin/env bash
# Checks the Debian package as a distribution would take it:
# 1. the release build and its package (scripts/package.sh);
# 2. lintian: no error and no warning;
# 3. hardening-check on the packaged binary;
# 4. a clean Debian 12 root (debootstrap, minbase), into which
# 5. apt installs the package without its recommendations: its Depends must
#    bring everything the program loads;
# 6. the program starts there twice as a user on an X server of its own, with
#    no network: the first start makes the download list's store, the second
#    reads the list (a row left there) and writes it, and neither says a
#    word about the store.
# Prints the time each step took. Needs root (debootstrap, chroot, unshare)
# and the Debian archive that apt reaches; the root is made anew each run.
# With --deb FILE it checks that package instead of building one (steps 2 on).
set -euo pipefail
cd "$(dirname "$0")/.."

inside=0
given=
case "${1:-}" in
    --in-namespace) inside=1 ;;
    --deb) given=$(realpath "$2") ;;
    "") ;;
    *) echo "usage: $0 [--deb FILE]" >&2; exit 2 ;;
esac

root_user=listener
root_home=/home/$root_user

# --- Inside a network and mount namespace of its own: the two starts. ---
# Nothing the program does can reach past this machine, and Xvfb's socket is
# reached through the namespace's abstract socket, so the root needs no bind
# mount that a failed run could leave behind.
if ((inside)); then
    root=$2
    mount -t proc proc "$root/proc"
    exec 3>"$root/tmp/display"
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x800x24 >"$root/tmp/xvfb.log" 2>&1 &
    xvfb=$!
    trap 'kill "$xvfb" 2>/dev/null || true' EXIT
    for _ in $(seq 100); do
        [[ -s "$root/tmp/display" ]] && break
        sleep 0.1
    done
    display=":$(head -n1 "$root/tmp/display")"
    store="$root$root_home/.local/share/Nordvane/Tessaly Wavecrate/downloads.sqlite"

    # Starts the installed program as the user, waits until the query
    # (sqlite3 on the store) prints what is expected, and ends the program.
    start_until() {
        local log=$1 query=$2 expected=$3
        chroot --userspec="$root_user:$root_user" "$root" env -i HOME="$root_home" USER="$root_user" \
            PATH=/usr/bin:/bin LANG=C.UTF-8 DISPLAY="$display" XDG_RUNTIME_DIR=/run/user/wavecrate \
            /usr/bin/wavecrate >"$log" 2>&1 &
        local program=$! answer=
        for _ in $(seq 600); do
            if ! kill -0 "$program" 2>/dev/null; then
                echo "package-test: wavecrate ended by itself:" >&2
                cat "$log" >&2
                return 1
            fi
            # A store that could not be opened is said at once.
            grep -q '^Download list:' "$log" && break
            if [[ -f "$store" ]]; then
                answer=$(sqlite3 -readonly "$store" "$query" 2>/dev/null || true)
                [[ "$answer" == "$expected" ]] && break
            fi
            sleep 0.1
        done
        kill "$program"
        wait "$program" 2>/dev/null || true
        if [[ "$answer" != "$expected" ]]; then
            echo "package-test: the store answered '$answer' to '$query', not '$expected'" >&2
            cat "$log" >&2
            return 1
        fi
        if grep -q '^Download list:' "$log"; then
            echo "package-test: wavecrate could not keep its download list:" >&2
            cat "$log" >&2
            return 1
        fi
        echo "$(basename "$log" .log) start: the store answered '$answer'"
        sed 's/^/  wavecrate: /' "$log"
    }

    # The first start makes the store, with its tables.
    start_until "$root/tmp/first.log" "SELECT count(*) FROM sqlite_master WHERE name = 'downloads'" 1
    # A finished row whose work file is gone, as the store's first layout
    # has it: the next start clears the work file on reading the row and
    # writes that back, which only a program that read the list does.
    sqlite3 "$store" "INSERT INTO downloads (place, track_id, transcoding_address, file_name, state, failure,
        size, progress, work_file, segments_done, finished_file, title, artist, album, genre, date, web_address,
        artwork_address, listed_artwork_address)
        VALUES (1, '1', '', 'Kept.mp3', 3, '', 100, 100, '$root_home/Downloads/Kept.mp3.part', 0,
        '$root_home/Downloads/Kept.mp3', 'Kept', '', '', '', '', '', '', '')"
    chroot "$root" chown -R "$root_user:$root_user" "$root_home"
    start_until "$root/tmp/second.log" "SELECT file_name || '|' || state || '|' || work_file FROM downloads" "Kept.mp3|3|"
    if [[ -n "$(find "$(dirname "$store")" -name '*.broken')" ]]; then
        echo "package-test: the store was moved aside" >&2
        exit 1
    fi
    exit 0
fi

bash scripts/install-deps.sh --package --package-test

times=()
begin() {
    echo "== $1"
    step_name=$1
    step_started=$(date +%s%N)
}
end() {
    local tenths=$((($(date +%s%N) - step_started) / 100000000))
    times+=("$(printf '%5d.%d s  %s' $((tenths / 10)) $((tenths % 10)) "$step_name")")
}

if [[ -n "$given" ]]; then
    deb=$given
else
    begin "release build and package"
    mkdir -p build
    bash scripts/package.sh >build/package-test-build.log 2>&1 || { cat build/package-test-build.log; exit 1; }
    mapfile -t debs < <(ls build/packages/wavecrate_*.deb)
    ((${#debs[@]} == 1)) || { echo "package-test: expected one package in build/packages: ${debs[*]}" >&2; exit 1; }
    deb=${debs[0]}
    end
fi

begin "lintian"
# Info and pedantic tags are shown, and only errors and warnings fail.
lintian --fail-on error,warning --display-info --pedantic "$deb"
end

work=$(mktemp -d /tmp/wavecrate-package-test.XXXXXX)
root=$work/root
cleanup() {
    # Every mount made for the root belongs to a namespace that is gone by
    # now; nothing below the root is anything but the root's own.
    if ! grep -q " $work" /proc/mounts; then
        rm -rf "$work"
    else
        echo "package-test: $work is still mounted; left in place" >&2
    fi
}
trap cleanup EXIT

begin "hardening-check"
dpkg-deb -x "$deb" "$work/unpacked"
# Debian 12's C start files carry no control-flow protection note, so no
# binary linked there can show one.
hardening-check --nocfprotection "$work/unpacked/usr/bin/wavecrate"
end

# The Debian 12 archive that this machine's apt reaches, with its updates.
mapfile -t sources < <(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Identifier: Packages' \
    | awk '$2 ~ /^bookworm(-updates|-security)?$/' | sort -u)
mirror=$(printf '%s\n' "${sources[@]}" | awk '$2 == "bookworm" { print $1; exit }')
[[ -n "$mirror" ]] || { echo "package-test: apt reaches no Debian 12 archive" >&2; exit 1; }

begin "clean Debian 12 root (debootstrap)"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 \
    || { cat "$work/debootstrap.log"; exit 1; }
printf 'deb %s main\n' "${sources[@]}" >"$root/etc/apt/sources.list"
end

begin "apt install ./$(basename "$deb")"
cp "$deb" "$root/tmp/"
unshare --mount --fork bash -c '
    set -e
    mount -t proc proc "$1/proc"
    chroot "$1" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive chroot "$1" apt-get install -y -qq --no-install-recommends "/tmp/$2"
' install "$root" "$(basename "$deb")" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
grep -c '^Setting up' "$work/install.log" | xargs printf '%s packages set up\n'
end

begin "two starts in the clean root"
chroot "$root" useradd --create-home "$root_user"
chroot "$root" install -d -m 700 -o "$root_user" -g "$root_user" /run/user/wavecrate
unshare --mount --net --fork bash "$0" --in-namespace "$root"
end

echo
echo "Package test passed: $deb"
printf '%s\n' "${times[@]}"
