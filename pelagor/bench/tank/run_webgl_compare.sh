#!/usr/bin/env bash
# Runs the tank frame benchmarks (30 fish of the generated aquarium scene at 1024 x 768 on the
# off-screen device: the full frame, and the fish alone with the scene's dressing undrawn)
# and the WebGL fish page with the same fish meshes (vertex and triangle counts, skin sizes)
# in headless Chromium, and prints the three frame rates side by side with both ratios.
#   pelagor/bench/tank/run_webgl_compare.sh [release build dir]
# The build dir (default <repo>/build/bench) is configured Release with the benchmarks on.
# Environment: CHROMIUM (default chromium), PAGE_FRAMES (default 300), CHROMIUM_GL (the
# renderer switches, default SwiftShader through ANGLE), TANK_FRAME_PNG (a file: the
# benchmarks save their last frame there, the fish-only one last).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
build="${1:-$root/build/bench}"
chromium="${CHROMIUM:-chromium}"
frames="${PAGE_FRAMES:-300}"
gl_switches="${CHROMIUM_GL:---use-angle=swiftshader --enable-unsafe-swiftshader}"
fail() { echo "run_webgl_compare: $*" >&2; exit 1; }
command -v "$chromium" >/dev/null || fail "no $chromium (scripts/install-deps installs it)"
command -v python3 >/dev/null || fail "no python3"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j4 --target pelagor_tank_frame_bench >/dev/null \
  || fail "building pelagor_tank_frame_bench failed"
bench="$build/pelagor/bench/tank/pelagor_tank_frame_bench"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

echo "tank frame benchmark (llvmpipe, EGL surfaceless) ..." >&2
TANK_FISH_LIST="$work/fish.txt" EGL_PLATFORM=surfaceless "$bench" \
  --benchmark_format=json --benchmark_out="$work/bench.json" --benchmark_out_format=json \
  >/dev/null 2>"$work/bench.log" || { cat "$work/bench.log" >&2; fail "the benchmark failed"; }
rates="$(python3 -c '
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
for name in ("pelagor_TankFrame/", "pelagor_TankFrameFishOnly/"):
    run = next((r for r in runs if r["name"].startswith(name)), None)
    if run is None: sys.exit("no " + name.rstrip("/") + " in the results")
    if run.get("error_occurred"): sys.exit(name + ": " + run.get("error_message", ""))
    print("%.1f" % run["fps"])' "$work/bench.json")" || fail "no frame rates from the benchmark"
ours="$(sed -n 1p <<<"$rates")"
fishonly="$(sed -n 2p <<<"$rates")"
[ -s "$work/fish.txt" ] || fail "the benchmark listed no drawn fish"
fish="$(awk '{printf "%s%s,%s,%s,%s", (NR > 1 ? ";" : ""), $1, $2, $3, $4}' "$work/fish.txt")"
count="$(wc -l <"$work/fish.txt")"
vertices="$(awk '{s += $1} END {print s}' "$work/fish.txt")"
triangles="$(awk '{s += $2} END {print s}' "$work/fish.txt")"

echo "WebGL fish page (headless Chromium: $gl_switches) ..." >&2
sandbox=()
[ "$(id -u)" = 0 ] && sandbox=(--no-sandbox)  # Chromium refuses its sandbox as root
# shellcheck disable=SC2086  # the renderer switches are a list
page="$(python3 "$here/webgl/measure_page.py" "$chromium" \
  "file://$here/webgl/fish_page.html?frames=$frames&fish=$fish" 600 \
  "${sandbox[@]+"${sandbox[@]}"}" $gl_switches)" || fail "the page: $page"
theirs="$(python3 -c 'import json, sys; print("%.1f" % json.loads(sys.argv[1])["fps"])' "$page")"
renderer="$(python3 -c 'import json, sys; print(json.loads(sys.argv[1])["renderer"])' "$page")"

printf '%-34s %10s\n' "1024 x 768, $count fish" "frames/s"
printf '%-34s %10s\n' "tank frame (aquarium scene)" "$ours"
printf '%-34s %10s\n' "tank frame, fish only" "$fishonly"
printf '%-34s %10s\n' "WebGL fish page" "$theirs"
printf 'fish meshes: %s vertices, %s triangles in all\n' "$vertices" "$triangles"
printf 'page renderer: %s\n' "$renderer"
python3 -c '
import sys
page = float(sys.argv[3])
for label, fps in (("tank frame / page", sys.argv[1]), ("fish only / page", sys.argv[2])):
    r = float(fps) / page
    print("ratio, %-18s %.2fx (goal 3x: %s)" % (label + ":", r, "met" if r >= 3 else "not met"))
' "$ours" "$fishonly" "$theirs"
