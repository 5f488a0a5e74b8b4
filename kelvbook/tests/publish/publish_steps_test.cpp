// Create HTML without its window: publishing into a folder twice, a missing layout file, hostile
// picture names and layout entries, flag pictures and a target that cannot be written.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include "kelvbook/document/save_temporary.h"
#include "kelvbook/publish/publish_steps.h"
#include "kelvbook/tests/test_support.h"

namespace kelvbook {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::temp_folder;
using testing::write_bytes;

// Stands in for the window during publishing: it notes the last progress values and counts the
// hides and the flag requests. The fixture holds one host for a whole test, so the counts add up
// over repeated publishings. Starting at -1 tells a progress call that did not come from one with
// 0.
struct recording_host : publish_host {
  int maximum = -1, position = -1, hides = 0;
  int flag_calls = 0;
  bool flags_ok = true;
  // The place in bmp_files becomes the file name: "BM first" is expected as img/0.bmp and "BM
  // second" as img/1.bmp. With flags_ok false the pictures are still filled in, so the return
  // value and the error text alone mark the failure.
  bool flag_pictures(std::vector<std::string>& bmp_files, std::string& error) override {
    ++flag_calls;
    bmp_files = {"BM first", "BM second"};
    if (!flags_ok) error = "cannot make 0.bmp";
    return flags_ok;
  }
  void progress_show(int m) override { maximum = m; }
  void progress_position(int p) override { position = p; }
  void progress_hide() override { ++hides; }
};

// Gives each test a fresh temporary folder with a small program folder and an empty web folder
// side by side in it. A test changes the members, calls publish() and then looks at the files of
// the target as well as at the result.
class publish_test : public ::testing::Test {
 protected:
  void SetUp() override {
    // The closing slash matters: the paths below are made by plain concatenation, so without it
    // "layouts/demo" would run into the folder's own name.
    program = dir.file("program") + "/";
    target = dir.file("site");
    write_bytes(program + "layouts/demo/index.html", "<html>page</html>");
    write_bytes(program + "layouts/demo/style.css", "body{}");
    write_bytes(program + "layouts/demo/js/page.js", "show();");
    write_bytes(program + "banners/banner.png", "banner");
    write_bytes(program + "img/image_a.png", "picture a");
    fs::create_directories(target);
    chosen.name = "demo";
    chosen.banner = "banner.png";
    // The page's folders come from this list. The banner, the pictures and the flag pictures go to
    // img, so a layout without "img" leaves them no folder, which some tests below use.
    chosen.dirs = {"img", "js"};
    // The last entry has a backslash, as packages written on Windows do; it must be found at
    // js/page.js in the layout and arrive at js/page.js in the target.
    chosen.files = {"index.html", "style.css", "js\\page.js"};
    object a;
    a.set_title("A");
    // The spaces around the name are deliberate: the picture is expected at img/image_a.png, so
    // the name has to be trimmed before it is used.
    a.set_image(" image_a.png ");
    object b;
    b.set_title("B");
    list = {a, b};
  }

  // The request points at the fixture's own members, so what a test changes in the list, the
  // layout or the folders counts from the next call on. The date is fixed, which keeps the result
  // independent of the day the test runs.
  publish_result publish() {
    publish_request r;
    r.program_folder = program;
    r.target_folder = target;
    r.data.list = &list;
    r.data.chosen = &chosen;
    r.data.users = &users;
    r.data.today = {1, 1, 2027};
    return publish_web_page(r, host);
  }

  std::string in_target(const std::string& name) { return read_bytes(target + "/" + name); }

