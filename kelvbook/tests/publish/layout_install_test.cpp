// Installing layout packages into a program folder of the test's own: the copies, the
// refusals, and that nothing is written outside layouts/<name>.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "kelvbook/publish/layout_install.h"
#include "kelvbook/settings/layouts_file.h"
#include "kelvbook/tests/publish/package_writer.h"
#include "kelvbook/tests/test_support.h"

namespace kelvbook {
namespace {

namespace fs = std::filesystem;
using testing::element;
using testing::package_text;
using testing::read_bytes;
using testing::write_bytes;

// Every entry below `root` (links not followed) with its content: files as bytes, folders
// as "<dir>", links as "-> target".
std::map<std::string, std::string> tree(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = it->path().lexically_relative(root).generic_string();
    // The link test has to come first: is_directory follows links, so a link to a folder would
    // otherwise be listed as "<dir>" and its target lost.
    if (it->is_symlink())
      out[rel] = "-> " + fs::read_symlink(it->path()).string();
    else if (it->is_directory())
      out[rel] = "<dir>";
    else
      out[rel] = read_bytes(it->path());
  }
  return out;
}

// Gives each test a temporary folder with an empty program tree (layouts and src) and a packages
// folder beside it. The list of installed layouts lives in the fixture, so a second install in the
// same test sees what the first one recorded.
class LayoutInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    program = folder.path() / "program";
    fs::create_directories(program / "layouts");
    fs::create_directories(program / "src");
    packages = folder.path() / "packages";
    fs::create_directories(packages);
  }

  layout_install_result install(const fs::path& package) {
    // The program folder is passed with a trailing slash, and a successful install adds its record
    // to the fixture's list.
    return install_layout_package(program.string() + "/", package.string(), installed, banners);
  }

  // A package in its own folder below `packages`, with the files given (entry -> bytes).
  fs::path make_package(const std::string& name, const std::vector<std::string>& lines,
                        const std::map<std::string, std::string>& files = {}) {
    const fs::path dir = packages / name;
    fs::create_directories(dir);
    // The keys are paths on disk with forward slashes, while the package lines may use backslashes
    // for the same file. No folder is made here for a key such as pics/b.png; write_bytes has to
    // make it.
    for (const auto& [entry, bytes] : files) write_bytes(dir / entry, bytes);
    write_bytes(dir / (name + ".lyt"), package_text(lines));
    return dir / (name + ".lyt");
  }

  testing::temp_folder folder;
  fs::path program, packages;
  std::vector<layout> installed;
  // The pool of banners: a package that names none gets the first of them.
  std::vector<std::string> banners{"first.png", "second.png"};
};

TEST_F(LayoutInstall, ExamplePackageIsCopiedByteForByte) {
  const fs::path source = testing::fixture("example");
  layout_install_result r = install(source / "example.lyt");
  ASSERT_EQ(r.status, layout_install_status::installed) << r.detail;
  EXPECT_TRUE(r.kept.empty());
  ASSERT_EQ(installed.size(), 1u);
  EXPECT_EQ(installed[0].name, "example");
  EXPECT_FALSE(installed[0].selected);

  auto want = tree(source);
  // The package file describes the layout and is not part of it, so it must not turn up among the
  // copies.
  want.erase("example.lyt");
  EXPECT_EQ(tree(program / "layouts" / "example"), want);
  // nothing else below the program folder
  EXPECT_EQ(tree(program).size(), want.size() + 3);  // layouts, layouts/example, src
}

TEST_F(LayoutInstall, OwnLayoutFolderPackagedAndInstalled) {
  const fs::path dir = packages / "tiny";
  write_bytes(dir / "Index.html", "<html><body>tiny</body></html>\r\n");
  write_bytes(dir / "css" / "tiny.css", "body{}\r\n");
  // The length is given because the first byte is a NUL, which would otherwise end the string at
  // once.
  write_bytes(dir / "css" / "fonts" / "f.txt", std::string("\0\1\2\xff", 4));
  layout l;
  l.name = "tiny";
  l.title = "Tiny";
  l.options = {{"#123456", "Ink"}};
  const fs::path package = testing::package_folder(dir, l, "tiny.lyt");
  layout_install_result r = install(package);
  ASSERT_EQ(r.status, layout_install_status::installed) << r.detail;
  auto want = tree(dir);
  want.erase("tiny.lyt");
  EXPECT_EQ(tree(program / "layouts" / "tiny"), want);
  EXPECT_EQ(installed[0].banner, "first.png");  // none in the package: the pool's first
  EXPECT_EQ(installed[0].options, l.options);
}

