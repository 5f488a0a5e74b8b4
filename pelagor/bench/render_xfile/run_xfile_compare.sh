#!/usr/bin/env bash
# The .X reader against the Open Asset Import Library, each load a whole process: the
# generated grid model as text of about 10 MB and 100 MB and as binary of the same grids,
# loaded RUNS times by each (alternating), wall time of the process. Prints per file and
# reader min / median / max seconds and the ratio of the medians and of each run's pair.
#   pelagor/bench/render_xfile/run_xfile_compare.sh [release build dir]
# The build dir (default <repo>/build/bench) is configured Release with the benchmarks on.
# Environment: RUNS (default 5).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
build="${1:-$root/build/bench}"
runs="${RUNS:-5}"
fail() { echo "run_xfile_compare: $*" >&2; exit 1; }

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j3 --target pelagor_xfile_load_once pelagor_xfile_assimp_once >/dev/null \
  || fail "building the load programs failed (is libassimp-dev installed?)"
tool="$build/pelagor/bench/render_xfile/pelagor_xfile_load_once"
assimp_tool="$build/pelagor/bench/render_xfile/pelagor_xfile_assimp_once"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$tool" write 276 text "$work/text10.x"
"$tool" write 876 text "$work/text100.x"
"$tool" write 276 binary "$work/binary10.x"
"$tool" write 876 binary "$work/binary100.x"

# The wall time of one load, in seconds. The clock is the shell's own (EPOCHREALTIME): a
# `date` process before and after would add its own start-up, some 15 ms, to every load.
seconds() {
  local start end
  start=$EPOCHREALTIME
  if [ "$1" = ours ]; then
    "$tool" ours "$2" >/dev/null || fail "ours could not load $2"
  else
    "$assimp_tool" "$2" >/dev/null || fail "assimp could not load $2"
  fi
  end=$EPOCHREALTIME
  python3 -c 'import sys; print("%.4f" % (float(sys.argv[2]) - float(sys.argv[1])))' "$start" "$end"
}

printf 'load: %s\n' "$(uptime)"
for f in text10 text100 binary10 binary100; do
  file="$work/$f.x"
  cat "$file" >/dev/null  # both read it from the page cache
  ours=() theirs=()
  for run in $(seq "$runs"); do
    if (( run % 2 )); then
      ours+=("$(seconds ours "$file")"); theirs+=("$(seconds assimp "$file")")
    else
      theirs+=("$(seconds assimp "$file")"); ours+=("$(seconds ours "$file")")
    fi
  done
  python3 -c '
import statistics, sys
name, size, n = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
v = [float(x) for x in sys.argv[4:]]
ours, theirs = v[:n], v[n:]
def mmm(xs):
    s = sorted(xs)
    return "%.3f / %.3f / %.3f" % (s[0], statistics.median(s), s[-1])
ratios = sorted(t / o for o, t in zip(ours, theirs))
print("%-10s %6.1f MB  ours %s s  assimp %s s  ratio min / median / max %.2f / %.2f / %.2f"
      % (name, size / 1e6, mmm(ours), mmm(theirs), ratios[0], statistics.median(ratios), ratios[-1]))
' "$f" "$(stat -c %s "$file")" "$runs" "${ours[@]}" "${theirs[@]}"
done
printf 'load: %s\n' "$(uptime)"
