// The shipped layout's page served over http, in headless Chromium: the page reads list.js
// itself while it arrives, and must end with the same variables as running list.js as a
// script, and show the same page as it does when it runs the script; a file it cannot read so
// is run as a script.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "kelvbook/document/number_text.h"
#include "kelvbook/publish/list_js_writer.h"
#include "kelvbook/tests/local_web_server.h"
#include "kelvbook/tests/test_support.h"

namespace kelvbook {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::temp_folder;
using testing::write_bytes;

const std::vector<std::string> awkward = {
    "it's",
    "say \"hi\"",
    "back\\slash\\",
    "line\r\nbreak",
    "</script><b>bold</b><script>document.title='owned'</script>",
    "<img src=x onerror=\"document.title='owned'\">",
    "tab\tform\ffeed\x01\x1f\x7f",
    std::string("nul\0byte", 8),
    "${x}`tick`",
    "\x80\x81\x85\x8d\x9d\x9f\xa0\xe9\xff",  // Windows-1252 bytes above 127, the unassigned ones too
    "\\'\\\"\\x3C/",
    [] {
      std::string every_byte;
      for (int c = 0; c < 256; ++c) every_byte += static_cast<char>(c);
      return every_byte;
    }(),
};

item sized_item(const std::string& title, const std::string& size) {
  item it;
  it.title = title;
  it.size = size;
  return it;
}

// Every awkward value in every kind of field, and the statements that are left out or vary:
// ratings 9 (none), years 0 (none), empty lists, series without files, folders of extras
// with and without a name or extras, sizes in every unit and above them, entries that name
// no list item. `copies` times over, so that the file arrives in many pieces.
series_list awkward_list(int copies) {
  series_list list;
  const int ratings[] = {9, 0, 5, -1, 3};
  const int years[] = {0, 1999, 2026};
  const char* sizes[] = {"0", "", "00", "1048577", "2305843009213693952", "1099511627776"};
  for (int copy = 0; copy < copies; ++copy) {
    for (std::size_t k = 0; k < awkward.size(); ++k) {
      const std::string& v = awkward[k];
      const std::size_t n = list.size();
      object s;
      s.set_title("x" + v + "x");
      s.set_original(v);
      s.set_group("g" + v);
      s.set_quality(v);
      s.set_location(v);
      s.set_type(v);
      s.set_link(n % 2 ? v : "http://example.org/" + v);
      s.set_listed(static_cast<int>(n));
      s.set_total(static_cast<int>(k) - 3);
      s.set_viewed(n % 2 == 0);
      s.set_ongoing(n % 3 == 0);
      s.set_rating(ratings[n % 5]);
      s.set_year(years[n % 3]);
      if (n % 7 == 0) s.set_image("picture.png");
      if (n % 4 == 1) s.set_screenshot(" shot.png");
      if (n % 5 != 4) {
        s.set_comments({v, "", "second"});
        s.set_synopsis({"", v});
        s.set_genres({int_to_text(static_cast<long long>(k)), "57", "-1", "x\"y"});
        s.set_dubs({"0", "abc", int_to_text(static_cast<long long>(k))});
        s.set_subs({"1"});
      }
      if (n % 3 != 2) {
        item ep = sized_item(v, sizes[n % 6]);
        ep.extension = v;
        ep.crc32 = "0A1B2C3D";
        ep.md5 = "d41d8cd98f00b204e9800998ecf8427e";
        ep.comment = v;
        ep.technical = {{0, "45 min"}, {11, v}, {12, "640"}, {13, "480"}, {21, "MP3"}, {31, v}};
        s.set_files({ep, sized_item("", sizes[(n + 1) % 6])});
      }
      if (n % 2 == 0) {
        folder named;
        named.name = v;
        named.extras = {sized_item(v, sizes[(n + 2) % 6]), sized_item("", "1024")};
        s.set_folders({named, folder{}});
      }
      list.push_back(s);
    }
  }
  list.push_back(object{});  // a series with nothing set
  return list;
}

// The page compared, in a page of three frames, when all of them are done: the page itself
// (served, so it reads list.js itself where it can), the page in a browser without fetch
// (so it runs list.js as a script) and list.js run alone as a script. The result is the title.
const char* compare_page = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>waiting</title></head><body>
<iframe id="page" src="index.html" width="1000" height="1200"></iframe>
<iframe id="nofetch" src="nofetch.html" width="1000" height="1200"></iframe>
<iframe id="script" src="script.html" width="100" height="100"></iframe>
<script>
var names = ["userNick", "listType", "userMail", "userWeb", "dateCreated", "completeSeries", "ongoingSeries",
  "episodesListed", "episodesTotal", "extrasListed", "totalSize", "totalMedida", "filesSize", "filesMedida",
  "extrasSize", "extrasMedida", "banner", "lytOpts", "langs", "series", "extra"];
// a value as text: its type, and of an object its kind and own properties in order
function text(w, v) {
  if (v === undefined || v instanceof w.Node) return "undefined";  // a name of the page's elements
  if (v === null) return "null";
  if (typeof v === "string") return JSON.stringify(v);
  if (typeof v === "number") return Object.is(v, -0) ? "-0" : String(v);
  if (typeof v !== "object") return typeof v + " " + String(v);
  var kind = Object.getPrototypeOf(v) === w.Array.prototype ? "array " + v.length :
    Object.getPrototypeOf(v) === w.Object.prototype ? "object" : "other";
  return "{" + kind + Object.keys(v).map(function (k) { return " " + JSON.stringify(k) + ":" + text(w, v[k]); }).join(",") + "}";
}
function variables(w) {
  return names.map(function (n) { return n + "=" + text(w, w[n]); }).join("\n");
}
function shown(w) {
  var d = w.document;
  return ["top", "summary", "tools", "series", "created"].map(function (id) {
    return d.getElementById(id).outerHTML;
  }).join("\n") + "\n" + d.documentElement.getAttribute("style");
}
function done(frame) {
  var d = frame.contentDocument;
  if (!d || d.URL === "about:blank" || d.readyState !== "complete") return false;
  if (frame.id === "script") return true;
  var pictures = Array.prototype.every.call(d.images, function (img) { return img.complete; });
  return pictures && (d.body.getAttribute("data-ready") === "1" || /is missing/.test(d.getElementById("series").textContent));
}
function difference(a, b) {
  if (a === b) return "same";
  var i = 0;
  while (a[i] === b[i]) i++;
  return "differ at " + i + ": " + JSON.stringify(a.slice(Math.max(0, i - 80), i + 80)) + " against " +
    JSON.stringify(b.slice(Math.max(0, i - 80), i + 80));
}
var frames = ["page", "nofetch", "script"].map(function (id) { return document.getElementById(id); });
var settled = false;
function check() {
  if (!frames.every(done)) return setTimeout(check, 20);
  // the pictures' error handlers run after they are complete
  if (!settled) {
    settled = true;
    return setTimeout(check, 200);
  }
  var page = frames[0].contentWindow, nofetch = frames[1].contentWindow, script = frames[2].contentWindow;
  var bold = Array.prototype.filter.call(page.document.querySelectorAll("b"), function (b) {
    return b.textContent === "bold";
  }).length;
  document.title = "result read=" + page.document.body.getAttribute("data-read") +
    " nofetch_read=" + nofetch.document.body.getAttribute("data-read") +
    " variables=" + difference(variables(page), variables(script)) +
    " page=" + difference(shown(page), shown(nofetch)) +
    " markup=" + bold + " owned=" + (page.document.title === "owned") +
    " shown=" + page.document.getElementById("shown").textContent +
    " main=" + page.document.getElementById("series").textContent.slice(0, 40) + " end";
}
check();
</script>
</body></html>
)";

