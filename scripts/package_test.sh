#!/usr/bin/env bash
# Builds the package from the existing build, installs it with apt, and checks it as a user who
# never built Wavory: a new account-less user (nobody) with an empty home, the build folder out
# of its reach. Then removes the package and checks nothing of it is left.
# Needs root (apt). Uses the build scripts/test.sh made; run that first.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="$(cd "${WAVORY_BUILD_DIR:-build}" && pwd)"

if [ "$(id -u)" -ne 0 ]; then
    echo "package_test.sh: SKIPPED: installing a package needs root (CI runs as root)."
    exit 0
fi

fail() { echo "package_test.sh: FAILED: $*" >&2; exit 1; }
step() { echo "== $*"; }

# One package test at a time on this machine: they install the same package.
exec 9>/tmp/wavory-package-test.lock
flock 9

work="$(mktemp -d)"
build_mode="$(stat -c %a "$build_dir")"
cleanup() {
    status=$?
    if dpkg-query -W -f='${Status}' wavory 2>/dev/null | grep -q "install ok installed"; then
        DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq -o DPkg::Lock::Timeout=300 wavory >/dev/null || status=1
    fi
    chmod "$build_mode" "$build_dir"
    rm -rf "$work"
    exit $status
}
trap cleanup EXIT

step "package"
deb="$(scripts/package.sh | tail -n 1)"
[ -f "$deb" ] || fail "scripts/package.sh made no package"
echo "$deb"
dpkg-deb --field "$deb" Package Version Architecture Section Priority Maintainer Depends

step "install"
if dpkg-query -W -f='${Status}' wavory 2>/dev/null | grep -q "install ok installed"; then
    fail "wavory is installed already; this test installs and removes it itself"
fi
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=300 "$deb" >/dev/null
dpkg -L wavory | sort > "$work/installed.txt"
machine_file="$(grep '/wavory/machine.reg$' "$work/installed.txt")" || fail "the package has no machine.reg"
if grep -lF "$build_dir" $(while read -r f; do [ -f "$f" ] && echo "$f"; done < "$work/installed.txt"); then
    fail "installed files above name the build folder $build_dir"
fi

step "checks of the installed files"
desktop-file-validate /usr/share/applications/wavory.desktop
appstreamcli validate --no-net /usr/share/metainfo/org.wavory.Wavory.metainfo.xml
# lintian refuses nothing as root but says so; its errors fail the test, warnings are listed.
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"
man -l /usr/share/man/man1/wavory-convert.1.gz >/dev/null 2>"$work/man.err"
[ ! -s "$work/man.err" ] || { cat "$work/man.err"; fail "the manual page has faults"; }

step "as a new user, the build folder unreachable"
chmod 700 "$build_dir"
home="$work/home"
mkdir -p "$home" "$work/in" "$work/out"
ffmpeg -v error -f lavfi -i "sine=frequency=440:duration=2" -ac 2 "$work/in/tone.flac"
chown -R nobody:nogroup "$home" "$work/in" "$work/out"
chmod 755 "$work"
as_user() {
    setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"
}
as_user wavory-convert --version
as_user wavory-convert --list-encoders > "$work/encoders.txt"
cat "$work/encoders.txt"
# Every encoder the package registers is listed: one value each under the encoder list key.
registered="$(awk '/^\[/ {inlist = ($0 ~ /\\AudioEncoder\]$/)} inlist && /^"/ {n++} END {print n+0}' "$machine_file")"
listed="$(grep -c . "$work/encoders.txt" || true)"
[ "$registered" -gt 0 ] || fail "machine.reg registers no encoder"
[ "$listed" -eq "$registered" ] || fail "$listed encoders listed, $registered registered"

n=0
while IFS= read -r encoder; do
    n=$((n + 1))
    target="$work/out/$n"
    as_user mkdir "$target"
    as_user wavory-convert --encoder "$encoder" --output-folder "$target" --delete-wav "$work/in/tone.flac" \
        > "$work/convert.txt" || { cat "$work/convert.txt"; fail "converting with \"$encoder\" failed"; }
    cat "$work/convert.txt"
    written="$(cut -f3 "$work/convert.txt")"
    [ -n "$written" ] && [ -s "$written" ] || fail "\"$encoder\" wrote nothing"
    ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$written" >/dev/null 2>&1 \
        || [ "${written##*.}" = ape ] || fail "\"$encoder\" wrote $written, which does not decode"
done < "$work/encoders.txt"

as_user xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
    wavory & program=$!
    for i in $(seq 1 120); do
        if xwininfo -root -tree 2>/dev/null | grep -qi wavory; then
            kill $program; wait $program; exit 0
        fi
        kill -0 $program 2>/dev/null || { wait $program; echo "wavory exited with $?" >&2; exit 1; }
        sleep 1
    done
    kill $program; echo "no Wavory window within two minutes" >&2; exit 1
' || fail "the installed wavory did not show its window"
chmod "$build_mode" "$build_dir"

step "remove"
DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq -o DPkg::Lock::Timeout=300 wavory >/dev/null
left=""
while IFS= read -r path; do
    if [ -L "$path" ] || [ -f "$path" ]; then
        left="$left $path"
    # A folder may stay only when another package owns it or something else lies in it.
    elif [ -d "$path" ] && [ -z "$(ls -A "$path")" ] && ! dpkg -S "$path" >/dev/null 2>&1; then
        left="$left $path"
    fi
done < "$work/installed.txt"
[ -z "$left" ] || fail "left behind after removal:$left"
libdir="$(dirname "$machine_file")"
[ ! -e "$libdir" ] || fail "left behind after removal: $libdir ($(ls -A "$libdir"))"
echo "package_test.sh: passed"
