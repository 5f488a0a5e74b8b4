// The adding frame and the folder choice on their own: their pages, the settings, the series
// editor and a plain window to drop on, no main form.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

#include "kelvbook/platform/message_beep.h"
#include "kelvbook/platform/message_box.h"
#include "kelvbook/settings/settings_owner.h"
#include "kelvbook/tests/test_support.h"
#include "kelvbook/ui/editor/series_editor.h"
#include "kelvbook/ui/editor/single_display.h"
#include "kelvbook/ui/intake/add_files.h"
#include "kelvbook/ui/intake/file_adding.h"
#include "kelvbook/ui/intake/folder_select_frame.h"
#include "kelvbook/ui/list_view/series_list_owner.h"

namespace kelvbook {
namespace {

// QApplication keeps a reference to argc and uses argv for as long as it lives, so both are static
// here. The object is made on the first call, shared by the tests of this program and never
// deleted, which keeps its destructor out of the static teardown at exit.
QApplication& app() {
  static int argc = 1;
  static char arg0[] = "kelvbook_file_adding_tests";
  static char* argv[] = {arg0, nullptr};
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}

// Keeps the order of the items, so a comparison with an expected vector checks the order as well
// as the names.
std::vector<std::string> names_of(const std::vector<item>& items) {
  std::vector<std::string> out;
  for (const item& it : items) out.push_back(it.name);
  return out;
}

class FileAddingAlone : public ::testing::Test {
 protected:
  // The members, widgets included, are already built when this body runs. It turns on the box
  // queue, so that message boxes wait to be read by the test instead of blocking it, and then
  // opens the editor on the one series in the list, at index 0.
  FileAddingAlone() {
    platform::box_queue::enable(true);
    platform::message_beep_hook() = [] {};
    settings.set_program_folder(dir.path().string());
    object o;
    o.set_title("Show");
    owner.replace({o});
    editor.page()->open_page();
    editor.edit(0);
  }
  // A test has to fetch the boxes it causes with take_shown(); one left in the queue fails the
  // test here, before the queue is switched off again.
  ~FileAddingAlone() override {
    EXPECT_EQ(platform::box_queue::pending(), 0u);
    platform::box_queue::enable(false);
  }
  // The stream is a temporary that closes at the end of its statement, so the bytes are on disk
  // before the path is returned.
  std::string write_file(const std::string& name, const std::string& bytes) {
    const std::string path = (dir.path() / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  QApplication& application = app();  // before any widget
  testing::temp_folder dir;
  settings_owner settings;
  series_list_owner owner;
  series_editor editor{owner, settings, nullptr};
  Tadding_files frame{nullptr};
  Tfolder_select choice{nullptr};
  QWidget window;
  // Declared last because it is given the objects above: members are built in the order of
  // declaration and destroyed in reverse, so this one goes first and its arguments outlive it.
  file_adding intake{settings, editor, frame, choice, window};
};

TEST_F(FileAddingAlone, DroppedAndTypedFilesReachTheEditorOnUpdate) {
  // Drops are refused until the editor's add button opens the frame; Update and Cancel both end
  // that state again.
  EXPECT_FALSE(intake.drops_accepted());
  QTest::mouseClick(editor.page()->file_add, Qt::LeftButton);
  EXPECT_FALSE(frame.isHidden());
  EXPECT_TRUE(window.acceptDrops());

  // a ticked box is the option of the same name, and the drop reads that checksum
  QTest::mouseClick(frame.crccheck, Qt::LeftButton);
  EXPECT_TRUE(settings.options().crc32);
  intake.add_dropped_files({QString::fromStdString(write_file("b.avi", "abc"))});
  ASSERT_EQ(intake.files().size(), 1u);
  // The CRC-32 of the three bytes "abc", in upper-case digits. A drop made without the tick above
  // would not show that the option reached the reading code.
  EXPECT_EQ(intake.files()[0].crc32, "352441C2");
  EXPECT_TRUE(window.isEnabled());  // disabled for the read only
  EXPECT_TRUE(window.acceptDrops());

  // The typed entry needs no file on disk: a.avi is never written, and its size is whatever the
  // field says.
  frame.add_single_title->setText(QStringLiteral("Typed"));
  frame.add_single_filename->setText(QStringLiteral("a.avi"));
  frame.add_single_size->setText(QStringLiteral("12"));
  QTest::mouseClick(frame.add_single_file, Qt::LeftButton);
  // The waiting list keeps the order of arrival, the dropped file first and the typed one second.
  // The editor's list after Update has them the other way round, which tells the two lists apart.
  EXPECT_EQ(names_of(intake.files()), (std::vector<std::string>{"b.avi", "a.avi"}));
  EXPECT_TRUE(platform::box_queue::take_shown().empty());

  QTest::mouseClick(frame.add_files_update, Qt::LeftButton);
  EXPECT_EQ(names_of(editor.files()), (std::vector<std::string>{"a.avi", "b.avi"}));  // the editor sorts them
  EXPECT_TRUE(editor.modified());
  EXPECT_TRUE(intake.files().empty());
  EXPECT_TRUE(frame.isHidden());
  EXPECT_FALSE(window.acceptDrops());
}

TEST_F(FileAddingAlone, CancelTakesBackOnlyTheFolderThatGoMade) {
  QTest::mouseClick(editor.page()->extras_add, Qt::LeftButton);
  ASSERT_FALSE(choice.isHidden());
  EXPECT_FALSE(frame.isEnabled());
  EXPECT_TRUE(choice.RadioButton2->isChecked());  // no folder yet: a new one is the only way

  // Go with an empty name gives one warning, leaves the choice open and makes no folder, so the
  // user can type a name and press Go again.
  QTest::mouseClick(choice.go, Qt::LeftButton);  // no name given
  std::vector<platform::shown_box> boxes = platform::box_queue::take_shown();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, platform::box_kind::warning);
  EXPECT_FALSE(choice.isHidden());
  EXPECT_TRUE(editor.folders().empty());

  choice.folder_create->setText(QStringLiteral("Extras"));
  QTest::mouseClick(choice.go, Qt::LeftButton);
  ASSERT_EQ(editor.folders().size(), 1u);
  // The new folder is the first in the editor's list, hence index 0. It exists as soon as Go is
  // pressed, before a file is added, which is why Cancel has something to take back.
  EXPECT_EQ(intake.target(), 0);
  EXPECT_EQ(intake.extras_folder_index(), 0);
  EXPECT_TRUE(choice.isHidden());
  EXPECT_TRUE(frame.isEnabled());
  EXPECT_TRUE(window.acceptDrops());

  QTest::mouseClick(frame.adding_cancel, Qt::LeftButton);
  EXPECT_TRUE(editor.folders().empty());
  EXPECT_FALSE(window.acceptDrops());

  // a folder the series had is chosen, not made, and stays on Cancel
  editor.folders().push_back(folder{"Old", {}});
  // With a folder in the list the choice opens on RadioButton1, where the empty list opened it on
  // RadioButton2. Go then selects "Old" without a name being typed.
  QTest::mouseClick(editor.page()->extras_add, Qt::LeftButton);
  ASSERT_TRUE(choice.RadioButton1->isChecked());
  QTest::mouseClick(choice.go, Qt::LeftButton);
  EXPECT_TRUE(choice.isHidden());
  QTest::mouseClick(frame.adding_cancel, Qt::LeftButton);
  ASSERT_EQ(editor.folders().size(), 1u);
  EXPECT_EQ(editor.folders()[0].name, "Old");
}

}  // namespace
}  // namespace kelvbook
