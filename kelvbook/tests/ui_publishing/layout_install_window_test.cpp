// "Add new layout ...": the package dialog, the installation and its messages, and the
// layouts file rewritten.
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <set>

#include "kelvbook/settings/layouts_file.h"
#include "kelvbook/tests/publish/package_writer.h"
#include "kelvbook/tests/ui_main_form/form_fixture.h"
#include "kelvbook/ui/main_form/other_forms.h"
#include "kelvbook/ui/publishing/layout_select_frame.h"

using namespace kelvbook;
using namespace kelvbook::testing;
namespace fs = std::filesystem;

// Installs layout packages through the main form and checks the message shown, the layouts held in
// the settings, and the files below root. A test either queues a path for the file dialog and
// clicks, or calls install_layout() with the path. A clean installation shows no box; refusals,
// kept files and failed copies each give one. layouts.xml is compared with the settings, since
// both must tell the same story after an installation.
class LayoutInstallWindow : public form_test {
 protected:
  // TEST_SOURCE_DIR must be set in the environment: getenv() gives null otherwise, and a
  // std::string cannot be made from that.
  static QString example() {
    return QString::fromStdString(std::string(std::getenv("TEST_SOURCE_DIR")) +
                                  "/../publish/fixtures/example/example.lyt");
  }
  // Call it before the click, because the dialog takes its answer from the queue while the click
  // is being handled.
  void choose(const QString& path) { platform::file_dialog_queue::push(path); }
};

TEST_F(LayoutInstallWindow, PackageChosenInTheDialogIsInstalledAndTheLayoutsFileRewritten) {
  install_english();
  TForm1& f = start();
  settings_of(f).set_banners({"pool.png"});
  choose(example());
  f.layout_select1addClick();
  EXPECT_EQ(platform::file_dialog_queue::last_setup().filter, QStringLiteral("Ostrig layout file (*.lyt)"));
  EXPECT_TRUE(boxes().empty());
  // An ASSERT, as the next line reads entry 0.
  ASSERT_EQ(f.settings().layouts().size(), 1u);
  EXPECT_EQ(f.settings().layouts()[0].name, "example");
  EXPECT_TRUE(fs::exists(root + "layouts/example/img/icons/star.png"));
  EXPECT_EQ(read_bytes(root + "src/layouts.xml"), settings::layouts_text(f.settings().layouts()));

  // the second time: refused, nothing added, the file as it was
  const std::string before = read_bytes(root + "src/layouts.xml");
  choose(example());
  f.layout_select1addClick();
  auto shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, platform::box_kind::warning);
  EXPECT_NE(shown[0].text.find("\"example\" is installed already"), std::string::npos) << shown[0].text;
  EXPECT_EQ(f.settings().layouts().size(), 1u);
  EXPECT_EQ(read_bytes(root + "src/layouts.xml"), before);

  // cancelling the dialog does nothing
  platform::file_dialog_queue::push(std::nullopt);
  f.layout_select1addClick();
  EXPECT_TRUE(boxes().empty());
}

TEST_F(LayoutInstallWindow, RefusedPackagesShowTheirSlotAndReason) {
  install_english();
  TForm1& f = start();
  const fs::path dir = fs::path(root) / "incoming";
  write_bytes(dir / "header.lyt", "bm8gaGVhZGVy\r\n");
  // The entry climbs out of the package folder with two \"..\" steps, so the package is refused
  // before a file is copied.
  write_bytes(dir / "slip.lyt",
              package_text({element("layout:name", "s"), "<layout:files>", element("file", "..\\..\\x")}));
  // The package is well formed, but gone.css does not lie beside it. That is reported as an error
  // with text 40, unlike the unreadable packages with text 36.
  write_bytes(dir / "gap.lyt",
              package_text({element("layout:name", "g"), "<layout:files>", element("file", "gone.css")}));
  write_bytes(dir / "b64.lyt", package_text({element("layout:name", "b")}) + "%%%%\r\n");
  struct c {
    const char* file;
    platform::box_kind kind;
    int slot;
    const char* detail;
  } cases[] = {{"header.lyt", platform::box_kind::warning, 36, "header"},
               {"slip.lyt", platform::box_kind::warning, 36, "leads out of its folder"},
               {"gap.lyt", platform::box_kind::error, 40, "gone.css"},
               {"b64.lyt", platform::box_kind::warning, 36, "Line 3"},
               {"none.lyt", platform::box_kind::warning, 36, ""}};
  // none.lyt was never written, and its empty detail matches whatever text follows the slot's
  // message.
  for (const auto& k : cases) {
    f.install_layout((dir / k.file).string());
    auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u) << k.file;
    EXPECT_EQ(shown[0].kind, k.kind) << k.file;
    // rfind() with position 0 tests for a prefix: the box must begin with the text of the slot,
    // and the detail may stand anywhere in it.
    EXPECT_EQ(shown[0].text.rfind(f.settings().texts()[k.slot], 0), 0u) << shown[0].text;
    EXPECT_NE(shown[0].text.find(k.detail), std::string::npos) << shown[0].text;
  }
  EXPECT_TRUE(f.settings().layouts().empty());
  // A refused package must not even create the layouts file.
  EXPECT_FALSE(fs::exists(root + "src/layouts.xml"));
  // The layouts folder itself may exist, as long as no refused package left something in it.
  EXPECT_FALSE(fs::exists(root + "layouts") && !fs::is_empty(root + "layouts"));
}

