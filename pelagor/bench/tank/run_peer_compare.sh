#!/usr/bin/env bash
# The full tank frame (30 fish of the generated aquarium scene at 1024 x 768 on llvmpipe)
# beside the public WebGL aquarium sample drawing 30 fish at 1024 x 768 in Chromium on the
# same rasterizer: Chromium runs under an X server of its own (Xvfb, not headless, so that
# it gets a WebGL context on llvmpipe), with normal maps and reflections kept off, and the
# sample's frames are counted over a timed window. Runs alternate between the two; each run
# prints both frame rates and their ratio, the last lines min / median / max.
#   pelagor/bench/tank/run_peer_compare.sh <sample checkout> [release build dir]
# <sample checkout> is a checkout of the public WebGLSamples repository (its aquarium
# folder is served); it is read, never changed, and belongs outside this repository.
# The build dir (default <repo>/build/bench) is configured Release with the benchmarks on.
# Environment: RUNS (default 5), PEER_SECONDS (counted seconds, default 12; also the least
# time of our benchmark), PEER_WARMUP (default 4), CHROMIUM (default chromium), PEER_PNG /
# TANK_FRAME_PNG (files for the last frame of each side).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
peer="${1:?usage: run_peer_compare.sh <sample checkout> [release build dir]}"
peer="$(cd "$peer" && pwd)"
build="${2:-$root/build/bench}"
runs="${RUNS:-5}"
seconds="${PEER_SECONDS:-12}"
warmup="${PEER_WARMUP:-4}"
chromium="${CHROMIUM:-chromium}"
fail() { echo "run_peer_compare: $*" >&2; exit 1; }
[ -f "$peer/aquarium/aquarium.html" ] || fail "no aquarium/aquarium.html in $peer"
for tool in "$chromium" Xvfb python3; do
  command -v "$tool" >/dev/null || fail "no $tool (scripts/install-deps installs it)"
done

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j3 --target pelagor_tank_frame_bench >/dev/null \
  || fail "building pelagor_tank_frame_bench failed"
bench="$build/pelagor/bench/tank/pelagor_tank_frame_bench"

work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]+"${pids[@]}"}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# An X display of our own for Chromium.
display=""
for n in $(seq 140 199); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { display=":$n"; break; }
done
[ -n "$display" ] || fail "no free X display number"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

ours() {
  EGL_PLATFORM=surfaceless TANK_FRAME_PNG="${TANK_FRAME_PNG:-}" "$bench" \
    --benchmark_filter='pelagor_TankFrame/' --benchmark_min_time=${seconds} \
    --benchmark_format=json --benchmark_out="$work/ours.json" --benchmark_out_format=json \
    >/dev/null 2>"$work/ours.log" || { cat "$work/ours.log" >&2; fail "the benchmark failed"; }
  python3 -c '
import json, sys
run = json.load(open(sys.argv[1]))["benchmarks"][0]
if run.get("error_occurred"): sys.exit(run.get("error_message", "error"))
print("%.2f" % run["fps"])' "$work/ours.json"
}

theirs() {
  rm -f "$work/result.json" "$work/port"
  python3 "$here/peer/peer_server.py" "$peer" "$here/peer/probe.js" "$work/result.json" \
    "$work/port" &
  local server=$!
  pids+=("$server")
  for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
  [ -s "$work/port" ] || fail "the page server did not start"
  local url="http://127.0.0.1:$(cat "$work/port")/aquarium/aquarium.html"
  url+="?numFish=30&canvasWidth=1024&canvasHeight=768&warmup=$warmup&seconds=$seconds"
  if [ -n "${PEER_PNG:-}" ]; then url+="&picture=1"; fi
  local sandbox=()
  [ "$(id -u)" = 0 ] && sandbox=(--no-sandbox)  # Chromium refuses its sandbox as root
  rm -rf "$work/profile"
  DISPLAY="$display" "$chromium" "${sandbox[@]+"${sandbox[@]}"}" --user-data-dir="$work/profile" \
    --no-first-run --no-default-browser-check --disable-extensions --disable-sync \
    --kiosk --window-position=0,0 --window-size=1024,768 --force-device-scale-factor=1 \
    --ignore-gpu-blocklist --use-gl=angle --use-angle=gl \
    --disable-gpu-vsync --disable-frame-rate-limit \
    --disable-background-timer-throttling --disable-renderer-backgrounding \
    "$url" >/dev/null 2>"$work/chromium.log" &
  local browser=$!
  pids+=("$browser")
  local limit=$(( (warmup + seconds) * 10 + 600 ))
  for _ in $(seq "$limit"); do [ -s "$work/result.json" ] && break; sleep 0.1; done
  kill "$browser" 2>/dev/null || true
  wait "$browser" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  [ -s "$work/result.json" ] || { tail -5 "$work/chromium.log" >&2; fail "the page gave no result"; }
  python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))
if r["width"] != 1024 or r["height"] != 768 or r["fish"] != 30 or r["normalMaps"] or r["reflection"]:
    sys.exit("the page did not run like for like: %s" % r)
if "llvmpipe" not in r["renderer"]:
    sys.exit("the page did not draw on llvmpipe: " + r["renderer"])
if r.get("picture") and sys.argv[2]:
    import base64
    open(sys.argv[2], "wb").write(base64.b64decode(r["picture"].split(",", 1)[1]))
print("%.2f %d %.1f %s" % (r["fps"], r["frames"], r["seconds"], r["renderer"]))' "$work/result.json" \
    "${PEER_PNG:-}"
}

printf 'load: %s\n' "$(uptime)"
printf '%-4s %12s %12s %8s\n' run "ours fps" "peer fps" ratio
ratios=()
for run in $(seq "$runs"); do
  if (( run % 2 )); then a="$(ours)"; b="$(theirs)"; else b="$(theirs)"; a="$(ours)"; fi
  peer_fps="${b%% *}"
  ratio="$(python3 -c 'import sys; print("%.2f" % (float(sys.argv[1]) / float(sys.argv[2])))' "$a" "$peer_fps")"
  ratios+=("$ratio")
  printf '%-4s %12s %12s %7sx   (peer: %s frames in %s s)\n' "$run" "$a" "$peer_fps" "$ratio" \
    "$(cut -d' ' -f2 <<<"$b")" "$(cut -d' ' -f3 <<<"$b")"
  [ "$run" = 1 ] && printf 'peer renderer: %s\n' "$(cut -d' ' -f4- <<<"$b")"
done
printf 'load: %s\n' "$(uptime)"
python3 -c '
import statistics, sys
r = sorted(float(v) for v in sys.argv[1:])
print("ratio min / median / max: %.2f / %.2f / %.2f (goal 3x in every run: %s)"
      % (r[0], statistics.median(r), r[-1], "met" if r[0] >= 3 else "not met"))' "${ratios[@]}"
