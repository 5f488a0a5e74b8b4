#!/bin/sh
# The published page of the shipped layout in headless Chromium: a 20,000-series list against a
# 4-series list, in alternating rounds, opened from file:// and served over http by a server on
# 127.0.0.1 that the bench starts and stops. Per round and list:
#   file:   first_screen_s, the wall time of a browser run that loads the page and takes a
#           screenshot of its first screen;
#   file and served, in a copy of the page with a timing script, counted from the browser's
#   start: card_painted_s, the paint of the first card's title (its element timing);
#   screen_full_s, the frame that draws the cards down to the bottom of the window; read_s,
#   the whole list read and shown; then how long sorting, the filter and scrolling to the end
#   of the drawn cards take, the cards drawn, and how the page read the list (script or stream).
# Screenshots: page_<n>.png from file://, page_served_<n>.png served, once the list is read.
#   run_page_bench.sh <build dir> [rounds] [screenshot folder]
# LAYOUT=<folder> times another copy of the layout (for instance an older page.js).
set -eu
build=$1
rounds=${2:-5}
shots=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
layout=${LAYOUT:-$here/../../data/layouts/clearview}
work=$(mktemp -d)
server=
stop() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 1' INT TERM

for n in 4 20000; do
  mkdir -p "$work/$n"
  cp -r "$layout"/. "$work/$n/"
  "$build/kelvbook/bench/publish/kelvbook_page_list_js" "$work/$n" "$n"
  # the timing script, added before the end of the body of a copy of the page
  sed 's#</body>#<script src="timing.js"></script></body>#' "$work/$n/index.html" >"$work/$n/timing.html"
  cat >"$work/$n/timing.js" <<'JS'
(function () {
  var painted = null, full = null, ready = false, readAt = 0, measures = null;
  var main = document.getElementById("series");
  // the title of the first card drawn is marked for its paint time
  new MutationObserver(function (changes, observer) {
    var title = main.querySelector("article h2");
    if (!title) return;
    title.setAttribute("elementtiming", "first-card");
    observer.disconnect();
  }).observe(main, { childList: true });
  new PerformanceObserver(function (found) {
    found.getEntries().forEach(function (e) {
      if (e.identifier === "first-card" && painted === null) painted = e.renderTime || e.loadTime;
    });
    report();
  }).observe({ type: "element", buffered: true });
  // the frame that draws the cards down to the bottom of the window (or all of them)
  function frame() {
    var cards = main.querySelectorAll("article");
    if (cards.length && (cards[cards.length - 1].getBoundingClientRect().bottom >= window.innerHeight ||
                         document.body.getAttribute("data-ready") === "1")) {
      full = performance.now();
      report();
      return;
    }
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);

  function time(act) {
    var t = performance.now();
    act();
    void document.body.offsetHeight;  // the layout the change needs
    return Math.round(performance.now() - t);
  }
  function measure() {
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
    out.push("read=" + document.body.getAttribute("data-read"));
    return out;
  }
  new MutationObserver(function (changes, observer) {
    if (document.body.getAttribute("data-ready") !== "1") return;
    observer.disconnect();
    ready = true;
    readAt = performance.now();
    report();
  }).observe(document.body, { attributes: true, attributeFilter: ["data-ready"] });

  // once the whole list is read and the first screen painted (the measures change the cards)
  function report() {
    if (painted === null || full === null || !ready) return;
    if (measures === null) measures = measure();
    console.log("timing:origin=" + Math.round(performance.timeOrigin) + ",card=" + Math.round(painted) +
      ",full=" + Math.round(full) + ",ready=" + Math.round(readAt) + "," + measures.join(","));
    window.close();
  }
})();
JS
done

# the server: port 0 lets the system choose a free one, which it prints
/usr/bin/python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$work" >"$work/server.log" 2>&1 &
server=$!
port=
for i in $(seq 1 100); do
  port=$(sed -n 's/.* port \([0-9]*\) .*/\1/p' "$work/server.log" | head -n 1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "the server did not start" >&2; exit 1; }
served=http://127.0.0.1:$port

chrome() {
  profile=$(mktemp -d "$work/profile.XXXX")
  timeout 300 /usr/bin/chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$profile" --window-size=1280,1400 "$@" || true
  rm -rf "$profile"
}
# The timing copy of the page at an address: the browser runs until the timing script has
# reported on its console and closed the page; the times are counted from the browser's start.
timed() {
  start=$(date +%s%3N)
  line=$(chrome --enable-logging=stderr --v=0 "$1" 2>&1 | grep -o 'timing:[^"]*' || echo "timing:none")
  origin=$(echo "$line" | sed -n 's/.*origin=\([0-9]*\).*/\1/p')
  if [ -z "$origin" ]; then
    printf '%s' "$line"
    return
  fi
  since() {
    echo "$line" | sed -n "s/.*,$1=\\([0-9]*\\).*/\\1/p" | { read -r ms; printf '%.2f' "$(echo "($origin + $ms - $start) / 1000" | bc -l)"; }
  }
  printf 'card_painted_s %s screen_full_s %s read_s %s %s' "$(since card)" "$(since full)" "$(since ready)" \
    "$(echo "$line" | sed 's/timing:origin=[0-9]*,card=[0-9]*,full=[0-9]*,ready=[0-9]*,//')"
}

uptime
for r in $(seq 1 "$rounds"); do
  for n in 4 20000; do
    start=$(date +%s.%N)
    chrome --screenshot="$work/$n.png" "file://$work/$n/index.html" >/dev/null 2>&1
    end=$(date +%s.%N)
    printf 'round %s series %s file   first_screen_s %.2f %s\n' "$r" "$n" "$(echo "$end - $start" | bc)" \
      "$(timed "file://$work/$n/timing.html")"
    printf 'round %s series %s served %s\n' "$r" "$n" "$(timed "$served/$n/timing.html")"
    # once the list is read: the browser's virtual time waits for the page's fetch and timers
    chrome --screenshot="$work/served_$n.png" --virtual-time-budget=10000 "$served/$n/index.html" >/dev/null 2>&1
    if [ -n "$shots" ]; then
      cp "$work/$n.png" "$shots/page_$n.png"
      cp "$work/served_$n.png" "$shots/page_served_$n.png"
    fi
  done
done
uptime