// Takes the first layout of the shipped list, writes a package from its record and expects the
// same record and files back. It needs TEST_SOURCE_DIR in the environment to find the data folder.
TEST_F(LayoutInstall, ShippedLayoutAsAPackageInstallsAsShipped) {
  const fs::path data = fs::path(std::getenv("TEST_SOURCE_DIR")) / "../../data";
  std::vector<layout> shipped;
  settings::read_layouts_file((data / "src/layouts.xml").string(), shipped);
  ASSERT_FALSE(shipped.empty());
  const layout& l = shipped.front();
  // the package lies in a copy of the layout's folder, as a designer hands it out
  const fs::path dir = packages / l.name;
  fs::copy(data / "layouts" / l.name, dir, fs::copy_options::recursive);
  write_bytes(dir / (l.name + ".lyt"), package_text(testing::description(l)));

  layout_install_result r = install(dir / (l.name + ".lyt"));
  ASSERT_EQ(r.status, layout_install_status::installed) << r.detail;
  layout want = l;
  // An installed layout starts unselected whatever the shipped record says, so this field is
  // evened out before the comparison.
  want.selected = false;
  EXPECT_EQ(installed.at(0), want);
  auto got = tree(program / "layouts" / l.name);
  for (const std::string& d : l.dirs) EXPECT_EQ(got[slash_entry(d)], "<dir>") << d;
  for (const std::string& file : l.files)
    EXPECT_EQ(got[slash_entry(file)], read_bytes(data / "layouts" / l.name / slash_entry(file))) << file;
  // Indexing the map above added an empty entry for anything missing, which fails its own
  // comparison there. What this count finds is the opposite case: entries in the folder that the
  // record does not list.
  EXPECT_EQ(got.size(), l.dirs.size() + l.files.size());
}

TEST_F(LayoutInstall, MissingFileInstallsNothing) {
  auto p = make_package("gap",
                        {element("layout:name", "gap"), "<layout:files>", element("file", "here.txt"),
                         element("file", "gone.txt"), "</layout:files>"},
                        {{"here.txt", "x"}});
  layout_install_result r = install(p);
  EXPECT_EQ(r.status, layout_install_status::missing_file);
  EXPECT_EQ(r.detail, "gone.txt");
  EXPECT_TRUE(installed.empty());
  // here.txt could have been copied, but not even the layout's folder may exist: one missing
  // source stops the install before it leaves a trace.
  EXPECT_FALSE(fs::exists(program / "layouts" / "gap"));
}

// The refusal needs the record from the first install. A folder of that name without a record does
// not cause it, as the next test shows.
TEST_F(LayoutInstall, SecondInstallOfOneNameIsRefused) {
  const fs::path p = testing::fixture("example") / "example.lyt";
  ASSERT_EQ(install(p).status, layout_install_status::installed);
  const auto before = tree(program);
  layout_install_result r = install(p);
  EXPECT_EQ(r.status, layout_install_status::already_installed);
  EXPECT_EQ(r.detail, "example");
  EXPECT_EQ(installed.size(), 1u);
  EXPECT_EQ(tree(program), before);
}

TEST_F(LayoutInstall, FilesAlreadyThereAreKeptAndReported) {
  write_bytes(program / "layouts" / "example" / "style.css", "mine");
  layout_install_result r = install(testing::fixture("example") / "example.lyt");
  ASSERT_EQ(r.status, layout_install_status::installed) << r.detail;
  // A kept file does not make the install fail: it is reported in the result, its content stays,
  // and the remaining files are still copied around it.
  EXPECT_EQ(r.kept, std::vector<std::string>{"style.css"});
  EXPECT_EQ(read_bytes(program / "layouts" / "example" / "style.css"), "mine");
  EXPECT_TRUE(fs::exists(program / "layouts" / "example" / "img" / "icons" / "star.png"));
}

// The package says IMG, INDEX.HTM and img\Logo.PNG while the disk has Img/logo.png and index.htm,
// so on a case-sensitive file system each name is found only by a comparison that ignores case.
TEST_F(LayoutInstall, NamesInOtherCaseAreFound) {
  auto p = make_package("cased",
                        {element("layout:name", "cased"), "<layout:files>", element("dir", "IMG"),
                         element("file", "INDEX.HTM"), element("file", "img\\Logo.PNG"), "</layout:files>"},
                        {{"index.htm", "page"}, {"Img/logo.png", "pic"}});
  layout_install_result r = install(p);
  ASSERT_EQ(r.status, layout_install_status::installed) << r.detail;
  // the layout's own copies carry the names the package gives
  EXPECT_EQ(read_bytes(program / "layouts" / "cased" / "INDEX.HTM"), "page");
  // The folder is spelled as the dir entry has it, IMG, although the file entry says img: the file
  // goes into the folder already made rather than into a second one.
  EXPECT_EQ(read_bytes(program / "layouts" / "cased" / "IMG" / "Logo.PNG"), "pic");
  // a file there in other case counts as there
  fs::remove_all(program / "layouts" / "cased");
  write_bytes(program / "layouts" / "cased" / "img" / "LOGO.png", "mine");
  // Without this the record of the first install would have the second one refused as already
  // installed.
  installed.clear();
  r = install(p);
  ASSERT_EQ(r.status, layout_install_status::installed) << r.detail;
  // The report uses the package's spelling, not the LOGO.png found on disk.
  EXPECT_EQ(r.kept, std::vector<std::string>{"img\\Logo.PNG"});
  EXPECT_EQ(read_bytes(program / "layouts" / "cased" / "img" / "LOGO.png"), "mine");
  // The dir entry IMG is satisfied by the img folder already there, so no twin in other case may
  // appear beside it.
  EXPECT_FALSE(fs::exists(program / "layouts" / "cased" / "IMG"));
}