class ListJsPage : public ::testing::Test {
 protected:
  // A folder of the served root with the shipped layout, list.js and the comparing pages.
  fs::path site(const std::string& name, const std::string& list_js) {
    const fs::path dir = root.path() / name;
    const fs::path layout = fs::path(std::getenv("TEST_SOURCE_DIR")) / "../../data/layouts/clearview";
    fs::create_directories(dir);
    fs::copy(layout, dir, fs::copy_options::recursive);
    if (!list_js.empty()) write_bytes(dir / "list.js", list_js);
    std::string nofetch = read_bytes(dir / "index.html");
    const std::size_t head = nofetch.find("<script");
    EXPECT_NE(head, std::string::npos);
    nofetch.insert(head, "<script>window.fetch = undefined;</script>\n");
    write_bytes(dir / "nofetch.html", nofetch);
    write_bytes(dir / "script.html",
                "<!DOCTYPE html><html><head><meta charset=\"windows-1252\">"
                "<script src=\"list.js\" charset=\"windows-1252\"></script></head><body></body></html>");
    write_bytes(dir / "compare.html", compare_page);
    return dir;
  }

  // The title of the comparing page, run in the browser until its timers are done.
  std::string compare(const std::string& name) {
    temp_folder profile;
    const std::string command = "/usr/bin/chromium --headless --no-sandbox --disable-gpu --user-data-dir='" +
                                profile.path().string() + "' --virtual-time-budget=60000 --dump-dom '" +
                                server.url(name + "/compare.html") + "' 2>'" + profile.file("log") + "'";
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return {};
    std::string dom;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) dom.append(buf, n);
    EXPECT_EQ(::pclose(p), 0) << read_bytes(profile.file("log"));
    const std::size_t start = dom.find("<title>"), end = dom.find("</title>");
    if (start == std::string::npos || end == std::string::npos)
      return "no title in\n" + dom + "\nthe browser's log:\n" + read_bytes(profile.file("log")) +
             "\nthe server's log:\n" + read_bytes(root.path() / "server.log");
    return dom.substr(start + 7, end - start - 7);
  }

  static std::string written(const series_list& list, const layout& l, const std::vector<user>& users,
                             std::vector<std::string> languages, std::vector<std::string> genres) {
    list_js_input in;
    in.list = &list;
    in.chosen = &l;
    in.users = &users;
    in.languages = std::move(languages);
    in.genres = std::move(genres);
    in.today = {12, 31, 2026};
    return list_js_text(in);
  }

  static std::string awkward_js(int copies) {
    layout l;
    l.banner = "banner.png";
    l.options = {{"#112233", ""}, {awkward[4], ""}, {"#aabbcc", ""}, {"#ffffff", ""}, {"#000000", ""}};
    const std::vector<user> users = {{awkward[0] + awkward[4], awkward[1], awkward[3], 1}};
    return written(awkward_list(copies), l, users, awkward, awkward);
  }

  void SetUp() override {
    ASSERT_TRUE(fs::exists("/usr/bin/chromium")) << "chromium is installed by scripts/install-deps";
  }

  temp_folder root;
  testing::local_web_server server{root.path(), root.path() / "server.log"};
};