TEST_F(LayoutInstallWindow, KeptFilesAndFailedCopiesAreReported) {
  install_english();
  TForm1& f = start();
  // A file of the user's lies where the package wants to put its own. It must survive, and the
  // layout is installed all the same.
  write_bytes(root + "layouts/example/index.html", "mine");
  f.install_layout(example().toStdString());
  auto shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, platform::box_kind::information);
  // The leading line break shows that the kept file is listed on a line of its own.
  EXPECT_NE(shown[0].text.find("\nindex.html"), std::string::npos) << shown[0].text;
  EXPECT_EQ(f.settings().layouts().size(), 1u);
  EXPECT_EQ(read_bytes(root + "layouts/example/index.html"), "mine");

  const fs::path dir = fs::path(root) / "incoming";
  // The file exists, but the package has no dir entry for \"sub\". The folder is therefore not
  // made in the target, and the copy fails.
  write_bytes(dir / "sub" / "a.css", "a");
  write_bytes(dir / "nodir.lyt",
              package_text({element("layout:name", "nodir"), "<layout:files>", element("file", "sub\\a.css")}));
  f.install_layout((dir / "nodir.lyt").string());
  shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, platform::box_kind::error);
  EXPECT_NE(shown[0].text.find("sub\\a.css"), std::string::npos) << shown[0].text;
  // Still the one layout from the first half: a package with a failed copy is not added, and its
  // folder is gone again.
  EXPECT_EQ(f.settings().layouts().size(), 1u);
  EXPECT_FALSE(fs::exists(root + "layouts/nodir"));
}

TEST_F(LayoutInstallWindow, FrameButtonsInstallAPackageAndOpenItsOptions) {
  install_english();
  TForm1& f = start();
  Tlayout_select* page = controls_of(f).layout_select1;
  page->open_page();
  choose(example());
  QTest::mouseClick(page->add, Qt::LeftButton);
  EXPECT_TRUE(boxes().empty());
  ASSERT_EQ(page->ListBox1->count(), 1);
  EXPECT_EQ(page->ListBox1->item(0)->text(), QStringLiteral("Example layout"));
  EXPECT_EQ(page->ListBox1->currentRow(), -1);  // the new layout is not chosen

  // A list gets its mouse events on the viewport, and visualItemRect() is in viewport coordinates,
  // so the two belong together.
  QTest::mouseClick(page->ListBox1->viewport(), Qt::LeftButton, {},
                    page->ListBox1->visualItemRect(page->ListBox1->item(0)).center());
  QTest::mouseClick(page->JvXPButton1, Qt::LeftButton);
  TlayoutOptionsFrame* w = controls_of(f).layoutOptionsFrame;
  ASSERT_TRUE(w->isVisible());
  EXPECT_FALSE(f.isEnabled());
  EXPECT_EQ(w->working.name, "example");
  EXPECT_EQ(w->ListBox2->count(), 2);
  // Leaving the options window must enable the main form again.
  QTest::mouseClick(w->JvXPButton1, Qt::LeftButton);
  EXPECT_TRUE(f.isEnabled());
}

// A package of thousands of files installs beside the window: the window keeps answering
// (a timer of its own goes on firing) and shows the progress dialog moving meanwhile.
TEST_F(LayoutInstallWindow, AnInstallationOfThousandsOfFilesKeepsTheWindowAnswering) {
  install_english();
  TForm1& f = start();
  const fs::path dir = fs::path(root) / "incoming";
  constexpr int files = 5000;  // the bench times 19,900
  std::vector<std::string> lines{element("layout:name", "big"), "<layout:files>"};
  // The ten folders are declared ahead of the files, since a file in an undeclared folder cannot
  // be copied.
  for (int k = 0; k < 10; ++k) lines.push_back(element("dir", "part" + std::to_string(k)));
  for (int i = 0; i < files; ++i) {
    // The last digit picks the folder: file 4999 goes to part9, which is the one read back below.
    const std::string entry = "part" + std::to_string(i % 10) + "\\page" + std::to_string(i) + ".html";
    lines.push_back(element("file", entry));
    write_bytes(dir / ("part" + std::to_string(i % 10)) / ("page" + std::to_string(i) + ".html"),
                "<html>" + std::to_string(i) + "</html>");
  }
  lines.push_back("</layout:files>");
  write_bytes(dir / "big.lyt", package_text(lines));

  int ticks_while_installing = 0;
  std::set<int> progress_seen;
  QTimer ticker;
  // A timer fires only while events are processed, so a tick during the installation shows that
  // the window still answers. Ticks before the dialog exists or while it is hidden are not
  // counted.
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    QProgressDialog* progress = controls_of(f).JvProgressDialog1;
    if (!progress || !progress->isVisible()) return;
    ++ticks_while_installing;
    progress_seen.insert(progress->value());
    if (ticks_while_installing == 3) save_screenshot(progress, "layout_install_progress.png");
  });
  ticker.start(5);
  choose(QString::fromStdString((dir / "big.lyt").string()));
  // The call returns when the installation is over; the ticks counted here happen inside it.
  f.layout_select1addClick();
  ticker.stop();
  EXPECT_TRUE(boxes().empty());
  ASSERT_EQ(f.settings().layouts().size(), 1u);
  EXPECT_EQ(f.settings().layouts()[0].files.size(), static_cast<std::size_t>(files));
  EXPECT_EQ(read_bytes(root + "layouts/big/part9/page4999.html"), "<html>4999</html>");
  EXPECT_GE(ticks_while_installing, 3);
  // The set keeps distinct values, so more than two means the bar also stood somewhere between its
  // first and last position.
  EXPECT_GT(progress_seen.size(), 2u);  // the bar moved
  EXPECT_FALSE(controls_of(f).JvProgressDialog1->isVisible());
  EXPECT_EQ(controls_of(f).layout_select1->ListBox1->count(), 1);
}
