#!/usr/bin/env bash
# The main job: build Tavlen and turn examples/hello.pb into a web page that works offline.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"

example=${1:-examples/hello.pb}
profile=example
output="$root/build/example-output/"
mkdir -p "$output"
# jQuery from the local copy, so the page needs no network.
cp /usr/share/javascript/jquery/jquery.min.js "$output"

# The per-user profiles file; the example's profile is added when it is missing.
config=${XDG_CONFIG_HOME:-$HOME/.config}
[ "${config#/}" != "$config" ] || config=$HOME/.config
ini="$config/varnekstudio/Tavlen/Tavlen.ini"
mkdir -p "$(dirname "$ini")"
# A profile of the example's that points into another checkout is written anew.
if [ -f "$ini" ] && grep -q "^\[profile:$profile\]" "$ini" &&
   ! awk -v g="[profile:$profile]" -v want="serverpath = $output" '
       { sub(/\r$/, "") } /^\[/ { in_g = ($0 == g) } in_g && $0 == want { found = 1 } END { exit !found }' "$ini"; then
  awk -v g="[profile:$profile]" '{ line = $0; sub(/\r$/, "", line) } line ~ /^\[/ { skip = (line == g) } !skip' \
    "$ini" >"$ini.tmp" && mv "$ini.tmp" "$ini"
fi
if ! { [ -f "$ini" ] && grep -q "^\[profile:$profile\]" "$ini"; }; then
  [ -s "$ini" ] && printf '\r\n' >>"$ini"
  {
    printf '[profile:%s]\r\n' "$profile"
    printf 'applicationname = hello\r\n'
    printf 'serverpath = %s\r\n' "$output"
    printf 'serveraddress = \r\n'
    printf 'cgifilename = \r\n'
    printf 'cgiaddress = \r\n'
    printf 'ftphost = \r\nftpuser = \r\nftppass = \r\n'
    printf 'jqueryuicss = <!-- jQuery UI is not needed here -->\r\n'
    printf 'jqueryuijs = <!-- jQuery UI is not needed here -->\r\n'
    printf 'jqueryjs = <script src="jquery.min.js" type="text/javascript"></script>\r\n'
  } >>"$ini"
  echo "Added the profile '$profile' to $ini"
fi

export PB_TOOL_Compiler=${PB_TOOL_Compiler:-$root/build/app/pbcompiler}
./build/app/Tavlen "$example" </dev/null

if [ -f "${output}index.html" ]; then
  echo
  echo "The page is ${output}index.html"
  echo "Open it in a browser (file://${output}index.html) to see the program's Debug output."
else
  echo
  echo "No page was written to $output (see the lines above)." >&2
  exit 1
fi
