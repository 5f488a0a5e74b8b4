/*
 * Checks the file dialog through a hook in place of a window, and the translation of Windows-style
 * filter text for Qt. Answer installs a hook that logs each request in seen and returns a fixed
 * reply, so a test sees both what the dialog was asked and what the caller gets back. TearDown
 * takes the hook away again.
 */
#include <gtest/gtest.h>

#include "platform/file_dialog.h"

namespace {

class FileDialogTest : public ::testing::Test {
 protected:
  void TearDown() override { SetFileDialogHook({}); }
  std::vector<FileDialogRequest> seen;
  void Answer(std::optional<std::string> answer) {
    // answer is copied because the hook outlives this call; this stays valid until TearDown drops
    // the hook.
    SetFileDialogHook([this, answer](const FileDialogRequest& r) {
      seen.push_back(r);
      return answer;
    });
  }
};

TEST_F(FileDialogTest, CancelReturnsTheGivenPathOrNothing) {
  Answer(std::nullopt);
  EXPECT_FALSE(ShowFileDialog(nullptr, "Open", "Scene|*.scene|", kFileDialogOpen, std::nullopt));
  EXPECT_EQ(ShowFileDialog(nullptr, "Save", "", kFileDialogSave, std::string("/a/b.scene")),
            "/a/b.scene");
  EXPECT_FALSE(ShowFileDialog(nullptr, "x", "", 3, std::string("/a/b")).has_value());
  ASSERT_EQ(seen.size(), 2u);  // mode 3 shows no dialog
  EXPECT_EQ(seen[1].mode, kFileDialogSave);
  EXPECT_EQ(seen[1].initial_folder, "/a/");
}

TEST_F(FileDialogTest, AChosenFileIsRememberedForTheNextDialog) {
  Answer(std::string("/srv/scenes/reef.scene"));
  EXPECT_EQ(ShowFileDialog(nullptr, "Open", "", kFileDialogOpen, std::nullopt),
            "/srv/scenes/reef.scene");
  EXPECT_EQ(RememberedDialogFolder(), "/srv/scenes/");
  ShowFileDialog(nullptr, "Open", "", kFileDialogOpen, std::nullopt);
  EXPECT_EQ(seen.back().initial_folder, "/srv/scenes/");
}

TEST(FileDialogFilter, PairsBecomeQtFilters) {
  EXPECT_EQ(QtFilterOf("Scene files (*.scene)|*.scene|All|*.*|"),
            "Scene files (*.scene) (*.scene);;All (*.*)");
  // The length of 11 keeps the two trailing NULs, which a plain literal would lose.
  EXPECT_EQ(QtFilterOf(std::string("X|*.x;*.X\0\0", 11)), "X (*.x *.X)");
  EXPECT_EQ(QtFilterOf(""), "");
}

}  // namespace