  temp_folder dir;
  std::string program, target;
  layout chosen;
  series_list list;
  std::vector<user> users;
  recording_host host;
};

TEST_F(publish_test, PublishingTwiceReplacesLayoutFilesAndImagesButKeepsTheBanner) {
  publish_result r = publish();
  // On failure the message shows the first reported failure if there is one, otherwise the error
  // that ended publishing.
  ASSERT_TRUE(r.complete()) << (r.failures.empty() ? r.error : r.failures[0]);
  EXPECT_EQ(in_target("index.html"), "<html>page</html>");
  EXPECT_EQ(in_target("js/page.js"), "show();");
  EXPECT_EQ(in_target("img/banner.png"), "banner");
  EXPECT_EQ(in_target("img/image_a.png"), "picture a");
  EXPECT_NE(in_target("list.js").find("var series = new Array();"), std::string::npos);
  EXPECT_EQ(host.maximum, 4);
  EXPECT_EQ(host.position, 4);
  EXPECT_EQ(host.hides, 1);
  // This layout does not ask for flag pictures, so the host must not be asked for them either.
  EXPECT_EQ(host.flag_calls, 0);

  write_bytes(program + "layouts/demo/index.html", "<html>new</html>");
  write_bytes(program + "img/image_a.png", "picture a, new");
  // Here the target's copy changes and the program's banner does not, the reverse of the two files
  // above. The second publishing must overwrite those two and leave this one.
  write_bytes(target + "/img/banner.png", "the user's banner");
  list[1].set_title("B2");
  r = publish();
  ASSERT_TRUE(r.complete());
  EXPECT_EQ(in_target("index.html"), "<html>new</html>");
  EXPECT_EQ(in_target("img/image_a.png"), "picture a, new");
  EXPECT_EQ(in_target("img/banner.png"), "the user's banner");
  EXPECT_NE(in_target("list.js").find("\"B2\""), std::string::npos);
}

TEST_F(publish_test, MissingLayoutFileLeavesTheUsersFiles) {
  write_bytes(target + "/index.html", "the user's own page");
  write_bytes(target + "/notes.txt", "notes");
  // The missing file stands third, behind two that exist. That style.css is absent afterwards and
  // index.html unchanged shows that the whole list is checked before the first file is copied.
  chosen.files = {"index.html", "style.css", "missing.html", "js/page.js"};
  const publish_result r = publish();
  EXPECT_EQ(r.status, publish_status::layout_file_missing);
  EXPECT_EQ(r.missing_file, "missing.html");
  EXPECT_EQ(in_target("index.html"), "the user's own page");
  EXPECT_EQ(in_target("notes.txt"), "notes");
  EXPECT_FALSE(fs::exists(target + "/style.css"));
  EXPECT_FALSE(fs::exists(target + "/list.js"));
  EXPECT_FALSE(r.complete());
}

TEST_F(publish_test, HostilePictureNamesTouchNothingOutsideTheTarget) {
  // Two files for the names below to hit: seen from the target's img folder, "../outside.png" is
  // site/outside.png and "../../outside.png" is the outside.png beside the site.
  write_bytes(dir.file("outside.png"), "outside");
  write_bytes(dir.file("site/outside.png"), "in the site");
  // Parent steps with either slash, an absolute path, a drive prefix and a plain subfolder: a
  // picture name has to be a bare file name.
  const std::vector<std::string> bad = {"../../outside.png", "../outside.png", dir.file("outside.png"),
                                        "..\\outside.png",   "C:outside.png",  "sub/x.png"};
  for (const std::string& name : bad) {
    object s;
    s.set_title("bad");
    s.set_image(name);
    // Image and screenshot carry the same bad name, yet one failure per name is expected: six in
    // all, not twelve.
    s.set_screenshot(name);
    list.push_back(s);
  }
  const publish_result r = publish();
  // A bad picture name does not end publishing. The status is still published, and the failures
  // alone make complete() false.
  EXPECT_EQ(r.status, publish_status::published);
  EXPECT_FALSE(r.complete());
  EXPECT_EQ(r.failures.size(), bad.size());
  EXPECT_EQ(read_bytes(dir.file("outside.png")), "outside");
  EXPECT_EQ(read_bytes(dir.file("site/outside.png")), "in the site");
  const std::string js = in_target("list.js");
  EXPECT_EQ(js.find("outside"), std::string::npos);
  // a link in the target is replaced, never followed
  fs::remove(target + "/list.js");
  fs::remove(target + "/index.html");
  fs::create_symlink(dir.file("outside.png"), target + "/list.js");
  fs::create_symlink(dir.file("outside.png"), target + "/index.html");
  // The result is not checked, since the bad names are still in the list and would be reported
  // again.
  publish();
  EXPECT_EQ(read_bytes(dir.file("outside.png")), "outside");
  EXPECT_FALSE(fs::is_symlink(target + "/list.js"));
  EXPECT_EQ(in_target("index.html"), "<html>page</html>");
  EXPECT_EQ(in_target("img/image_a.png"), "picture a");
}

TEST_F(publish_test, WhatAKilledRunLeftGoesALinkPlantedThereIsNotFollowedAndOtherFilesStay) {
  write_bytes(dir.file("outside.png"), "outside");
  write_bytes(target + "/" + safe_save_temporary_name("style.css"), "half a copy");
  write_bytes(target + "/" + safe_save_temporary_name("list.js"), std::string(100000, 'x'));
  write_bytes(target + "/.list.js.kvsave", "an earlier version's");
  write_bytes(target + "/img/" + safe_save_temporary_name("image_a.png"), "half a picture");
  // The link sits at the temporary name for index.html. Opening that name for writing without care
  // would put the page's bytes into outside.png.
  const std::string planted = target + "/" + safe_save_temporary_name("index.html");
  fs::create_symlink(dir.file("outside.png"), planted);
  // the user's and other programs' files that only look alike
  const std::vector<std::string> theirs = {".list.js.backup", ".list.js.Ab12Cd", ".index.html.swp",
                                           "img/.image_a.png.Xy34Zw"};
  for (const std::string& name : theirs) write_bytes(target + "/" + name, "theirs");
  ASSERT_TRUE(publish().complete());
  EXPECT_EQ(read_bytes(dir.file("outside.png")), "outside");
  EXPECT_EQ(in_target("index.html"), "<html>page</html>");
  EXPECT_EQ(in_target("style.css"), "body{}");
  // symlink_status looks at the link itself, so a link left behind would be seen even if it
  // pointed at nothing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(planted)));
  int temporaries = 0;
  // Counts by ending and in subfolders too, so it covers the literal .list.js.kvsave and the
  // leftover in img as well as the names made by safe_save_temporary_name.
  for (const auto& e : fs::recursive_directory_iterator(target))
    if (e.path().filename().string().ends_with(".kvsave")) ++temporaries;
  EXPECT_EQ(temporaries, 0);
  for (const std::string& name : theirs) EXPECT_EQ(in_target(name), "theirs") << name;
}

// Links planted in the web folder, at its folders of every level and at its files, lead nothing
// out of it: a link where the page needs one of its folders is replaced by a real folder, one
// at a file by the file, and a link at a folder the page does not make is refused. Outside,
// every file and link is as it was.
TEST_F(publish_test, LinksPlantedInTheWebFolderChangeNothingOutsideIt) {
  const fs::path outside = dir.path() / "outside";
  // The same file names lie at four places outside, each with its own text. Whichever planted link
  // were followed, a write through it would replace a known text or add a file, and the snapshots
  // would differ.
  for (const char* folder : {"", "img/", "js/", "lib/"})
    for (const char* name : {"index.html", "style.css", "page.js", "deep.js", "banner.png", "image_a.png", "0.bmp",
                             "1.bmp", "list.js"})
      write_bytes(outside / (std::string(folder) + name), std::string("outside: ") + folder + name);
  fs::create_symlink(outside / "img", outside / "link_back");
  write_bytes(program + "layouts/demo/js/lib/deep.js", "deep();");
  chosen.dirs = {"img", "js", "js/lib"};
  chosen.files = {"index.html", "style.css", "js/page.js", "js/lib/deep.js"};
  chosen.flags = true;

  // what lies below a folder: every entry, with a link's target or a file's bytes
  auto snapshot = [](const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
      const std::string rel = fs::relative(e.path(), folder).string();
      // The link test has to come first, because is_directory follows links and would call a link
      // to a folder a folder.
      out[rel] = e.is_symlink() ? "-> " + fs::read_symlink(e.path()).string()
                 : e.is_directory() ? "folder"
                                    : read_bytes(e.path());
    }
    return out;
  };
  const auto before = snapshot(outside);
  // Plants a link at `at` in the target that leads to `to` in the outside folder. The parents are
  // made as real folders first, since the target is empty when a case starts; for "js/lib" that
  // makes js real and lib alone a link.
  auto link = [&](const std::string& at, const std::string& to) {
    fs::create_directories(fs::path(target + "/" + at).parent_path());
    fs::create_symlink(outside / to, target + "/" + at);
  };
  struct planting {
    const char* what;
    std::function<void()> plant;
    bool refused;  // the page cannot be made whole without following a link
  };
  const std::vector<planting> cases = {
      {"img", [&] { link("img", "img"); }, false},
      {"js", [&] { link("js", "js"); }, false},
      {"js/lib", [&] { link("js/lib", "lib"); }, false},
      {"files", [&] {
         link("index.html", "index.html");
         link("list.js", "list.js");
         link("img/image_a.png", "img/image_a.png");
         link("img/0.bmp", "img/0.bmp");
         // These two links sit at temporary names, so the writing of page.js and list.js is tested
         // as well as their final places.
         link("js/" + safe_save_temporary_name("page.js"), "js/page.js");
         link(safe_save_temporary_name("list.js"), "list.js");
       }, false},
      {"every level", [&] {
         link("img", "img");
         link("js", "js");
         link("index.html", "index.html");
         link("list.js", "list.js");
       }, false},
      {"img, not one of the layout's folders", [&] {
         // Without "img" among its folders the page has no right to replace the link there. As
         // flags are on, the first flag picture needs that folder, and publishing ends with
         // flag_pictures_failed.
         chosen.dirs = {"js", "js/lib"};
         link("img", "img");
       }, true},
  };
  for (const planting& c : cases) {
    SCOPED_TRACE(c.what);
    // remove_all deletes a link itself and not what it points to, so clearing the target between
    // cases leaves the outside folder alone.
    fs::remove_all(target);
    fs::create_directories(target);
    // The folders are reset before plant() runs, because a case may change them, as the last one
    // does.
    chosen.dirs = {"img", "js", "js/lib"};
    c.plant();
    const publish_result r = publish();
    EXPECT_EQ(snapshot(outside), before);
    if (c.refused) {
      EXPECT_EQ(r.status, publish_status::flag_pictures_failed);
      EXPECT_NE(r.error.find("img is a symbolic link, and no file is written through it"), std::string::npos)
          << r.error;
      EXPECT_TRUE(fs::is_symlink(target + "/img"));
      continue;
    }
    EXPECT_TRUE(r.complete()) << r.error << (r.failures.empty() ? "" : r.failures[0]);
    for (const char* folder : {"img", "js", "js/lib"}) {
      // is_directory follows links and would accept a link to a folder, so both checks are needed
      // to prove a real one.
      EXPECT_FALSE(fs::is_symlink(target + "/" + folder)) << folder;
      EXPECT_TRUE(fs::is_directory(target + "/" + folder)) << folder;
    }
    EXPECT_EQ(in_target("index.html"), "<html>page</html>");
    EXPECT_EQ(in_target("js/page.js"), "show();");
    EXPECT_EQ(in_target("js/lib/deep.js"), "deep();");
    EXPECT_EQ(in_target("img/image_a.png"), "picture a");
    EXPECT_EQ(in_target("img/0.bmp"), "BM first");
    EXPECT_FALSE(fs::is_symlink(target + "/list.js"));
    EXPECT_NE(in_target("list.js").find("var series = new Array();"), std::string::npos);
  }
}

