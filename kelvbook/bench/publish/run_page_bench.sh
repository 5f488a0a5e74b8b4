#!/bin/sh
# The published page of the shipped layout in headless Chromium: a 20,000-series list against a
# 4-series list, in alternating rounds. Per round: the wall time of a browser run that loads the
# page and takes a screenshot of its first screen, and, in a copy of the page with a timing
# script, how long sorting, the filter and scrolling to the end of the drawn cards take.
#   run_page_bench.sh <build dir> [rounds] [screenshot folder]
# LAYOUT=<folder> times another copy of the layout (for instance an older page.js).
set -eu
build=$1
rounds=${2:-5}
shots=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
layout=${LAYOUT:-$here/../../data/layouts/clearview}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for n in 4 20000; do
  mkdir -p "$work/$n"
  cp -r "$layout"/. "$work/$n/"
  "$build/kelvbook/bench/publish/kelvbook_page_list_js" "$work/$n" "$n"
  # the timing script, added before the end of the body of a copy of the page
  sed 's#</body>#<script src="timing.js"></script></body>#' "$work/$n/index.html" >"$work/$n/timing.html"
  cat >"$work/$n/timing.js" <<'JS'
window.addEventListener("load", function () {
  function time(act) {
    var t = performance.now();
    act();
    void document.body.offsetHeight;  // the layout the change needs
    return Math.round(performance.now() - t);
  }
  var sort = document.getElementById("sort"), filter = document.getElementById("filter");
  var out = [];
  out.push("sort_title=" + time(function () { sort.value = "title"; sort.dispatchEvent(new Event("change")); }));
  out.push("descending=" + time(function () { document.getElementById("descending").click(); }));
  out.push("sort_size=" + time(function () { sort.value = "size"; sort.dispatchEvent(new Event("change")); }));
  out.push("filter=" + time(function () { filter.value = "genre 1"; filter.dispatchEvent(new Event("input")); }));
  out.push("filter_off=" + time(function () { filter.value = ""; filter.dispatchEvent(new Event("input")); }));
  var worst = 0;
  for (var k = 0; k < 10; k++) {
    worst = Math.max(worst, time(function () {
      window.scrollTo(0, document.body.scrollHeight);
      window.dispatchEvent(new Event("scroll"));
    }));
  }
  out.push("scroll=" + worst);
  out.push("cards=" + document.querySelectorAll("#series article").length);
  document.title = "timing:" + out.join(",");
});
JS
done

chrome() {
  profile=$(mktemp -d "$work/profile.XXXX")
  /usr/bin/chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$profile" --window-size=1280,1400 "$@" 2>/dev/null
  rm -rf "$profile"
}

uptime
for r in $(seq 1 "$rounds"); do
  for n in 4 20000; do
    start=$(date +%s.%N)
    chrome --screenshot="$work/$n.png" "file://$work/$n/index.html" >/dev/null
    end=$(date +%s.%N)
    timing=$(chrome --dump-dom "file://$work/$n/timing.html" | grep -o 'timing:[^<]*' || echo "timing:none")
    printf 'round %s series %s first_screen_s %.2f %s\n' "$r" "$n" "$(echo "$end - $start" | bc)" "$timing"
    if [ -n "$shots" ]; then cp "$work/$n.png" "$shots/page_$n.png"; fi
  done
done
uptime
