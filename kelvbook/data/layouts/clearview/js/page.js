// Shows the list that list.js carries: the owner, the summary, and every series with its
// files, extras, languages, genres, rating, picture and sizes, with sorting and a filter.
// Only the series on and near the screen are drawn; the rest follow as the page scrolls.
// Every text of the list is put in as text, never as markup.
(function () {
  "use strict";

  var units = ["Bytes", "Kb", "Mb", "Gb", "Tb", "Pb"];

  function has(name) {
    return typeof window[name] !== "undefined";
  }
  function value(name, fallback) {
    return has(name) ? window[name] : fallback;
  }

  function el(tag, cls, text) {
    var e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined && text !== null) e.textContent = String(text);
    return e;
  }

  // A picture name that stays inside the page's img folder.
  function plainName(name) {
    return typeof name === "string" && name !== "" && name !== "." && name !== ".." &&
      !/[\/\\:\x00-\x1f]/.test(name);
  }

  function picture(name) {
    var img = el("img");
    img.alt = "";
    img.src = "img/" + encodeURIComponent(name);
    img.onerror = function () { img.style.visibility = "hidden"; };
    return img;
  }

  function webLink(address) {
    if (!/^https?:\/\/[^\s]+$/i.test(address)) return el("span", "", address);
    var a = el("a", "", address);
    a.href = address;
    a.rel = "noopener noreferrer";
    return a;
  }

  function sizeText(v, unit) {
    if (v === undefined) return "";
    return unit ? v + " " + unit : String(v);
  }
  function sizeBytes(v, unit) {
    var n = parseFloat(v);
    if (isNaN(n)) return 0;
    var k = units.indexOf(unit);
    return n * Math.pow(1024, k < 0 ? 6 : k);
  }

  // The pages' separator between audio streams, written for HTML, shown as text.
  function plainAudio(text) {
    return String(text).replace(/&nbsp;/g, " ");
  }

  function colours() {
    if (!has("lytOpts")) return;
    var names = ["--head", "--back", "--accent", "--card", "--text"];
    for (var k = 0; k < lytOpts.length && k < names.length; k++) {
      if (/^#[0-9a-fA-F]{6}$/.test(lytOpts[k])) document.documentElement.style.setProperty(names[k], lytOpts[k]);
    }
  }

  function header() {
    var b = value("banner", "");
    var img = document.getElementById("banner");
    if (plainName(b)) img.src = "img/" + encodeURIComponent(b);
    else img.style.display = "none";
    var owner = document.getElementById("owner");
    var nick = String(value("userNick", "")).trim();
    var mail = String(value("userMail", "")).trim();
    var web = String(value("userWeb", "")).trim();
    if (nick) owner.appendChild(el("div", "", "List of " + nick));
    if (mail) owner.appendChild(el("div", "", mail));
    if (web) {
      var d = el("div");
      d.appendChild(webLink(web));
      owner.appendChild(d);
    }
  }

  function figure(parent, number, label) {
    var f = el("div", "figure");
    f.appendChild(el("b", "", number));
    f.appendChild(el("span", "", label));
    parent.appendChild(f);
  }

  function summary(list) {
    var s = document.getElementById("summary");
    figure(s, list.length, "series");
    figure(s, value("completeSeries", "0"), "complete");
    figure(s, value("ongoingSeries", "0"), "ongoing");
    figure(s, value("episodesListed", "0") + " / " + value("episodesTotal", "0"), "episodes listed / total");
    figure(s, value("extrasListed", "0"), "extras");
    figure(s, sizeText(value("totalSize", "0"), value("totalMedida", "")), "in all");
    figure(s, sizeText(value("filesSize", "0"), value("filesMedida", "")), "episode files");
    figure(s, sizeText(value("extrasSize", "0"), value("extrasMedida", "")), "extras");
    document.getElementById("created").textContent = "Created " + value("dateCreated", "");
  }

  function language(n) {
    var names = value("langs", []);
    var k = parseInt(n, 10);
    return String(k) === String(n) && k >= 0 && k < names.length ? names[k] : String(n);
  }

  function tags(parent, label, items) {
    if (!items || !items.length) return;
    var p = el("div");
    p.appendChild(el("b", "", label + " "));
    for (var i = 0; i < items.length; i++) p.appendChild(el("span", "tag", items[i]));
    parent.appendChild(p);
  }

  function fact(parent, label, text) {
    if (text === undefined || text === null || text === "") return;
    var f = el("span");
    f.appendChild(el("b", "", label + ": "));
    f.appendChild(document.createTextNode(String(text)));
    parent.appendChild(f);
  }

  function flag(parent, label, on) {
    parent.appendChild(el("span", "flag " + (on ? "yes" : "no"), (on ? "\u2714 " : "\u2716 ") + label));
  }

  function lines(parent, label, list) {
    if (!list || !list.length) return;
    var text = [];
    for (var i = 0; i < list.length; i++) text.push(list[i] === " " ? "" : list[i]);
    if (!text.join("").trim()) return;
    parent.appendChild(el("h3", "", label));
    parent.appendChild(el("div", "text", text.join("\n")));
  }

  var fileColumns = [
    ["title", "Title"], ["extension", "Type"], ["size", "Bytes"], ["playtime", "Play time"],
    ["videoCodec", "Video"], ["videoWxH", "Size"], ["audioCodec", "Audio"], ["crc32", "CRC-32"],
    ["md5", "MD5"], ["sha1", "SHA-1"], ["comment", "Comment"]
  ];

  function fileTable(files) {
    var used = [];
    for (var c = 0; c < fileColumns.length; c++) {
      for (var i = 0; i < files.length; i++) {
        if (files[i] && files[i][fileColumns[c][0]] !== undefined) {
          used.push(fileColumns[c]);
          break;
        }
      }
    }
    var t = el("table");
    var head = el("tr");
    head.appendChild(el("th", "", "#"));
    for (var u = 0; u < used.length; u++) head.appendChild(el("th", "", used[u][1]));
    t.appendChild(head);
    for (var r = 0; r < files.length; r++) {
      var row = el("tr");
      row.appendChild(el("td", "", r + 1));
      for (var k = 0; k < used.length; k++) {
        var v = files[r] ? files[r][used[k][0]] : undefined;
        if (used[k][0] === "audioCodec" && v !== undefined) v = plainAudio(v);
        row.appendChild(el("td", "", v === undefined ? "" : v));
      }
      t.appendChild(row);
    }
    return t;
  }

  function card(s) {
    var c = el("article", "series");
    c.setAttribute("data-idx", s.idx);
    if (plainName(s.image)) c.appendChild(picture(s.image));
    else c.className += " noimage";
    var body = el("div");
    body.appendChild(el("h2", "title", s.title === undefined ? "(no title)" : s.title));
    if (s.original !== undefined) body.appendChild(el("div", "original", s.original));

    var facts = el("div", "facts");
    fact(facts, "Year", s.year);
    fact(facts, "Type", s.type);
    fact(facts, "Episodes", s.current + " / " + s.total);
    fact(facts, "Group", s.group);
    fact(facts, "Quality", s.quality);
    fact(facts, "Location", s.location);
    if (s.totalSize !== undefined) fact(facts, "Size", sizeText(s.totalSize, s.totalMedida));
    if (s.filesSize !== undefined) fact(facts, "Files", sizeText(s.filesSize, s.filesMedida));
    if (s.extrasSize !== undefined) fact(facts, "Extras", sizeText(s.extrasSize, s.extrasMedida));
    body.appendChild(facts);

    var marks = el("div", "facts");
    if (s.rating !== undefined) {
      var r = Math.max(0, Math.min(5, s.rating | 0));
      marks.appendChild(el("span", "rating", "\u2605\u2605\u2605\u2605\u2605".slice(0, r) +
        "\u2606\u2606\u2606\u2606\u2606".slice(0, 5 - r)));
    }
    flag(marks, "viewed", s.viewed === 1);
    flag(marks, "ongoing", s.ongoing === 1);
    body.appendChild(marks);

    if (s.link !== undefined) {
      var l = el("div");
      l.appendChild(webLink(s.link));
      body.appendChild(l);
    }
    tags(body, "Genres", s.genres);
    tags(body, "Dubs", (s.dubs || []).map(language));
    tags(body, "Subs", (s.subs || []).map(language));
    lines(body, "Synopsis", s.synopsis);
    lines(body, "Comments", s.comments);

    if (s.episodes && s.episodes.length) {
      var d = el("details");
      d.appendChild(el("summary", "", s.episodes.length + (s.episodes.length === 1 ? " file" : " files")));
      d.appendChild(fileTable(s.episodes));
      body.appendChild(d);
    }
    var extras = s.extras || [];
    for (var f = 0; f < extras.length; f++) {
      var items = extras[f].items || [];
      var x = el("details");
      x.appendChild(el("summary", "", "Extras" + (extras[f].name !== undefined ? ": " + extras[f].name : "") +
        " (" + items.length + ")"));
      x.appendChild(fileTable(items));
      body.appendChild(x);
    }
    c.appendChild(body);
    return c;
  }

  // The words the filter looks through.
  function searchText(s) {
    var parts = [];
    function add(p) {
      if (p !== undefined) parts.push(p);
    }
    function addAll(list, as) {
      if (!list) return;
      for (var i = 0; i < list.length; i++) if (i in list) add(as ? as(list[i]) : list[i]);
    }
    add(s.title);
    add(s.original);
    add(s.group);
    add(s.type);
    add(s.quality);
    add(s.location);
    add(s.year);
    addAll(s.genres);
    addAll(s.dubs, language);
    addAll(s.subs, language);
    addAll(s.comments);
    addAll(s.synopsis);
    addAll(s.episodes, function (e) { return e.title; });
    return parts.join("\n").toLowerCase();
  }

  // One collator for every comparison: the same order as localeCompare with these options,
  // without setting one up for each pair.
  var titleOrder = new Intl.Collator(undefined, { sensitivity: "base" });
  function difference(a, b) { return a - b; }

  // Per column: the value a series is sorted by, taken once per series, and how two such
  // values compare.
  var sorters = {
    index: [function (s) { return s.idx; }, difference],
    title: [function (s) { return String(s.title || ""); }, titleOrder.compare],
    year: [function (s) { return s.year || 0; }, difference],
    rating: [function (s) { return s.rating === undefined ? -1 : s.rating; }, difference],
    size: [function (s) { return sizeBytes(s.totalSize, s.totalMedida); }, difference],
    episodes: [function (s) { return s.current || 0; }, difference]
  };

  // The list in the order of a column, ties in list order.
  function sortedBy(list, column) {
    var key = sorters[column][0], compare = sorters[column][1];
    var keys = new Array(list.length), at = new Array(list.length);
    for (var i = 0; i < list.length; i++) {
      keys[i] = key(list[i].data);
      at[i] = i;
    }
    at.sort(function (a, b) {
      var r = compare(keys[a], keys[b]);
      if (r === 0) r = list[a].data.idx - list[b].data.idx;
      return r;
    });
    for (var k = 0; k < at.length; k++) at[k] = list[at[k]];
    return at;
  }

  // Cards are made when they are first shown: a page of them at first, then a few more each
  // time the end of the shown ones nears the screen, no more than a scroll needs.
  var pageSize = 40, stepSize = 12;

  function start() {
    colours();
    var list = [];
    var all = window.series;
    for (var i = 0; i < all.length; i++) {
      if (!all[i]) continue;
      list.push({ data: all[i], node: null, words: null });
    }
    header();
    summary(list);
    var main = document.getElementById("series");
    var filter = document.getElementById("filter");
    var sort = document.getElementById("sort");
    var descending = document.getElementById("descending");
    var shown = document.getElementById("shown");
    var more = el("div", "more");
    var hits = [];
    var drawn = 0;

    function nodeOf(entry) {
      if (!entry.node) entry.node = card(entry.data);
      return entry.node;
    }
    function wordsOf(entry) {
      if (entry.words === null) entry.words = searchText(entry.data);
      return entry.words;
    }

    // The next page of hits, put in before the marker at the end.
    function drawMore(count) {
      var end = Math.min(hits.length, drawn + count);
      if (end <= drawn) return;
      var part = document.createDocumentFragment();
      for (; drawn < end; drawn++) part.appendChild(nodeOf(hits[drawn]));
      main.insertBefore(part, more);
      if (drawn >= hits.length && more.parentNode) main.removeChild(more);
    }
    function nearEnd() {
      return more.parentNode && more.getBoundingClientRect().top < window.innerHeight * 2;
    }
    function fill() {
      while (nearEnd() && drawn < hits.length) drawMore(stepSize);
    }

    // Each column's order is sorted once; descending is the same order read backwards, as
    // the order has no ties.
    var orders = {};
    function ordered() {
      var column = sorters.hasOwnProperty(sort.value) ? sort.value : "index";
      var key = column + (descending.checked ? "-" : "+");
      if (!orders[key]) {
        if (!orders[column + "+"]) orders[column + "+"] = sortedBy(list, column);
        if (descending.checked) orders[key] = orders[column + "+"].slice().reverse();
      }
      return orders[key];
    }

    function show() {
      var order = ordered();
      var words = filter.value.toLowerCase().split(/\s+/).filter(Boolean);
      hits = words.length ? order.filter(function (entry) {
        var text = wordsOf(entry);
        return words.every(function (w) { return text.indexOf(w) >= 0; });
      }) : order;
      drawn = 0;
      main.textContent = "";
      if (!hits.length) {
        main.appendChild(el("div", "empty", list.length ? "No series matches the filter." : "The list is empty."));
      } else {
        main.appendChild(more);
        drawMore(pageSize);
        fill();
      }
      shown.textContent = hits.length + " of " + list.length + " series shown";
    }
    filter.addEventListener("input", show);
    sort.addEventListener("change", show);
    descending.addEventListener("change", show);
    window.addEventListener("scroll", fill, { passive: true });
    window.addEventListener("resize", fill);
    show();
    document.body.setAttribute("data-ready", "1");

    // The filter's words of every series, made a slice at a time while the page is idle, so
    // that the first filtering does not have to make them all.
    var next = 0;
    function prepare() {
      var stop = Math.min(list.length, next + 500);
      for (; next < stop; next++) wordsOf(list[next]);
      if (next < list.length) setTimeout(prepare, 0);
    }
    setTimeout(prepare, 0);
  }

  // without list.js, window.series is the page's own element of that id
  if (!Array.isArray(window.series)) {
    document.getElementById("series").textContent = "";
    document.getElementById("series").appendChild(el("div", "empty", "The list file list.js is missing."));
    return;
  }
  start();
})();