TEST_F(publish_test, LayoutEntriesThatLeadOutAreReportedAndSkipped) {
  // This is what "../evil" means seen from layouts/demo. As the file exists, the entry must be
  // refused for its path and not because nothing is there.
  write_bytes(program + "layouts/evil", "outside the layout");
  chosen.dirs = {"img", "../made", "/abs"};
  chosen.files = {"index.html", "../evil", "..\\evil", "js//page.js"};
  const publish_result r = publish();
  // two folders and two files reported; the file of the folder that is not made cannot be
  // written, which ends publishing before list.js
  EXPECT_EQ(r.failures.size(), 4u);
  EXPECT_EQ(r.status, publish_status::file_not_written);
  // "js//page.js" is not among the four refused entries: it is taken as js/page.js. It fails
  // because js is not in the folder list and so was not made, hence ENOENT.
  EXPECT_EQ(r.error, "cannot write " + target + "/js/page.js: " + std::strerror(ENOENT));
  EXPECT_FALSE(fs::exists(dir.file("made")));
  EXPECT_FALSE(fs::exists(dir.file("evil")));
  EXPECT_EQ(in_target("index.html"), "<html>page</html>");
  EXPECT_FALSE(fs::exists(target + "/js/page.js"));
  EXPECT_FALSE(fs::exists(target + "/list.js"));
}

