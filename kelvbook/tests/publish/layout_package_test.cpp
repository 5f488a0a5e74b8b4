// Reading layout packages: the header, the elements and their sections, the limits, and
// the checks of every name that becomes part of a path.
#include <gtest/gtest.h>

#include "kelvbook/publish/layout_package.h"
#include "kelvbook/tests/publish/package_writer.h"
#include "kelvbook/tests/test_support.h"

namespace kelvbook {
namespace {

using testing::base64;
using testing::element;
using testing::package_text;

TEST(LayoutPackage, ExamplePackageReadsEveryElement) {
  // The second argument is the banner to fall back on; this package names its own, so first.png
  // must not appear in the record.
  layout_package p = read_layout_package(testing::read_bytes(testing::fixture("example/example.lyt")), "first.png");
  ASSERT_TRUE(p) << p.detail;
  layout want;
  want.name = "example";
  want.title = "Example layout";
  want.designer = "Kel Designer";
  want.banner = "example_banner.png";
  want.characteristic = {"One page with every series", "Pictures and sizes"};
  want.flags = true;
  want.options = {{"#000080", "Text colour"}, {"#FFFFFF", "Background colour"}};
  want.dirs = {"img", "img\\icons"};
  want.files = {"index.html", "style.css", "img\\logo.png", "img\\icons\\star.png"};
  EXPECT_EQ(p.record, want);
}

// Each header is a near miss: a trailing space, a lower-case first letter, no full stop, another
// word, nothing at all. Passing false leaves out the header package_text would write, so the one
// under test is the first line.
TEST(LayoutPackage, HeaderMustMatchExactly) {
  for (const std::string header : {"Ostrig layout file for Kelvara. ", "ostrig layout file for kelvara.",
                                   "Ostrig layout file for Kelvara", "Ostrig language file for Kelvara.", ""}) {
    std::string text = base64(header) + "\r\n" + package_text({element("layout:name", "x")}, false);
    EXPECT_EQ(read_layout_package(text, "").problem, package_problem::no_header) << header;
  }
  EXPECT_EQ(read_layout_package("", "").problem, package_problem::no_header);
  EXPECT_EQ(read_layout_package("not base64 at all\r\n", "").problem, package_problem::no_header);
  // LF alone ends a line as well
  EXPECT_TRUE(read_layout_package(base64(layout_package_header) + "\n" + base64(element("layout:name", "x")), ""));
}

TEST(LayoutPackage, DefaultsWithoutOptionalElements) {
  layout_package p = read_layout_package(package_text({element("layout:name", "plain")}), "first.png");
  ASSERT_TRUE(p) << p.detail;
  EXPECT_EQ(p.record.banner, "first.png");
  EXPECT_FALSE(p.record.flags);
  EXPECT_FALSE(p.record.selected);
  EXPECT_TRUE(p.record.files.empty());
  EXPECT_TRUE(p.record.options.empty());
  // With an empty fallback the banner stays empty, and the package is still read.
  EXPECT_EQ(read_layout_package(package_text({element("layout:name", "plain")}), "").record.banner, "");
}

TEST(LayoutPackage, FlagsValue) {
  // The value is read as a whole number: 1 gives true and other numbers give false, -1 included. A
  // leading space is allowed, but "1.0" fails on what follows the digit, and an empty value fails
  // too.
  struct c {
    const char* value;
    bool ok, flags;
  } cases[] = {{"1", true, true},   {"0", true, false},    {"2", true, false}, {" 1", true, true},
               {"-1", true, false}, {"yes", false, false}, {"", false, false}, {"1.0", false, false}};
  for (const auto& k : cases) {
    layout_package p =
        read_layout_package(package_text({element("layout:name", "f"), element("layout:flags", k.value)}), "");
    EXPECT_EQ(bool(p), k.ok) << k.value;
    if (k.ok) {
      EXPECT_EQ(p.record.flags, k.flags) << k.value;
    } else {
      EXPECT_EQ(p.problem, package_problem::bad_flags) << k.value;
    }
  }
}

// #111111 and top.txt stand before their sections and are dropped, and #222222 is dropped because
// it is in the options section but in no option. The names and titles inside a section are skipped
// as well. The files section has no end line, so the end of the text closes it.
TEST(LayoutPackage, SectionsCountOnlyTheirOwnLines) {
  layout_package p = read_layout_package(
      package_text({element("layout:name", "first"), element("option:code", "#111111"), element("file", "top.txt"),
                    "<layout:options>", element("option:code", "#222222"), "<option>",
                    element("option:desc", "no code"), element("layout:name", "inside"), "</option>", "<option>",
                    element("option:code", "#333333"), "</option>", "</layout:options>",
                    element("layout:name", "second"), "<layout:files>", element("dir", "d"),
                    element("layout:title", "skipped"), element("file", "d\\f.txt")}),  // no end line
      "");
  ASSERT_TRUE(p) << p.detail;
  EXPECT_EQ(p.record.name, "second");  // a later name replaces an earlier one
  EXPECT_EQ(p.record.title, "");
  // An option is kept with either half missing; the absent half is an empty string.
  EXPECT_EQ(p.record.options, (std::vector<layoutOpt>{{"", "no code"}, {"#333333", ""}}));
  EXPECT_EQ(p.record.dirs, std::vector<std::string>{"d"});
  EXPECT_EQ(p.record.files, std::vector<std::string>{"d\\f.txt"});
}

TEST(LayoutPackage, OptionCutOffByTheEndCounts) {
  layout_package p = read_layout_package(
      package_text({element("layout:name", "n"), "<layout:options>", "<option>", element("option:code", "#ABCDEF")}),
      "");
  ASSERT_TRUE(p) << p.detail;
  EXPECT_EQ(p.record.options, (std::vector<layoutOpt>{{"#ABCDEF", ""}}));
}

TEST(LayoutPackage, BadBase64IsRefusedWithItsLine) {
  // In turn: one padding sign too few, a character outside the alphabet, a length that is no
  // multiple of four, padding in the middle, a trailing space, and padding followed by more text,
  // the two literals being joined into one.
  for (const std::string bad : {"PGxheW91dDpuYW1lPng8L2xheW91dDpuYW1lPg=", "PGxh*W91", "PGxhe", "PGxh=W91", "PGxheW91 ",
                                "PG=="
                                "xh"}) {
    std::string text = package_text({element("layout:name", "x")}) + bad + "\r\n";
    layout_package p = read_layout_package(text, "");
    EXPECT_EQ(p.problem, package_problem::bad_base64) << bad;
    EXPECT_NE(p.detail.find("Line 3"), std::string::npos) << p.detail;
  }
  // a value that would split into lines of its own in the layouts file
  layout_package p = read_layout_package(
      package_text({element("layout:name", "x"),
                    element("layout:title", "t\r\n\t</layout>\r\n\t<layout>\r\n\t\t<layout:name>evil")}),
      "");
  // The encoding itself is well formed here; the line breaks in the decoded value are what is
  // refused, under the same problem code.
  EXPECT_EQ(p.problem, package_problem::bad_base64);
  EXPECT_NE(p.detail.find("Line 3"), std::string::npos) << p.detail;
  EXPECT_TRUE(valid_base64_line(""));
  EXPECT_TRUE(valid_base64_line("QQ=="));
  EXPECT_TRUE(valid_base64_line("QUI="));
  EXPECT_TRUE(valid_base64_line("QUJD"));
}

TEST(LayoutPackage, HundredThousandLinesAreRefused) {
  std::vector<std::string> lines{element("layout:name", "big"), "<layout:files>"};
  for (int i = 0; i < 100000; ++i) lines.push_back(element("file", "f" + std::to_string(i)));
  layout_package p = read_layout_package(package_text(lines), "");
  EXPECT_EQ(p.problem, package_problem::too_large);
  // The message has to name the limit on lines, which this package exceeds about five times over.
  EXPECT_NE(p.detail.find("20000 lines"), std::string::npos) << p.detail;
  // One byte over the size limit and without a line break, so the line limit plays no part in this
  // refusal.
  EXPECT_EQ(read_layout_package(std::string(layout_package_byte_limit + 1, 'A'), "").problem,
            package_problem::too_large);
}

TEST(LayoutPackage, EntriesThatLeaveTheirFolderAreRefused) {
  const std::string refused[] = {
      "..",    "..\\x",   "a/../../x", "a\\..\\b", "\\x", "/etc/passwd",          "C:\\x", "c:x",
      "a\\",   "a/",      ".",         "a/.",      "./",  std::string("a\0b", 3), "",      "\\\\server\\share",
      "a\\..", "x/./../y"};
  for (const std::string& e : refused) EXPECT_FALSE(check_relative_entry(e).empty()) << e;
  // Dots matter only when they are a whole part of the path: "a..b" and "..a" are ordinary names.
  // A leading "./" is accepted, while "." alone or as the last part is refused above.
  for (const char* e : {"a", "a\\b\\c.png", "a/b", "a..b", "..a", "a/.b", "./a", "a b/c"})
    EXPECT_EQ(check_relative_entry(e), "") << e;
  // A folder name must be a single part, so "a/b", which passes as an entry, fails here.
  for (const std::string& n : {std::string("a/b"), std::string("a\\b"), std::string(".."), std::string("."),
                               std::string(""), std::string("x\0", 2), std::string("C:x"), std::string("x/")})
    EXPECT_FALSE(check_folder_name(n).empty()) << n;
  EXPECT_EQ(check_folder_name("my layout"), "");
}

TEST(LayoutPackage, HostileNameInEveryFieldMakesThePackageInvalid) {
  // Builds a package that is valid except for the one field given, so a refusal can only come from
  // that field's value.
  auto with = [](const std::string& field, const std::string& value) {
    std::vector<std::string> lines{element("layout:name", field == "name" ? value : "ok")};
    if (field == "banner") lines.push_back(element("layout:banner", value));
    lines.push_back("<layout:files>");
    if (field == "dir") lines.push_back(element("dir", value));
    if (field == "file") lines.push_back(element("file", value));
    lines.push_back("</layout:files>");
    return read_layout_package(package_text(lines), "");
  };
  for (const char* field : {"name", "banner", "dir", "file"})
    for (const char* value : {"..\\..\\evil", "/tmp/evil", "C:\\evil", "evil\\"}) {
      layout_package p = with(field, value);
      // The name and the banner get the same problem code as the dir and file entries, so the
      // check covers more than the files section.
      EXPECT_EQ(p.problem, package_problem::unsafe_entry) << field << " " << value;
      EXPECT_FALSE(p.detail.empty());
    }
}

}  // namespace
}  // namespace kelvbook