// Folders come only from dir entries. a.txt is listed first and can be copied, then pics\b.png has
// no folder to go to, so the copy of a.txt and the new layout folder have to be removed again.
TEST_F(LayoutInstall, FileInFolderWithoutDirEntryFailsAndTakesBackItsCopies) {
  auto p = make_package("nodir",
                        {element("layout:name", "nodir"), "<layout:files>", element("file", "a.txt"),
                         element("file", "pics\\b.png"), "</layout:files>"},
                        {{"a.txt", "a"}, {"pics/b.png", "b"}});
  layout_install_result r = install(p);
  EXPECT_EQ(r.status, layout_install_status::copy_failed);
  ASSERT_EQ(r.failed.size(), 1u);
  // rfind with position 0 matches only at the start, so the entry's name must lead the message;
  // the reason after the colon is left open.
  EXPECT_EQ(r.failed[0].rfind("pics\\b.png: ", 0), 0u) << r.failed[0];
  EXPECT_TRUE(installed.empty());
  EXPECT_FALSE(fs::exists(program / "layouts" / "nodir"));
}

TEST_F(LayoutInstall, LargeFilesAreCopiedWhole) {
  // larger than the package itself may be and than one piece of the copy
  std::string big(5u << 20, '\0');
  // i * 7 alone repeats every 256 bytes. The second term adds one more after each 4099 bytes, a
  // length that is no power of two, so a piece copied twice or to the wrong offset changes the
  // content.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 4099);
  auto p = make_package("big", {element("layout:name", "big"), "<layout:files>", element("file", "movie.bin"),
                                "</layout:files>"},
                        {{"movie.bin", big}});
  layout_install_result r = install(p);
  ASSERT_EQ(r.status, layout_install_status::installed) << r.detail;
  // Compared with == because EXPECT_EQ would print both strings of 5 MiB on a mismatch.
  EXPECT_TRUE(read_bytes(program / "layouts" / "big" / "movie.bin") == big);
}

TEST_F(LayoutInstall, FailedCopyKeepsWhatWasThereBefore) {
  write_bytes(program / "layouts" / "keep" / "old.txt", "old");
  auto p = make_package("keep",
                        {element("layout:name", "keep"), "<layout:files>", element("file", "new.txt"),
                         element("file", "sub\\x.txt"), "</layout:files>"},
                        {{"new.txt", "n"}, {"sub/x.txt", "x"}});
  EXPECT_EQ(install(p).status, layout_install_status::copy_failed);
  // Taking back covers only what this install made: new.txt goes, while old.txt and the folder
  // that held it stay. The failure comes from sub\x.txt, which has no dir entry.
  EXPECT_EQ(tree(program / "layouts" / "keep"), (std::map<std::string, std::string>{{"old.txt", "old"}}));
}

// One package links a single file out of its folder, the other links a whole folder and names a
// file below it. The entries themselves are plain relative names, so only resolving the links
// shows where they lead.
TEST_F(LayoutInstall, LinksLeadingOutOfThePackageFolderAreRefused) {
  write_bytes(folder.path() / "secret.txt", "secret");
  fs::create_directories(folder.path() / "elsewhere");
  write_bytes(folder.path() / "elsewhere" / "x.txt", "x");
  for (const std::string how : {"file", "folder"}) {
    const fs::path dir = packages / ("link_" + how);
    fs::create_directories(dir);
    std::vector<std::string> lines{element("layout:name", "l" + how), "<layout:files>"};
    if (how == "file") {
      fs::create_symlink(folder.path() / "secret.txt", dir / "page.txt");
      lines.push_back(element("file", "page.txt"));
    } else {
      fs::create_directory_symlink(folder.path() / "elsewhere", dir / "pics");
      lines.push_back(element("dir", "pics"));
      lines.push_back(element("file", "pics\\x.txt"));
    }
    write_bytes(dir / "p.lyt", package_text(lines));
    layout_install_result r = install(dir / "p.lyt");
    EXPECT_EQ(r.status, layout_install_status::invalid) << how;
    EXPECT_NE(r.detail.find("outside"), std::string::npos) << r.detail;
  }
  EXPECT_TRUE(installed.empty());
  EXPECT_EQ(tree(program / "layouts").size(), 0u);
  // a link inside the package's own folder is followed
  const fs::path dir = packages / "inner";
  write_bytes(dir / "real.txt", "real");
  // The target is relative and so resolves inside the package's folder.
  fs::create_symlink("real.txt", dir / "alias.txt");
  write_bytes(dir / "p.lyt", package_text({element("layout:name", "inner"), "<layout:files>",
                                           element("file", "alias.txt"), "</layout:files>"}));
  ASSERT_EQ(install(dir / "p.lyt").status, layout_install_status::installed);
  EXPECT_EQ(read_bytes(program / "layouts" / "inner" / "alias.txt"), "real");
  // The layout gets the linked content as a regular file, so it does not depend on the package
  // staying where it is.
  EXPECT_FALSE(fs::is_symlink(program / "layouts" / "inner" / "alias.txt"));
}