TEST_F(publish_test, MissingPicturesAndBannerAreReportedAndTheOldCopiesStay) {
  chosen.banner = "gone.png";
  list[0].set_image("gone_image.png");
  write_bytes(target + "/img/gone_image.png", "published before");
  const publish_result r = publish();
  EXPECT_EQ(r.status, publish_status::published);
  // The count is asserted before the two failures are indexed. Their order counts too: the banner
  // is reported before the picture.
  ASSERT_EQ(r.failures.size(), 2u);
  EXPECT_NE(r.failures[0].find("gone.png"), std::string::npos);
  EXPECT_NE(r.failures[1].find("gone_image.png"), std::string::npos);
  EXPECT_EQ(in_target("img/gone_image.png"), "published before");
}

TEST_F(publish_test, FlagPicturesGoToTheImgFolderAndTheirFailureEndsPublishing) {
  chosen.flags = true;
  EXPECT_TRUE(publish().complete());
  EXPECT_EQ(host.flag_calls, 1);
  EXPECT_EQ(in_target("img/0.bmp"), "BM first");
  EXPECT_EQ(in_target("img/1.bmp"), "BM second");
  // Removing list.js lets its absence after the next publishing prove that the run ended before
  // writing it.
  fs::remove(target + "/list.js");
  host.flags_ok = false;
  publish_result r = publish();
  EXPECT_EQ(r.status, publish_status::flag_pictures_failed);
  // The host's own error text comes through unchanged.
  EXPECT_EQ(r.error, "cannot make 0.bmp");
  EXPECT_FALSE(fs::exists(target + "/list.js"));
  // a picture that cannot be written into the target names its file
  host.flags_ok = true;
  fs::remove_all(target + "/img");
  chosen.dirs = {"js"};
  r = publish();
  EXPECT_EQ(r.status, publish_status::flag_pictures_failed);
  EXPECT_EQ(r.error, "cannot write " + target + "/img/0.bmp: " + std::strerror(ENOENT));
  EXPECT_FALSE(fs::exists(target + "/list.js"));
}

