// Shows the list that list.js carries: the owner, the summary, and every series with its
// files, extras, languages, genres, rating, picture and sizes, with sorting and a filter.
// Only the series on and near the screen are drawn; the rest follow as the page scrolls.
// Every text of the list is put in as text, never as markup.
// Opened from a web server, the page fetches list.js and reads its statements while the file
// arrives, showing the first series at once; opened from a file, or where that reading fails,
// it runs list.js as a script.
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
    var b = f.appendChild(el("b", "", number));
    f.appendChild(el("span", "", label));
    parent.appendChild(f);
    return b;
  }

  // The figures of the head; the number of series is put in the figure returned.
  function summary() {
    var s = document.getElementById("summary");
    var count = figure(s, "", "series");
    figure(s, value("completeSeries", "0"), "complete");
    figure(s, value("ongoingSeries", "0"), "ongoing");
    figure(s, value("episodesListed", "0") + " / " + value("episodesTotal", "0"), "episodes listed / total");
    figure(s, value("extrasListed", "0"), "extras");
    figure(s, sizeText(value("totalSize", "0"), value("totalMedida", "")), "in all");
    figure(s, sizeText(value("filesSize", "0"), value("filesMedida", "")), "episode files");
    figure(s, sizeText(value("extrasSize", "0"), value("extrasMedida", "")), "extras");
    document.getElementById("created").textContent = "Created " + value("dateCreated", "");
    return count;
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

  // ---- The page's view of the list ----

  // Cards are made when they are first shown: a page of them at first, then a few more each
  // time the end of the shown ones nears the screen, no more than a scroll needs.
  var pageSize = 40, stepSize = 12;

  // The view the controls and the window work on.
  var current = null;

  // Shows series all[0] to all[upto - 1]. While `reading`, more follow through add() and the
  // list ends with done(); sorting and the filter work on the series read so far, and the
  // shown order follows the reading as long as it is the list order.
  function view(all, upto, reading) {
    colours();
    header();
    var list = [];
    var count = summary();
    var main = document.getElementById("series");
    var filter = document.getElementById("filter");
    var sort = document.getElementById("sort");
    var descending = document.getElementById("descending");
    var shown = document.getElementById("shown");
    var more = el("div", "more");
    var hits = [];
    var drawn = 0;
    // hits is the list order of everything read, and series read later join its end
    var following = false;
    // series were read since hits was made
    var stale = false;

    function nodeOf(entry) {
      if (!entry.node) entry.node = card(entry.data);
      return entry.node;
    }
    function wordsOf(entry) {
      if (entry.words === null) entry.words = searchText(entry.data);
      return entry.words;
    }

    // The next page of hits, put in before the marker at the end.
    function drawMore(n) {
      var end = Math.min(hits.length, drawn + n);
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

    function status() {
      count.textContent = reading ? list.length + " so far" : list.length;
      shown.textContent = hits.length + " of " + list.length + " series shown" +
        (reading ? " so far (still reading the list ...)" : "");
    }

    // Each column's order is sorted once; descending is the same order read backwards, as
    // the order has no ties. Series read later make them sorted anew.
    var orders = {};
    function column() {
      return sorters.hasOwnProperty(sort.value) ? sort.value : "index";
    }
    function ordered() {
      var key = column() + (descending.checked ? "-" : "+");
      if (!orders[key]) {
        if (!orders[column() + "+"]) orders[column() + "+"] = sortedBy(list, column());
        if (descending.checked) orders[key] = orders[column() + "+"].slice().reverse();
      }
      return orders[key];
    }
    function words() {
      return filter.value.toLowerCase().split(/\s+/).filter(Boolean);
    }

    function show() {
      var order = ordered();
      var w = words();
      hits = w.length ? order.filter(function (entry) {
        var text = wordsOf(entry);
        return w.every(function (x) { return text.indexOf(x) >= 0; });
      }) : order.slice();
      following = reading && !w.length && column() === "index" && !descending.checked;
      stale = false;
      drawn = 0;
      main.textContent = "";
      if (!hits.length) {
        if (!reading) main.appendChild(el("div", "empty", list.length ? "No series matches the filter." : "The list is empty."));
        else main.appendChild(el("div", "empty", list.length ? "No series read so far matches the filter." : "Reading the list ..."));
      } else {
        main.appendChild(more);
        drawMore(pageSize);
        fill();
      }
      status();
    }

    function take(from, to) {
      for (var i = from; i < to; i++) {
        if (!all[i]) continue;
        var entry = { data: all[i], node: null, words: null };
        list.push(entry);
        if (reading) wordsOf(entry);
        if (!following) continue;
        var last = hits.length ? hits[hits.length - 1].data.idx : -Infinity;
        if (typeof entry.data.idx === "number" && entry.data.idx >= last) hits.push(entry);
        else following = false;
      }
    }

    take(0, upto);
    show();

    var self = {
      show: show,
      fill: fill,
      // series all[from] to all[to - 1], read since
      add: function (from, to) {
        var hadAll = following && drawn >= hits.length;
        take(from, to);
        orders = {};
        if (!following) stale = true;
        if (following && drawn < hits.length) {
          if (!drawn) main.textContent = "";
          if (hadAll) main.appendChild(more);
          if (drawn < pageSize) drawMore(pageSize - drawn);
          fill();
        }
        status();
      },
      // the list is read: sorting and the filter take in every series
      done: function () {
        reading = false;
        if (stale || !hits.length) show();
        else status();
        document.body.setAttribute("data-ready", "1");
        // The filter's words of every series, made a slice at a time while the page is
        // idle, so that the first filtering does not have to make them all.
        var next = 0;
        function prepare() {
          if (current !== self) return;
          var stop = Math.min(list.length, next + 500);
          for (; next < stop; next++) wordsOf(list[next]);
          if (next < list.length) setTimeout(prepare, 0);
        }
        setTimeout(prepare, 0);
      }
    };
    current = self;
    return self;
  }

  function controls() {
    function again() {
      if (current) current.show();
    }
    document.getElementById("filter").addEventListener("input", again);
    document.getElementById("sort").addEventListener("change", again);
    document.getElementById("descending").addEventListener("change", again);
    window.addEventListener("scroll", function () { if (current) current.fill(); }, { passive: true });
    window.addEventListener("resize", function () { if (current) current.fill(); });
  }

  // ---- Reading list.js ----

  // The variables list.js sets before its series.
  var headNames = ["userNick", "listType", "userMail", "userWeb", "dateCreated", "completeSeries",
    "ongoingSeries", "episodesListed", "episodesTotal", "extrasListed", "totalSize", "totalMedida",
    "filesSize", "filesMedida", "extrasSize", "extrasMedida", "banner", "lytOpts", "langs", "series"];

  // The properties of a series, a file and a folder of extras, by first letter and length.
  var names = (function () {
    var all = ["idx", "title", "original", "current", "total", "quality", "group", "location", "type", "link",
      "viewed", "rating", "image", "screenshot", "year", "ongoing", "totalSize", "totalMedida", "filesSize",
      "filesMedida", "extrasSize", "extrasMedida", "dubs", "subs", "comments", "synopsis", "genres", "episodes",
      "extras", "name", "items", "extension", "crc32", "sha1", "md5", "comment", "size", "playtime",
      "videoCodec", "videoWxH", "audioCodec"];
    var byStart = {};
    all.forEach(function (n) {
      var k = n.charCodeAt(0) * 32 + n.length;
      (byStart[k] = byStart[k] || []).push(n);
    });
    return byStart;
  })();

  // o[key] = v, as a store of a property named in the code where the name is one the program
  // writes: a series has some thirty properties, and an object that gets that many through
  // stores of computed names is kept as a slower dictionary, unlike the script's objects.
  function put(o, key, v) {
    if (typeof key === "string") {
      switch (key) {
        case "title": o.title = v; return;
        case "extension": o.extension = v; return;
        case "crc32": o.crc32 = v; return;
        case "sha1": o.sha1 = v; return;
        case "md5": o.md5 = v; return;
        case "comment": o.comment = v; return;
        case "size": o.size = v; return;
        case "playtime": o.playtime = v; return;
        case "videoCodec": o.videoCodec = v; return;
        case "videoWxH": o.videoWxH = v; return;
        case "audioCodec": o.audioCodec = v; return;
        case "idx": o.idx = v; return;
        case "original": o.original = v; return;
        case "current": o.current = v; return;
        case "total": o.total = v; return;
        case "quality": o.quality = v; return;
        case "group": o.group = v; return;
        case "location": o.location = v; return;
        case "type": o.type = v; return;
        case "link": o.link = v; return;
        case "viewed": o.viewed = v; return;
        case "rating": o.rating = v; return;
        case "image": o.image = v; return;
        case "screenshot": o.screenshot = v; return;
        case "year": o.year = v; return;
        case "ongoing": o.ongoing = v; return;
        case "totalSize": o.totalSize = v; return;
        case "totalMedida": o.totalMedida = v; return;
        case "filesSize": o.filesSize = v; return;
        case "filesMedida": o.filesMedida = v; return;
        case "extrasSize": o.extrasSize = v; return;
        case "extrasMedida": o.extrasMedida = v; return;
        case "dubs": o.dubs = v; return;
        case "subs": o.subs = v; return;
        case "comments": o.comments = v; return;
        case "synopsis": o.synopsis = v; return;
        case "genres": o.genres = v; return;
        case "episodes": o.episodes = v; return;
        case "extras": o.extras = v; return;
        case "name": o.name = v; return;
        case "items": o.items = v; return;
      }
    }
    o[key] = v;
  }

  // Thrown for a line that is none of the forms the program writes.
  var unknownLine = { unknownLine: true };
  function unknown() {
    throw unknownLine;
  }

  // Reads the text of list.js line by line into the variables that running it as a script
  // makes, set on `scope`. Every line must be one of the statements the program writes (the
  // head, then each series with its files and extras, as one line each, ended by "\r\n"),
  // its string literals with only the escapes the program writes; anything else throws
  // unknownLine, and the caller runs the file as a script instead. Reading is the script's
  // own assignments, so what a line does is what it does when run.
  function listReader(scope) {
    var self = { begun: 0, series: null };
    var set = {};          // the head variables set so far
    var last = null;       // the series being read
    var prefix = "";       // its "series[i]"
    var text = null;       // the text the positions below are in
    var backslash = -1;    // the first backslash at or after a literal's start, or text.length
    var after = 0;         // where the last value ended

    function identEnd(t, p, e) {
      var q = p;
      for (; q < e; q++) {
        var c = t.charCodeAt(q);
        if (!((c >= 97 && c <= 122) || (c >= 65 && c <= 90) || c === 95 || c === 36 || (q > p && c >= 48 && c <= 57))) break;
      }
      if (q === p) unknown();
      return q;
    }

    // The property name from p to q: one of the names the program writes where it is one,
    // so that the name is not made anew for every line.
    function name(t, p, q) {
      var known = names[t.charCodeAt(p) * 32 + (q - p)];
      if (known) {
        for (var k = 0; k < known.length; k++) if (known[k].length === q - p && t.startsWith(known[k], p)) return known[k];
      }
      return t.slice(p, q);
    }

    // A whole number without leading zeros, from p; `after` is the position after it.
    function digits(t, p, e) {
      var q = p, n = 0;
      for (; q < e; q++) {
        var c = t.charCodeAt(q);
        if (c < 48 || c > 57) break;
        n = n * 10 + (c - 48);
      }
      if (q === p || (q - p > 1 && t.charCodeAt(p) === 48)) unknown();
      after = q;
      return q - p > 15 ? Number(t.slice(p, q)) : n;
    }

    // "[" number "]" at p; `after` is the position after it.
    function index(t, p, e) {
      if (t.charCodeAt(p) !== 91) unknown();
      var k = digits(t, p + 1, e);
      if (t.charCodeAt(after) !== 93) unknown();
      after++;
      return k;
    }

    // The string literal at p, quoted by the character `q` is; `after` is the position after it.
    function literal(t, p, e, q) {
      var start = p + 1;
      var close = t.indexOf(q === 34 ? "\"" : "'", start);
      if (close < 0 || close >= e) unknown();
      if (backslash < start) {
        backslash = t.indexOf("\\", start);
        if (backslash < 0) backslash = t.length;
      }
      if (backslash > close) {
        after = close + 1;
        return t.slice(start, close);
      }
      var out = "", run = start, i = start;
      for (;;) {
        if (i >= e) unknown();
        var c = t.charCodeAt(i);
        if (c === q) break;
        if (c !== 92) {
          i++;
          continue;
        }
        out += t.slice(run, i);
        var x = t.charCodeAt(i + 1);
        if (x === 92) out += "\\";
        else if (x === 110) out += "\n";
        else if (x === 114) out += "\r";
        else if (x === 116) out += "\t";
        else if (x === 39) out += "'";
        else if (x === 34) out += "\"";
        else if (x === 120) {
          var hex = t.slice(i + 2, i + 4);
          if (i + 4 > e || !/^[0-9A-Fa-f]{2}$/.test(hex)) unknown();
          out += String.fromCharCode(parseInt(hex, 16));
          i += 2;
        } else unknown();
        i += 2;
        run = i;
      }
      backslash = -1;
      after = i + 1;
      return out + t.slice(run, i);
    }

    // The value after "=" at p up to the end of the line e: a string literal, a whole
    // number, new Object() or new Array(), with or without the ";" after it.
    function value(t, p, e) {
      while (t.charCodeAt(p) === 32) p++;
      var c = t.charCodeAt(p), v;
      if (c === 34 || c === 39) {
        v = literal(t, p, e, c);
      } else if (c === 110) {
        if (t.startsWith("new Object()", p)) {
          v = {};
          after = p + 12;
        } else if (t.startsWith("new Array()", p)) {
          v = [];
          after = p + 11;
        } else if (t.startsWith("new Object", p)) {
          v = {};
          after = p + 10;
        } else unknown();
      } else if (c === 45 || (c >= 48 && c <= 57)) {
        var from = c === 45 ? p + 1 : p;
        var n = digits(t, from, e);
        v = c === 45 ? -n : n;
      } else unknown();
      p = after;
      if (p < e && t.charCodeAt(p) === 59) p++;
      if (p !== e) unknown();
      return v;
    }

    // " = " (the blanks are optional) at p; the position after it.
    function equals(t, p) {
      while (t.charCodeAt(p) === 32) p++;
      if (t.charCodeAt(p) !== 61) unknown();
      return p + 1;
    }

    // series[i] = new Object(); with i the next series.
    function newSeries(t, a, e) {
      if (!self.series) unknown();
      var i = digits(t, a + 7, e), p = after;
      if (i !== self.begun || !t.startsWith("] = new Object();", p) || p + 17 !== e) unknown();
      self.series[i] = last = {};
      self.begun++;
      prefix = t.slice(a, p + 1);
    }

    // An assignment to the series being read, from p after its "series[i]": .name and [k]
    // steps, " = " and a value.
    function seriesValue(t, p, e) {
      var target = last, key;
      for (;;) {
        var c = t.charCodeAt(p);
        if (c === 46) {
          var q = identEnd(t, p + 1, e);
          key = name(t, p + 1, q);
          p = q;
        } else {
          key = index(t, p, e);
          p = after;
        }
        c = t.charCodeAt(p);
        if (c !== 46 && c !== 91) break;
        target = target[key];
        if (target === null || typeof target !== "object") unknown();
      }
      put(target, key, value(t, equals(t, p), e));
    }

    // A head statement: var name = value, or name[k] = value (also "name [k]") for a head
    // array; before the first series only.
    function headLine(t, a, e) {
      if (self.begun) unknown();
      var declared = t.startsWith("var ", a);
      var p = declared ? a + 4 : a;
      var q = identEnd(t, p, e);
      var name = t.slice(p, q);
      if (headNames.indexOf(name) < 0) unknown();
      p = q;
      while (t.charCodeAt(p) === 32) p++;
      if (t.charCodeAt(p) === 91) {
        var target = set[name];
        if (declared || name === "series" || !target || typeof target !== "object") unknown();
        var k = index(t, p, e);
        target[k] = value(t, equals(t, after), e);
        return;
      }
      if (!declared) unknown();
      var v = value(t, equals(t, p), e);
      if (name === "series") {
        if (!Array.isArray(v)) unknown();
        self.series = v;
      }
      scope[name] = set[name] = v;
    }

    function line(t, a, e) {
      if (a === e) return;
      if (last !== null && t.startsWith(prefix, a)) {
        var p = a + prefix.length, c = t.charCodeAt(p);
        if (c === 46 || c === 91) {
          seriesValue(t, p, e);
          return;
        }
      }
      if (t.startsWith("series[", a)) newSeries(t, a, e);
      else headLine(t, a, e);
    }

    // Reads the whole lines of t from `at` on, until none is left or the time is past
    // `deadline`; the position after the last line read.
    self.lines = function (t, at, deadline) {
      if (t !== text) {
        text = t;
        backslash = -1;
      }
      for (var n = 1; ; n++) {
        var nl = t.indexOf("\n", at);
        if (nl < 0) return at;
        var e = nl - 1;
        // a line ends with "\r\n" and holds no other line break
        if (t.indexOf("\r", at) !== e) unknown();
        line(t, at, e);
        at = nl + 1;
        if ((n & 63) === 0 && performance.now() > deadline) return at;
      }
    };

    // The text after the last line break: a last line without one.
    self.end = function (t, at) {
      if (t.indexOf("\r", at) >= 0) unknown();
      text = t;
      backslash = -1;
      line(t, at, t.length);
      if (!self.series) unknown();
    };

    // Takes back every variable set, as if the file had not been read.
    self.undo = function () {
      for (var name in set) {
        if (set.hasOwnProperty(name)) delete scope[name];
      }
      set = {};
    };
    return self;
  }

  // ---- Loading the list ----

  var readingNote = document.getElementById("reading").cloneNode(true);

  // The page as it was before the list was shown.
  function reset() {
    current = null;
    var banner = document.getElementById("banner");
    banner.removeAttribute("src");
    banner.removeAttribute("style");
    ["owner", "summary", "shown", "created"].forEach(function (id) {
      document.getElementById(id).textContent = "";
    });
    var main = document.getElementById("series");
    main.textContent = "";
    main.appendChild(readingNote.cloneNode(true));
    ["--head", "--back", "--accent", "--card", "--text"].forEach(function (name) {
      document.documentElement.style.removeProperty(name);
    });
    if (!document.documentElement.getAttribute("style")) document.documentElement.removeAttribute("style");
    document.body.removeAttribute("data-ready");
  }

  // Shows the list list.js made when it ran as a script.
  function startFromScript() {
    document.body.setAttribute("data-read", "script");
    // without list.js, window.series is the page's own element of that id
    if (!Array.isArray(window.series)) {
      document.getElementById("series").textContent = "";
      document.getElementById("series").appendChild(el("div", "empty", "The list file list.js is missing."));
      return;
    }
    view(window.series, window.series.length, false).done();
  }

  function runScript() {
    var script = document.createElement("script");
    script.src = "list.js";
    script.charset = "windows-1252";
    script.onload = script.onerror = startFromScript;
    document.head.appendChild(script);
  }

  // A pause that lets the page draw and answer the user: f runs after the tasks already
  // queued, where the browser can tell, after every task of a higher priority.
  var later = (function () {
    if (typeof scheduler !== "undefined" && typeof scheduler.postTask === "function") {
      return function (f) { scheduler.postTask(f, { priority: "background" }); };
    }
    if (typeof MessageChannel === "undefined") return function (f) { setTimeout(f, 0); };
    var channel = new MessageChannel(), waiting = [];
    channel.port1.onmessage = function () { waiting.shift()(); };
    return function (f) {
      waiting.push(f);
      channel.port2.postMessage(0);
    };
  })();

  // The charset a response names, when it names one, must be Windows-1252 as the script's
  // would be read; the page reads the bytes as the browser would read the script.
  function readsAsWindows1252(response) {
    var type = response.headers.get("Content-Type") || "";
    var named = /;\s*charset\s*=\s*"?([^";\s]+)/i.exec(type);
    if (!named) return true;
    try {
      return new TextDecoder(named[1]).encoding === "windows-1252";
    } catch (e) {
      return false;
    }
  }

  function canStream() {
    if (location.protocol !== "http:" && location.protocol !== "https:") return false;
    if (typeof fetch !== "function" || typeof TextDecoder !== "function" || typeof Promise !== "function" ||
        typeof ReadableStream !== "function" || typeof String.prototype.startsWith !== "function") return false;
    try {
      return new TextDecoder("windows-1252").encoding === "windows-1252";
    } catch (e) {
      return false;
    }
  }

  // Fetches list.js and reads it while it arrives, a slice at a time: the first series are
  // shown as soon as they are read, and the rest join them. When the file cannot be read so
  // (a failed fetch, or a line the reader does not know), the page goes back to how it was
  // and runs list.js as a script.
  function stream() {
    var reader = listReader(window);
    var body = null, decoder = new TextDecoder("windows-1252");
    var text = "", at = 0, ended = false, stopped = false;
    var shownView = null, taken = 0, nextPublish = 0;
    document.body.setAttribute("data-read", "stream");

    function fallBack() {
      if (stopped) return;
      stopped = true;
      if (body) body.cancel().catch(function () {});
      reader.undo();
      reset();
      runScript();
    }

    // The series read completely so far join the page.
    function publish() {
      var complete = ended ? reader.begun : reader.begun - 1;
      if (complete <= taken && !ended) return;
      if (!shownView) shownView = view(reader.series, complete, !ended);
      else if (complete > taken) shownView.add(taken, complete);
      taken = complete;
      if (ended) shownView.done();
    }

    function pump() {
      if (stopped) return;
      var deadline = performance.now() + 8;
      var rest;
      try {
        at = reader.lines(text, at, deadline);
        rest = text.indexOf("\n", at) >= 0;
        if (!rest && ended) reader.end(text, at);
      } catch (e) {
        // also an assignment that fails as it would in the script
        fallBack();
        return;
      }
      // the page is brought up to date with the reading a few times a second, and at once
      // while the first screen is not full
      if (ended || taken < pageSize || performance.now() >= nextPublish) {
        publish();
        nextPublish = performance.now() + 100;
      }
      if (rest) {
        later(pump);
      } else if (!ended) {
        text = text.slice(at);
        at = 0;
        body.read().then(arrived, fallBack);
      }
    }

    function arrived(part) {
      if (stopped) return;
      if (part.done) {
        text += decoder.decode();
        ended = true;
      } else {
        text += decoder.decode(part.value, { stream: true });
      }
      later(pump);
    }

    fetch("list.js").then(function (response) {
      if (stopped) return;
      if (!response.ok || !response.body || !readsAsWindows1252(response)) throw unknownLine;
      body = response.body.getReader();
      return body.read().then(arrived);
    }).catch(fallBack);
  }

  controls();
  if (canStream()) stream();
  else runScript();
})();