TEST_F(LayoutInstall, PlantedLinkInTheLayoutsFolderIsNotWrittenThrough) {
  fs::create_directories(folder.path() / "outside");
  // The link stands where the layout's own folder would go. The install must fail rather than use
  // it as an existing folder, or the copies would land in its target.
  fs::create_directory_symlink(folder.path() / "outside", program / "layouts" / "example");
  layout_install_result r = install(testing::fixture("example") / "example.lyt");
  EXPECT_EQ(r.status, layout_install_status::copy_failed);
  EXPECT_TRUE(fs::is_empty(folder.path() / "outside"));
  EXPECT_TRUE(installed.empty());
}

TEST_F(LayoutInstall, ZipSlipNamesWriteNothingAnywhere) {
  // Gives ../evil.txt a real target as seen from packages/deep, so that entry cannot be turned
  // down merely because its file is missing.
  write_bytes(packages / "evil.txt", "evil");
  const auto outside_before = tree(folder.path());
  // Twenty packages, five values in each of four fields. The name is "ok" unless it is the field
  // under test, so nothing else in the package gives a reason for refusal.
  for (const char* field : {"name", "banner", "dir", "file"})
    for (const char* value : {"..\\..\\evil.txt", "../evil.txt", "/tmp/evil.txt", "C:\\evil.txt", "evil\\"}) {
      std::vector<std::string> lines{element("layout:name", std::string(field) == "name" ? value : "ok")};
      if (std::string(field) == "banner") lines.push_back(element("layout:banner", value));
      lines.push_back("<layout:files>");
      if (std::string(field) == "dir") lines.push_back(element("dir", value));
      if (std::string(field) == "file") lines.push_back(element("file", value));
      lines.push_back("</layout:files>");
      write_bytes(packages / "deep" / "evil.lyt", package_text(lines));
      layout_install_result r = install(packages / "deep" / "evil.lyt");
      EXPECT_EQ(r.status, layout_install_status::invalid) << field << " " << value;
    }
  auto after = tree(folder.path());
  // The loop wrote these two entries itself, using the same path each time; everything else below
  // the test's folder must be as before.
  after.erase("packages/deep");
  after.erase("packages/deep/evil.lyt");
  EXPECT_EQ(after, outside_before);
  EXPECT_TRUE(installed.empty());
}

// A missing file and a folder count as unreadable. Text that can be read but is not encoded, or
// that goes past the byte limit, counts as invalid.
TEST_F(LayoutInstall, UnreadableAndBrokenPackages) {
  EXPECT_EQ(install(packages / "none.lyt").status, layout_install_status::unreadable);
  EXPECT_EQ(install(packages).status, layout_install_status::unreadable);
  write_bytes(packages / "plain.lyt", "<layout:name>x</layout:name>\r\n");
  EXPECT_EQ(install(packages / "plain.lyt").status, layout_install_status::invalid);
  write_bytes(packages / "big.lyt", std::string(layout_package_byte_limit + 10, 'A'));
  EXPECT_EQ(install(packages / "big.lyt").status, layout_install_status::invalid);
  EXPECT_TRUE(installed.empty());
  EXPECT_EQ(tree(program / "layouts").size(), 0u);
}

TEST_F(LayoutInstall, PackageWithoutFilesGetsAnEmptyFolder) {
  auto p = make_package("bare", {element("layout:name", "bare"), element("layout:flags", "2")});
  ASSERT_EQ(install(p).status, layout_install_status::installed);
  EXPECT_TRUE(fs::is_directory(program / "layouts" / "bare"));
  EXPECT_TRUE(fs::is_empty(program / "layouts" / "bare"));
  // Only the value 1 turns the flag on, so 2 is accepted but reads as false.
  EXPECT_FALSE(installed[0].flags);
}

}  // namespace
}  // namespace kelvbook
