// list.js with hostile values, run by a JavaScript engine: the file must parse and every
// string must read back as the value written (double quotes folded where the file folds).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "kelvbook/document/number_text.h"
#include "kelvbook/publish/list_js_writer.h"
#include "kelvbook/tests/test_support.h"

namespace kelvbook {
namespace {

using testing::temp_folder;

// The order matters: the test below picks entries 0, 1, 3 and 4 by index for the user fields and
// the banner. The entry with a NUL is built with its length, 8, because a plain literal would end
// at the NUL.
const std::vector<std::string> hostile = {
    "it's",
    "say \"hi\"",
    "back\\slash\\",
    "line\r\nbreak",
    "</script><script>alert(1)</script>",
    "<!-- -->",
    "tab\tform\ffeed\x01\x1f\x7f",
    std::string("nul\0byte", 8),
    "${x}`tick`",
    "\x85\xa0\xe9\x80\x9d",  // Windows-1252 bytes above 127
    "\\'\\\"",
    [] {
      std::string every_byte;
      // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
      // not end.
      for (int c = 0; c < 256; ++c) every_byte += static_cast<char>(c);
      return every_byte;
    }(),
};

// Gives a value as the file's double-quoted strings hold it: say "hi" becomes say 'hi'. The
// single-quoted strings keep their double quotes, so their expected values skip this step.
std::string folded(std::string s) {
  for (char& c : s)
    if (c == '"') c = '\'';
  return s;
}

std::string hex(const std::string& s) {
  static const char* d = "0123456789abcdef";
  std::string out;
  // Bytes are taken as unsigned so that both indexes stay within 0 to 15: 0xE9 gives 14 and 9,
  // written e9. The digits are lower case to match node's hex output.
  for (unsigned char c : s) {
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

// Runs the file in node and prints the hex bytes of each expression, one per line.
std::vector<std::string> evaluate(const std::string& file, const std::vector<std::string>& expressions) {
  temp_folder dir;
  // Reading as latin1 maps each byte to the character of the same number, and the Buffer maps it
  // back, so no byte is changed on the way. The expressions run in the file's own context and so
  // see its variables.
  std::string script =
      "const fs = require('fs'); const vm = require('vm');\n"
      "const ctx = {}; vm.createContext(ctx);\n"
      "vm.runInContext(fs.readFileSync(process.argv[2], 'latin1'), ctx);\n"
      "const exprs = JSON.parse(fs.readFileSync(process.argv[3], 'utf8'));\n"
      "for (const e of exprs) { const v = vm.runInContext(e, ctx);\n"
      "  console.log(typeof v === 'string' ? Buffer.from(v, 'latin1').toString('hex') : 'not a string: ' + v); }\n";
  dir.write("eval.js", script);
  std::string json = "[";
  // The expressions are put between the quotes unescaped, so they must hold no double quote or
  // backslash.
  for (std::size_t i = 0; i < expressions.size(); ++i) json += (i ? ",\"" : "\"") + expressions[i] + "\"";
  dir.write("exprs.json", json + "]");
  // Standard error joins the output so that a syntax error reported by node appears in the failure
  // message.
  const std::string command = "node '" + dir.file("eval.js") + "' '" + file + "' '" + dir.file("exprs.json") + "' 2>&1";
  FILE* p = ::popen(command.c_str(), "r");
  // An empty result fails the caller's check on the number of values.
  if (!p) return {};
  std::string output;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) output.append(buf, n);
  const int status = ::pclose(p);
  EXPECT_EQ(status, 0) << output;
  std::vector<std::string> values;
  std::size_t start = 0;
  // Hex digits hold no line break, so each value takes one line, and an empty string still keeps
  // its place as an empty line.
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    values.push_back(output.substr(start, end - start));
    start = end + 1;
  }
  return values;
}

TEST(ListJsParse, HostileValuesReadBackEqual) {
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/node")) << "nodejs is installed by scripts/install-deps";
  series_list list;
  std::vector<user> users;
  layout l;
  std::vector<std::string> languages, genres;
  for (const std::string& v : hostile) {
    object s;
    s.set_title("x" + v + "x");  // kept clear of the trimming
    s.set_group("g" + v);
    s.set_comments({v});
    // v is added to genres only at the end of this pass, so the size is the index v will get: "2"
    // for the third value, which the writer replaces with that genre's name.
    s.set_genres({int_to_text(static_cast<long long>(genres.size()))});
    s.set_screenshot("shot" + v);
    item it;
    it.title = v;
    it.comment = v;
    folder f;
    f.name = v;
    f.extras = {it};
    s.set_files({it});
    s.set_folders({f});
    list.push_back(s);
    users.push_back({v, v, v, 1});
    l.options.push_back({v, ""});
    languages.push_back(v);
    genres.push_back(v);
  }
  l.banner = hostile[4];
  users.resize(1);
  users[0] = {hostile[0] + hostile[4], hostile[1], hostile[3], 1};

  temp_folder dir;
  list_js_input in;
  in.list = &list;
  in.chosen = &l;
  in.users = &users;
  in.languages = languages;
  in.genres = genres;
  in.today = {1, 2, 2027};
  ASSERT_TRUE(write_list_js(dir.file("list.js"), in));

  std::vector<std::string> expressions = {"userNick", "userMail", "userWeb", "banner", "dateCreated"};
  // These follow the order of the expressions above, because the two lists are compared by index.
  std::vector<std::string> expected = {hex(users[0].nick), hex(users[0].email), hex(users[0].website), hex(l.banner),
                                       hex("2/1/2027")};
  for (std::size_t i = 0; i < hostile.size(); ++i) {
    const std::string v = hostile[i];
    const std::string k = std::to_string(i);
    const std::string s = "series[" + k + "]";
    for (const auto& [e, value] : std::vector<std::pair<std::string, std::string>>{
             {"lytOpts[" + k + "]", v},
             {"langs[" + k + "]", v},
             {s + ".title", folded("x" + v + "x")},
             {s + ".group", folded("g" + v)},
             {s + ".comments[0]", folded(v)},
             {s + ".genres[0]", folded(v)},
             {s + ".episodes[0].title", folded(v)},
             {s + ".episodes[0].comment", folded(v)},
             {s + ".extras[0].name", folded(v)},
             {s + ".extras[0].items[0].title", folded(v)},
         }) {
      expressions.push_back(e);
      expected.push_back(hex(value));
    }
  }
  const std::vector<std::string> values = evaluate(dir.file("list.js"), expressions);
  // This must stop the test, since the loop below indexes both lists by the number of values.
  ASSERT_EQ(values.size(), expected.size());
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i], expected[i]) << expressions[i];
  // a screenshot name that holds a control byte names no file
  EXPECT_EQ(testing::read_bytes(dir.file("list.js")).find("shottab"), std::string::npos);
}

}  // namespace
}  // namespace kelvbook
