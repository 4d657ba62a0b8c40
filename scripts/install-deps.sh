#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Does nothing when all of them are present.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config lld
    qt6-base-dev libgl-dev
    libavformat-dev libavcodec-dev libswresample-dev libavutil-dev
    libmp3lame-dev
    libflac-dev libopusenc-dev libvorbis-dev
    libtag1-dev
    # Loudness for ReplayGain, and CUE sheets.
    libebur128-dev libcue-dev
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    ffmpeg lame flac opus-tools vorbis-tools
    xvfb xauth
    dpkg-dev file lintian desktop-file-utils appstream x11-utils man-db time
    # A private session bus for the desktop notification test (dbus-run-session).
    dbus-daemon
    # A FUSE mount for the test of names made safe by themselves where the output folder needs it.
    bindfs
    # Reading outputs back as library tools do, the loudness reference, and spreading a file list.
    python3-mutagen eyed3 loudgain parallel
    # The CPU hog of scripts/flake-check.sh.
    stress-ng
    # The layer check and its own test read the tree through git.
    git
    # Sanitizer builds and fuzz targets (scripts/sanitize.sh, scripts/fuzz.sh): clang with its
    # sanitizer and libFuzzer runtimes.
    clang libclang-rt-dev
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
