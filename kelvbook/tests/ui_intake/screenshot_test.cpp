// Pictures of the adding frame during a drop, the folder choice, every tab of the options
// dialog, the about box and the start screen, saved as PNG files in the build tree for a look
// by eye.
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

#include "kelvbook/tests/ui_intake/intake_fixture.h"
#include "kelvbook/ui/main_form/credits.h"
#include "kelvbook/ui/options/list_display_options.h"
#include "kelvbook/tests/ui_intake/media_files.h"

using namespace kelvbook;
using namespace kelvbook::testing;
namespace fs = std::filesystem;

namespace {

class IntakeScreenshots : public intake_test {};

TEST_F(IntakeScreenshots, AddingFrameDuringADropAndTheFolderChoice) {
  ASSERT_FALSE(media_folder().empty());
  TForm1& f = open_editor({kelvbook::folder{"Openings", {}}, kelvbook::folder{"Endings", {}}});
  controls_of(f).display_options->techInfo->setChecked(true);
  f.display_single1file_addClick();
  for (QCheckBox* b : {adding().crccheck, adding().md5check, adding().sha1check}) b->setChecked(true);
  ASSERT_TRUE(drop({media_folder() + "/series.mkv", media_folder() + "/video.avi"}));
  // the picture is taken while the one read of a large file feeds the three checksums
  std::string big = root + "Episode 03 - The long night.mkv";
  write_bytes(big, std::string(96 << 20, 'x'));
  bool taken = false;
  ASSERT_TRUE(QTest::qWaitFor([&] { return adding().pump_due(); }));  // the pass pumps at its first step
  auto* t = new QTimer(&f);
  QObject::connect(t, &QTimer::timeout, [&] {
    if (taken || adding().checksum_label->text() != QStringLiteral("CRC32, MD5, SHA1:") || adding().checksum() < 30) return;
    save_screenshot(&f, "adding_frame_drop.png");
    taken = true;
  });
  t->start(5);
  f.add_dropped_files({QString::fromStdString(big)});
  delete t;
  EXPECT_TRUE(taken);
  save_screenshot(&f, "adding_frame_done.png");
  QTest::mouseClick(adding().add_files_update, Qt::LeftButton);

  f.display_single1extras_addClick();
  save_screenshot(&f, "folder_choice.png");
  QTest::mouseClick(choice().cancel, Qt::LeftButton);
}

TEST_F(IntakeScreenshots, OptionsDialogAboutBoxAndStartScreen) {
  install_english();
  TForm1& f = start();
  save_screenshot(&f, "start_screen.png");
  settings_of(f).set_users({{"kel", "kel@example.org", "http://kelvara.example/", 1}, {"guest", "", "", 0}});
  f.Options1Click();
  Tdisplay_options& o = *controls_of(f).display_options;
  const char* pages[5] = {"options_users.png", "options_language.png", "options_list_display.png",
                          "options_adding_files.png", "options_program.png"};
  for (int k = 0; k < 5; ++k) {
    o.PageControl1->setCurrentIndex(k);
    save_screenshot(&o, pages[k]);
  }
  o.close();
  f.About1Click();
  save_screenshot(controls_of(f).about, "about_box.png");
  controls_of(f).about->close();
}

}  // namespace
