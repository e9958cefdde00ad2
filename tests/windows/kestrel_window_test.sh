#!/usr/bin/env bash
# Kestrel.exe's real window under wine, driven from outside with xdotool: Return and Escape
# hand the choice over through Kestrel.ini; Manage... starts Osprey, while which the close
# request is ignored, and the list is reloaded without a selection afterwards.
# Arguments: the program folder and the folder of the scripted double. Needs WINEPREFIX and an
# X display; exit code 77 (skipped) without them.
set -uo pipefail
app=$1
doubles=$2
if [ -z "${DISPLAY:-}" ] || ! command -v xdotool >/dev/null 2>&1 || ! xdotool getdisplaygeometry >/dev/null 2>&1; then
  echo "skipped: Kestrel's window needs an X display and xdotool"
  exit 77
fi
user=$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
user_unix=$(winepath -u "$user" 2>/dev/null)/varnekstudio/Tavlen
box=$(mktemp -d)
trap 'rm -rf "$box"; rm -f "$user_unix/Tavlen.ini" "$user_unix/Kestrel.ini"' EXIT
mkdir -p "$user_unix" "$box/app"
cp "$app/Kestrel.exe" "$box/app/"
cp "$doubles/tavlen_double.exe" "$box/app/Osprey.exe"
failures=0

fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# Starts Kestrel and waits for its window; sets pid and win.
start() {
  rm -f "$user_unix/Kestrel.ini"
  wine "$box/app/Kestrel.exe" >/dev/null 2>&1 &
  pid=$!
  win=""
  for _ in $(seq 150); do
    win=$(xdotool search --onlyvisible --name '^Tavlen$' 2>/dev/null | head -1)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || { fail "no Kestrel window"; return 1; }
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || xdotool windowfocus --sync "$win"
  sleep 0.3
}
# Waits for Kestrel to end; false when it still runs after 10 s.
ended() {
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  return 1
}
running() { sleep 1; kill -0 "$pid" 2>/dev/null; }
handed_over() { od -An -c "$user_unix/Kestrel.ini" 2>/dev/null | tr -s ' \n' ' '; }
click() {  # x y relative to the client area (the window has no frame without a window manager)
  xdotool mousemove --window "$win" "$1" "$2" click 1
  sleep 0.3
}
expect_file() {
  local want
  want=$(printf '%b' "$2" | od -An -c | tr -s ' \n' ' ')
  [ "$(handed_over)" = "$want" ] || fail "$1: Kestrel.ini holds '$(handed_over)', not '$want'"
}

printf '[profile:alpha]\r\n[profile:beta]\r\n[profile:gamma]\r\n' >"$user_unix/Tavlen.ini"

echo "Return confirms the first profile, selected at the start"
start && { xdotool key Return; ended || fail "Return did not end Kestrel"; expect_file Return 'SelectedProject = alpha\r\n'; }

echo "Escape cancels"
start && { xdotool key Escape; ended || fail "Escape did not end Kestrel"; expect_file Escape 'SelectedProject = \r\n'; }

echo "Cancel and OK buttons"
start && { click 256 276; ended || fail "Cancel did not end Kestrel"; expect_file Cancel 'SelectedProject = \r\n'; }
start && { click 40 48; click 168 276; ended || fail "OK did not end Kestrel"; expect_file OK 'SelectedProject = beta\r\n'; }

echo "Manage... starts Osprey; the close request waits for it; the list comes back unselected"
printf 'sleep 2000\nappend %s\t[profile:delta]\\r\\n\n' "$(winepath -w "$user_unix/Tavlen.ini" | sed 's/\\/\\\\/g')" >"$box/app/Osprey.script"
if start; then
  click 58 276
  xdotool key alt+F4
  running || fail "the close request while Osprey runs ended Kestrel"
  sleep 2.5
  xdotool key Return
  running || fail "Return without a selection ended Kestrel"
  [ -z "$(handed_over)" ] || fail "Return without a selection wrote Kestrel.ini"
  click 40 68  # the fourth item: the profile Osprey added
  xdotool key Return
  ended || fail "Return after selecting did not end Kestrel"
  expect_file Manage 'SelectedProject = delta\r\n'
fi

echo "No profiles: Return does nothing; the close box then ends Kestrel and writes nothing"
: >"$user_unix/Tavlen.ini"
rm -f "$box/app/Osprey.script"
if start; then
  xdotool key Return
  running || fail "Return with an empty list ended Kestrel"
  xdotool key alt+F4
  ended || fail "the close request did not end Kestrel"
  [ -z "$(handed_over)" ] || fail "the close box wrote Kestrel.ini"
fi

kill "$pid" 2>/dev/null
if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "all Kestrel window checks passed"
