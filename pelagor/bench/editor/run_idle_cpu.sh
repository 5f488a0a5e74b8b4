#!/usr/bin/env bash
# The editor's CPU at rest and while the timeline plays: the program is started on an Xvfb
# display of its own (with openbox, as a user's desktop has a window manager), left alone to
# settle, and its user and system CPU time read from /proc over a measured span.
#
#   pelagor/bench/editor/run_idle_cpu.sh <pelagor program> <assets folder> [seconds]
#
# <assets folder> is the build's pelagor/assets (the marker models and the generated aquarium
# scene). Three runs, each with a program folder, home and settings of its own:
#   empty     the editor as it starts, with its empty scene
#   aquarium  the generated aquarium scene opened with F2, the tank running
#   playing   the aquarium scene with the timeline playing (M)
# Each prints the share of one core the editor used over the span (default 30 s).
set -euo pipefail
program=$(realpath "$1")
assets=$(realpath "$2")
seconds=${3:-30}
settle=${SETTLE:-8}
root=$(mktemp -d /tmp/pelagor_idle_cpu.XXXXXX)
trap 'for p in ${pids:-}; do kill "$p" 2>/dev/null || true; done; rm -rf "$root"' EXIT
pids=""

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

run() {
  local mode=$1 dir="$root/$1" display
  mkdir -p "$dir/app/aquarium" "$dir/home" "$dir/runtime"
  chmod 700 "$dir/runtime"
  cp "$program" "$dir/app/pelagor"
  cp "$assets"/{spot,point,camera}.x "$dir/app/"
  cp -r "$assets/aquarium/." "$dir/app/aquarium/"
  # The fish where the program looks for them first (drive c: of its user folder).
  mkdir -p "$dir/home/.local/share/pelagor/drive_c/data"
  cp -r "$assets/fish/." "$dir/home/.local/share/pelagor/drive_c/data/"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>/dev/null &
  local xvfb=$!
  pids="$pids $xvfb"
  for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
  display=":$(cat "$dir/display")"
  local env=(env -u WAYLAND_DISPLAY DISPLAY="$display" HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config"
             XDG_DATA_HOME="$dir/home/.local/share" XDG_RUNTIME_DIR="$dir/runtime"
             QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0)
  "${env[@]}" openbox --sm-disable >/dev/null 2>&1 &
  pids="$pids $!"
  (cd "$dir/app" && exec "${env[@]}" ./pelagor >"$dir/out.txt" 2>&1) &
  local editor=$!
  pids="$pids $editor"
  "${env[@]}" xdotool search --sync --onlyvisible --name "." >/dev/null
  sleep "$settle"
  if [ "$mode" != empty ]; then
    "${env[@]}" xdotool key F2
    sleep 2
    "${env[@]}" xdotool type --delay 20 "$dir/app/aquarium/aquarium.X2"
    "${env[@]}" xdotool key Return
    sleep "$settle"
  fi
  if [ "$mode" = playing ]; then
    # The letter keys of the 3D view drive the timeline: a click on the tank's back wall
    # gives the view the focus.
    "${env[@]}" xdotool mousemove 640 250 click 1
    sleep 1
    "${env[@]}" xdotool key m
    sleep 2
  fi
  # The pointer rests outside every window.
  "${env[@]}" xdotool mousemove 1279 1023
  sleep 2
  local before after
  before=$(cpu_ticks "$editor")
  sleep "$seconds"
  after=$(cpu_ticks "$editor")
  "${env[@]}" import -window root "$dir/../shot_$mode.png" 2>/dev/null || true
  [ -n "${SHOT_DIR:-}" ] && cp "$dir/../shot_$mode.png" "$SHOT_DIR/" 2>/dev/null || true
  local hz
  hz=$(getconf CLK_TCK)
  awk -v a="$before" -v b="$after" -v hz="$hz" -v s="$seconds" -v m="$mode" \
    'BEGIN { printf "%-9s %5.1f%% of a core over %d s\n", m, 100 * (b - a) / hz / s, s }'
  kill "$editor" 2>/dev/null || true
  wait "$editor" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}

for mode in ${MODES:-empty aquarium playing}; do run "$mode"; done
