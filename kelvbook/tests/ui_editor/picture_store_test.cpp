// Picture names, the saving plan (the compare rule) and copies into the picture folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kelvbook/document/safe_save.h"
#include "kelvbook/ui/picture_store.h"
#include "kelvbook/tests/test_support.h"

namespace kelvbook {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::write_bytes;

TEST(PictureNames, BuiltFromTitleGroupAndExtension) {
  EXPECT_EQ(picture_copy_name(screenshot_prefix, "My Show 2", "ABC", "/home/u/shot.JPG"), "screenshot_myshow2&abc.jpg");
  EXPECT_EQ(picture_copy_name(image_prefix, "A/B", "..", "/x.y/pic"), "image_ab&..");
  EXPECT_EQ(picture_extension("/folder.d/name"), "");
  EXPECT_EQ(picture_extension("C:\\pics.old\\a.b.png"), ".png");
  EXPECT_EQ(picture_copy_name(image_prefix, "../../etc", "/abs", "p.png"), "image_....etc&abs.png");
  EXPECT_TRUE(is_plain_picture_name(picture_copy_name(image_prefix, "../x", "y/../z", "../a.b/c")));

  for (const char* bad : {"", ".", "..", "../x.png", "a/b.png", "/etc/passwd", "a\\b", "x\ny"})
    EXPECT_FALSE(is_plain_picture_name(bad)) << bad;
  EXPECT_TRUE(is_plain_picture_name("..a.png"));
  EXPECT_EQ(picture_edit_text("/p/img/", "a.png"), "/p/img/a.png");
  EXPECT_EQ(picture_edit_text("/p/img/", ""), "");
  EXPECT_EQ(picture_edit_text("/p/img/", "../../etc/passwd"), "../../etc/passwd");
}

picture_save_input update_input(const std::string& edit, const std::string& stored) {
  picture_save_input in;
  in.img_folder = "/p/img/";
  in.stored_name = stored;
  in.opened_text = picture_edit_text(in.img_folder, stored);
  in.edit_text = edit;
  in.compare_rule = true;
  in.prefix = image_prefix;
  in.title = "Show";
  in.group = "G";
  return in;
}

TEST(PicturePlan, CompareRuleAndOddStoredNames) {
  // unchanged picture, title and group: nothing copied, name kept
  picture_save_plan p = plan_picture_save(update_input("/p/img/image_show&g.png", "image_show&g.png"));
  EXPECT_EQ(p.action, picture_action::keep);

  // only the group changed: a copy under the new name
  picture_save_input in = update_input("/p/img/image_show&g.png", "image_show&g.png");
  in.group = "H";
  p = plan_picture_save(in);
  EXPECT_EQ(p.action, picture_action::copy);
  EXPECT_EQ(p.name, "image_show&h.png");
  EXPECT_EQ(p.target, "/p/img/image_show&h.png");
  EXPECT_EQ(p.source, "/p/img/image_show&g.png");
  EXPECT_TRUE(p.stored_copy);  // the series' own copy, not a pick

  // Add has no compare rule: it copies even onto the same name
  in = update_input("/p/img/image_show&g.png", "");
  in.compare_rule = false;
  EXPECT_EQ(plan_picture_save(in).action, picture_action::copy);

  EXPECT_EQ(plan_picture_save(update_input("  ", "image_show&g.png")).action, picture_action::store_empty);

  // an odd stored name left alone is kept, never copied from
  p = plan_picture_save(update_input("../../etc/passwd", "../../etc/passwd"));
  EXPECT_EQ(p.action, picture_action::keep);
  // a new pick replaces it with a proper copy
  p = plan_picture_save(update_input("/home/u/new.png", "../../etc/passwd"));
  EXPECT_EQ(p.action, picture_action::copy);
  EXPECT_EQ(p.name, "image_show&g.png");
  EXPECT_FALSE(p.stored_copy);
}

TEST(PictureCopy, CopiesReplacesAndRefuses) {
  testing::temp_folder dir;
  fs::path img = dir.path() / "prog" / "img";
  fs::path pick = dir.path() / "pick.png";
  write_bytes(pick, "new picture");

  // the folder is made; the copy lands under its name, no temporary file stays
  picture_copy_result r = copy_picture_into(img, pick, "image_a&b.png");
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(read_bytes(img / "image_a&b.png"), "new picture");

  write_bytes(pick, "newer picture");
  ASSERT_TRUE(copy_picture_into(img, pick, "image_a&b.png").ok);
  EXPECT_EQ(read_bytes(img / "image_a&b.png"), "newer picture");
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(img)) ++files;
  EXPECT_EQ(files, 1u);

  // the picked file is the target itself: left as it is
  ASSERT_TRUE(copy_picture_into(img, img / "image_a&b.png", "image_a&b.png").ok);
  EXPECT_EQ(read_bytes(img / "image_a&b.png"), "newer picture");

  // a source that cannot be read fails and leaves the old copy whole
  r = copy_picture_into(img, dir.path() / "gone.png", "image_a&b.png");
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.message.empty());
  EXPECT_EQ(read_bytes(img / "image_a&b.png"), "newer picture");

  // names leading out of the folder are refused; nothing is written outside
  for (const char* bad : {"../escape.png", "/tmp/abs.png", "..", "a/b.png"}) {
    EXPECT_FALSE(copy_picture_into(img, pick, bad).ok) << bad;
  }
  EXPECT_FALSE(fs::exists(img.parent_path() / "escape.png"));
}

TEST(PictureCopy, CopiesKilledEarlierLeaveNothingBehind) {
  testing::temp_folder dir;
  fs::path img = dir.path() / "img";
  fs::path pick = dir.path() / "pick.png";
  write_bytes(pick, "picture");
  fs::create_directories(img);
  write_bytes(img / safe_save_temporary_name("image_a&b.png"), "half a copy");
  write_bytes(img / ".image_a&b.png.123456789.0.tmp", "an older half copy");
  write_bytes(img / ".image_c&d.png.123456789.0.tmp", "another picture's");
  write_bytes(img / ".image_a&b.png.notes.tmp", "not ours");
  ASSERT_TRUE(copy_picture_into(img, pick, "image_a&b.png").ok);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(img)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{".image_a&b.png.notes.tmp", ".image_c&d.png.123456789.0.tmp", "image_a&b.png"}));
  EXPECT_EQ(read_bytes(img / "image_a&b.png"), "picture");
}

TEST(PictureCopy, UnwritableFolderReportsFailure) {
  testing::temp_folder dir;
  fs::path blocker = dir.path() / "img";
  write_bytes(blocker, "a file where the folder should be");
  fs::path pick = dir.path() / "pick.png";
  write_bytes(pick, "x");
  picture_copy_result r = copy_picture_into(blocker, pick, "image_a&b.png");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(read_bytes(blocker), "a file where the folder should be");
}

}  // namespace
}  // namespace kelvbook