// The same variables and the same page, whether the page reads list.js itself or runs it.
TEST_F(ListJsPage, ReadingTheFileGivesWhatRunningItGives) {
  struct {
    const char* name;
    std::string js;
    const char* shown;
  } const cases[] = {
      {"awkward", awkward_js(1), "13 of 13 series shown"},
      // about 3 MB: read in many pieces and slices
      {"large", awkward_js(120), "1441 of 1441 series shown"},
      {"empty", written({}, layout{}, {}, {}, {}), "0 of 0 series shown"},
  };
  for (const auto& c : cases) site(c.name, c.js);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string result = compare(c.name);
    EXPECT_NE(result.find("result read=stream nofetch_read=script variables=same page=same markup=0 owned=false"),
              std::string::npos)
        << result;
    EXPECT_NE(result.find(std::string(" shown=") + c.shown + " main="), std::string::npos) << result;
  }
  EXPECT_NE(compare("empty").find("main=The list is empty. end"), std::string::npos);
}

// A file that is not as the program writes it, or that cannot be fetched, is run as a script
// (also once its first series are shown), and the page shows what the script gives.
TEST_F(ListJsPage, AFileItCannotReadIsRunAsAScript) {
  const std::string js = awkward_js(20);
  const std::string middle = "series[100].episodes = new Array();\r\n";
  ASSERT_NE(js.find(middle), std::string::npos);
  std::string runtime_error = js, syntax_error = js, other_form = js, late_line = js + "var extra = 1;\r\n";
  // series 100 has no episode 9: running the file stops here, with the series before it set
  runtime_error.insert(js.find(middle) + middle.size(), "series[100].episodes[9].title = \"x\";\r\n");
  syntax_error.insert(js.find(middle), "series[100].title = \"unterminated\r\n");
  // a statement the program does not write
  other_form.insert(js.find(middle), "series[100].title = 'x' + 1;\r\n");
  struct {
    const char* name;
    std::string js;
    const char* shown;
    const char* main;
  } const cases[] = {
      {"late_line", late_line, "241 of 241 series shown", "x"},
      {"runtime_error", runtime_error, "101 of 101 series shown", "x"},
      {"other_form", other_form, "241 of 241 series shown", "x"},
      {"lone_line_feed", js + "\n", "241 of 241 series shown", "x"},
      // a byte-order mark makes the browser read the script as UTF-8
      {"utf8_mark", "\xEF\xBB\xBF" + js, "241 of 241 series shown", "x"},
      {"syntax_error", syntax_error, " main=", "The list file list.js is missing."},
      {"missing", "", " main=", "The list file list.js is missing."},
  };
  for (const auto& c : cases) site(c.name, c.js);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string result = compare(c.name);
    EXPECT_NE(result.find("result read=script nofetch_read=script variables=same page=same markup=0 owned=false"),
              std::string::npos)
        << result;
    EXPECT_NE(result.find(std::string(" shown=") + c.shown), std::string::npos) << result;
    EXPECT_NE(result.find(std::string(" main=") + c.main), std::string::npos) << result;
  }
}

}  // namespace
}  // namespace kelvbook