TEST_F(publish_test, ReadOnlyTargetIsReportedAndKeepsItsFiles) {
  // The publishing below runs as another user, so its files lie where every user can reach.
  const temp_folder open_dir(fs::temp_directory_path());
  fs::copy(program, open_dir.file("program"), fs::copy_options::recursive);
  program = open_dir.file("program") + "/";
  target = open_dir.file("site");
  fs::create_directories(target);
  write_bytes(target + "/index.html", "the user's own page");
  // Everyone may read and enter this folder (0755), so the child can still reach the program and
  // the target after it changes its user.
  fs::permissions(open_dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
  // Read and enter but no writing, even for the owner (0555): making a folder or a file in the
  // target fails with EACCES.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // root may write anywhere: the publishing runs in a child that has given up root
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first, because once the user id is given up the process may no longer change
    // its group. Exit code 3 keeps a failed switch apart from a wrong result, which gives 1.
    // Without root the switch is skipped.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    // A failed expectation in the child would be lost to the parent, so the result is judged here
    // and passed on as the exit code.
    const publish_result r = publish();
    // the folders are reported, and the first file that cannot be written ends it
    const bool reported = r.status == publish_status::file_not_written &&
                          r.error == "cannot write " + target + "/index.html: " + std::strerror(EACCES) &&
                          r.failures.size() == 2;
    ::_exit(reported ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Writing is allowed again before the next assertion can leave the test, so that the temporary
  // folder can be cleared.
  fs::permissions(target, fs::perms::owner_all);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(in_target("index.html"), "the user's own page");
  EXPECT_FALSE(fs::exists(target + "/list.js"));
}

}  // namespace
}  // namespace kelvbook
