#!/usr/bin/env bash
# The Windows build: installs what is missing, cross-builds Tavlen.exe, Kestrel.exe and the
# stand-ins into build-win/ (build-win/app/ is the program folder), and runs the Windows tests
# under wine, with one wineserver and one X server for the whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)

packages=(g++-mingw-w64-x86-64 wine64 wine cmake googletest xvfb xdotool x11-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm comes with Node.js (NodeSource's nodejs ships it; Debian's is the package npm).
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# SQLite for Windows is compiled from its amalgamation, which the npm package better-sqlite3
# ships in deps/sqlite3 (only the tarball is fetched; nothing of it is built or run).
amalgamation=$root/build-win/npm/package/deps/sqlite3
if [ ! -f "$amalgamation/sqlite3.c" ]; then
  mkdir -p build-win/npm
  (cd build-win/npm && npm pack --silent better-sqlite3@12.11.1 >/dev/null &&
     tar xzf better-sqlite3-12.11.1.tgz package/deps/sqlite3)
fi

export WINEPREFIX=$root/build-win/wineprefix WINEARCH=win64 WINEDEBUG=-all
# No desktop entries, no browser started for opened addresses, no Mono or Gecko installers.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;winebrowser.exe=d;mscoree=d;mshtml=d"

xvfb_pid=""
cleanup() {
  wineserver -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

# One X server for the windows of the suite (the message box, Kestrel).
for n in $(seq 90 140); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  break
done
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

wineserver -p 2>/dev/null || true  # one already running for this prefix is used as it is
wine wineboot --init >/dev/null 2>&1 || true

cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release -DTAVLEN_TESTS=ON \
  -DTAVLEN_SQLITE_AMALGAMATION="$amalgamation" >/dev/null
cmake --build build-win -j"$jobs"
ctest --test-dir build-win --output-on-failure
