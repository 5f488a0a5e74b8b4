// The layout options window on its real widgets: colours to the chosen option, the banner
// pool (the height rule, names already listed, pictures that are none), Apply and Cancel,
// and banners.xml as Apply writes it.
#include <QColorDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "kelvbook/settings/layouts_file.h"
#include "kelvbook/tests/ui_main_form/form_fixture.h"
#include "kelvbook/ui/main_form/other_forms.h"

using namespace kelvbook;
using namespace kelvbook::testing;
namespace fs = std::filesystem;

// Runs the layout options window against picture files that the tests draw themselves.
// open_options() stores one layout and a pool of two banners, then shows the window, which edits a
// working copy of the layout. Colours and the chosen banner stay in that copy until Apply stores
// them, whereas adding or deleting a banner changes the pool in the settings at once. Answers to
// file, message and colour dialogs must be arranged before the click that opens them.
class LayoutOptions : public form_test {
 protected:
  // The three options cover a valid code, one that is no hex colour, and white. The pictures are
  // 40 and 60 high, which the height tests rely on.
  TForm1& open_options(const std::string& banner = "one.png") {
    install_english();
    TForm1& f = start();
    picture("one.png", 120, 40, Qt::red);
    picture("two.png", 120, 60, Qt::blue);
    settings_of(f).set_banners({"one.png", "two.png"});
    layout l;
    l.name = "plain";
    l.title = "Plain";
    l.banner = banner;
    l.options = {{"#102030", "Text"}, {"#zz0000", "Broken"}, {"#FFFFFF", "Background"}};
    settings_of(f).set_layouts({l});
    w = controls_of(f).layoutOptionsFrame;
    f.setEnabled(false);  // as the layout choice page does
    w->show_for(0);
    // Clicks are aimed at positions in the window, so it has to be on screen first.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    return f;
  }

  // A picture file of the given size in the banner folder (or where `dir` says).
  std::string picture(const std::string& name, int width, int height, QColor c, const std::string& dir = "banners/") {
    fs::create_directories(root + dir);
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(c);
    const std::string path = root + dir + name;
    EXPECT_TRUE(img.save(QString::fromStdString(path), "PNG"));
    return path;
  }

  // Takes the real path through the viewport, so it also triggers what setCurrentRow() alone would
  // not, such as the choice of a banner.
  void click(QListWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  }
  // A double click as the desktop delivers it: press, release, double click, release.
  static void double_click(QWidget* on, QPoint at) {
    QTest::mouseClick(on, Qt::LeftButton, {}, at);
    QTest::mouseDClick(on, Qt::LeftButton, {}, at);
    QTest::mouseRelease(on, Qt::LeftButton, {}, at);
  }
  void double_click(QListWidget* list, int row) {
    double_click(list->viewport(), list->visualItemRect(list->item(row)).center());
  }
  void double_click_swatch() { double_click(w->Panel1, w->Panel1->rect().center()); }

  // Answers the next colour dialog as a user would: picks `c` and confirms (or cancels).
  void answer_colour(QColor c, bool confirm = true) {
    ASSERT_FALSE(w->findChild<QTimer*>(QStringLiteral("colour_answer"))) << "an earlier answer was not taken";
    // The colour dialog blocks the call that opens it, so the answer has to come from a timer
    // running in the dialog's own event loop. It looks every 10 ms until a colour dialog is the
    // active modal window.
    auto* t = new QTimer(w);
    t->setObjectName(QStringLiteral("colour_answer"));
    QObject::connect(t, &QTimer::timeout, [t, c, confirm] {
      if (auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
        d->setCurrentColor(c);
        confirm ? d->accept() : d->reject();
        t->stop();
        // deleteLater() takes effect only back in the event loop. Clearing the name now keeps the
        // next answer_colour() from finding this timer and reporting it as unused.
        t->setObjectName(QString());
        t->deleteLater();
      }
    });
    t->start(10);
  }

  // The path is queued first, since the click opens the file dialog and returns when the picture
  // has been dealt with.
  void add_banner(const std::string& path) {
    platform::file_dialog_queue::push(QString::fromStdString(path));
    w->JvXPButton5->click();
  }

  QStringList banner_list() {
    QStringList out;
    for (int i = 0; i < w->ListBox1->count(); ++i) out << w->ListBox1->item(i)->text();
    return out;
  }

  // Null until open_options() has run; the window belongs to the form's controls, not to the
  // fixture.
  TlayoutOptionsFrame* w = nullptr;
};

TEST_F(LayoutOptions, ShowingFillsTheWorkingCopyAndTheLists) {
  TForm1& f = open_options("two.png");
  // The working copy starts equal to the stored layout; later differences come from the user.
  EXPECT_EQ(w->working, f.settings().layouts()[0]);
  EXPECT_EQ(banner_list(), (QStringList{"one.png", "two.png"}));
  EXPECT_EQ(w->ListBox1->currentRow(), 1);
  EXPECT_EQ(w->ListBox2->count(), 3);
  EXPECT_EQ(w->ListBox2->item(1)->text(), QStringLiteral("Broken"));
  // No option is chosen yet, so the swatch is white and not the colour of the first option.
  EXPECT_EQ(w->swatch(), QColor(Qt::white));
  EXPECT_FALSE(w->JvXPButton2->isEnabled());
  EXPECT_FALSE(w->JvXPButton3->isEnabled());
  // A height of 60 identifies two.png, as one.png is 40 high.
  EXPECT_EQ(w->JvImage1->pixmap().height(), 60);
  EXPECT_TRUE(boxes().empty());
  EXPECT_FALSE(f.isEnabled());
  save_screenshot(w, "layout_options.png");
  w->JvXPButton1->click();  // Cancel
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(f.isEnabled());
}

TEST_F(LayoutOptions, MissingBannerFileShowsThePoolsFirst) {
  // gone.png is neither in the pool nor in the banner folder, so the working copy falls back to
  // entry 0 of the pool.
  open_options("gone.png");
  EXPECT_EQ(w->working.banner, "one.png");
  EXPECT_EQ(w->ListBox1->currentRow(), 0);
}

TEST_F(LayoutOptions, PickedColourGoesToTheChosenOptionAsUpperCaseCode) {
  TForm1& f = open_options();
  click(w->ListBox2, 0);
  // #102030 read as pairs of hex digits gives 0x10, 0x20 and 0x30.
  EXPECT_EQ(w->swatch(), QColor(0x10, 0x20, 0x30));
  click(w->ListBox2, 1);  // no code: the swatch keeps the converter's colour
  EXPECT_EQ(w->swatch(), QColor(0x10, 0x20, 0x30));

  answer_colour(QColor(255, 128, 0));
  double_click_swatch();
  EXPECT_EQ(w->swatch(), QColor(255, 128, 0));
  // A picked colour first goes to the swatch and enables this button; the click then carries it to
  // the chosen option.
  EXPECT_TRUE(w->JvXPButton3->isEnabled());
  w->JvXPButton3->click();
  // 255, 128 and 0 become FF, 80 and 00.
  EXPECT_EQ(w->working.options[1].code, "#FF8000");
  // The colour is assigned, so there is nothing left to assign, but now there is something to
  // apply.
  EXPECT_FALSE(w->JvXPButton3->isEnabled());
  EXPECT_TRUE(w->JvXPButton2->isEnabled());
  save_screenshot(w, "layout_options_colour.png");

  // a double click on an option shows its colour, then asks; cancelling keeps it
  answer_colour(QColor(1, 2, 3), false);
  double_click(w->ListBox2, 2);
  EXPECT_EQ(w->swatch(), QColor(Qt::white));
  EXPECT_FALSE(w->JvXPButton3->isEnabled());
  answer_colour(QColor(0, 0, 0xab));
  double_click(w->ListBox2, 2);
  w->JvXPButton3->click();
  // Small parts keep their leading zeros: 0, 0 and 0xab give 0000AB.
  EXPECT_EQ(w->working.options[2].code, "#0000AB");

  EXPECT_EQ(f.settings().layouts()[0].options[1].code, "#zz0000");  // only Apply stores it
  w->JvXPButton2->click();
  EXPECT_EQ(f.settings().layouts()[0].options[1].code, "#FF8000");
  EXPECT_EQ(f.settings().layouts()[0].options[2].code, "#0000AB");
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(f.isEnabled());
}

TEST_F(LayoutOptions, LayoutWithoutOptionsAssignsNothing) {
  TForm1& f = open_options();
  {
    auto layouts = f.settings().layouts();
    layouts[0].options.clear();
    settings_of(f).set_layouts(layouts);
  }
  // The lists are filled when the window is shown, so it must be closed and shown again to see the
  // layout without options.
  w->close();
  w->show_for(0);
  EXPECT_EQ(w->ListBox2->count(), 0);
  answer_colour(QColor(9, 9, 9));
  double_click_swatch();
  w->JvXPButton3->click();
  EXPECT_TRUE(w->working.options.empty());
  // With no option to take the colour, the working copy is unchanged and Apply stays off.
  EXPECT_FALSE(w->JvXPButton2->isEnabled());
}

TEST_F(LayoutOptions, BannersAreAddedUnderTheHeightRule) {
  TForm1& f = open_options();
  // The picture is drawn outside the banner folder, so the window has to copy it in. Its height of
  // 60 is the largest that passes; tall.png below has 61.
  add_banner(picture("exact.png", 200, 60, Qt::green, "pictures/"));
  EXPECT_EQ(platform::file_dialog_queue::last_setup().title, QStringLiteral("Open picture"));  // from the language
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(banner_list(), (QStringList{"one.png", "two.png", "exact.png"}));
  EXPECT_EQ(f.settings().banners().back(), "exact.png");
  // The new banner's row becomes current, but that alone does not choose it for the layout.
  EXPECT_EQ(w->ListBox1->currentRow(), 2);
  EXPECT_EQ(w->working.banner, "one.png");  // not until it is clicked
  EXPECT_EQ(read_bytes(root + "banners/exact.png"), read_bytes(root + "pictures/exact.png"));

  // Each row gives a picture, the kind of box, and a part of its text. The cases are too high by
  // one, far too high, a name already listed, a file that is no picture, and a name with a
  // backslash in it.
  struct c {
    std::string path;
    platform::box_kind kind;
    std::string text;
  } refused[] = {
      {picture("tall.png", 200, 61, Qt::green, "pictures/"), platform::box_kind::warning, f.settings().texts()[32]},
      {picture("huge.png", 1, 50000, Qt::green, "pictures/"), platform::box_kind::warning, f.settings().texts()[32]},
      {picture("two.png", 10, 10, Qt::green, "pictures/"), platform::box_kind::warning, "\"two.png\" is in the list"},
      {root + "pictures/text.png", platform::box_kind::error, "is no picture"},
      {picture("a\\b.png", 10, 10, Qt::green, "pictures/"), platform::box_kind::error, "cannot be the name"},
  };
  // Written after the table was built but before the loop uses its path.
  write_bytes(root + "pictures/text.png", "just text\r\n");
  for (const auto& k : refused) {
    add_banner(k.path);
    auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u) << k.path;
    EXPECT_EQ(shown[0].kind, k.kind) << k.path;
    EXPECT_NE(shown[0].text.find(k.text), std::string::npos) << shown[0].text;
  }
  // None of the five refused files may have entered the pool.
  EXPECT_EQ(f.settings().banners(), (std::vector<std::string>{"one.png", "two.png", "exact.png"}));
  EXPECT_FALSE(fs::exists(root + "banners/tall.png") || fs::exists(root + "banners/huge.png"));
  // The refused two.png was 10 by 10, so a size of 120 by 60 proves that the old file was not
  // overwritten.
  EXPECT_EQ(QImage(QString::fromStdString(root + "banners/two.png")).size(), QSize(120, 60));  // the old one kept
  // the refused tall picture gave way to the current banner again, which a click chooses
  EXPECT_EQ(w->working.banner, "exact.png");
  EXPECT_TRUE(w->JvXPButton2->isEnabled());

  // another picture of a name the banner folder holds already is refused too
  picture("left.png", 30, 30, Qt::yellow);
  // left.png is in the banner folder but not in the pool, so the list alone would not reveal the
  // clash; the folder has to be looked at as well.
  add_banner(picture("left.png", 40, 40, Qt::black, "pictures/"));
  auto shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].text.find("another picture named \"left.png\""), std::string::npos) << shown[0].text;
  EXPECT_EQ(f.settings().banners().size(), 3u);
}

TEST_F(LayoutOptions, ClickingABannerChoosesIt) {
  TForm1& f = open_options();
  click(w->ListBox1, 1);
  EXPECT_EQ(w->working.banner, "two.png");
  EXPECT_TRUE(w->JvXPButton2->isEnabled());
  // Each test picture has a single colour, so one pixel is enough to tell blue two.png from red
  // one.png.
  EXPECT_EQ(w->JvImage1->pixmap().toImage().pixelColor(5, 5), QColor(Qt::blue));
  // a listed banner whose file is gone: an error, the choice stays
  {
    auto values = f.settings().banners();
    values.push_back("gone.png");
    settings_of(f).set_banners(values);
  }
  // The window took its list when it was shown, so the name is added here by hand to match the
  // pool.
  w->ListBox1->addItem(QStringLiteral("gone.png"));
  click(w->ListBox1, 2);
  auto shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, platform::box_kind::error);
  EXPECT_EQ(w->working.banner, "two.png");
}

TEST_F(LayoutOptions, DeletingBannersAndApplyWritesBannersFileExactly) {
  TForm1& f = open_options();
  add_banner(picture("three.png", 90, 30, Qt::gray, "pictures/"));
  ASSERT_EQ(f.settings().banners().size(), 3u);

  // The delete button works on the current row, here one.png.
  click(w->ListBox1, 0);
  platform::box_queue::push(platform::box_answer::no);
  w->JvXPButton6->click();
  EXPECT_EQ(boxes().at(0).text, f.settings().texts()[30]);
  EXPECT_EQ(f.settings().banners().size(), 3u);

  platform::box_queue::push(platform::box_answer::ok);
  w->JvXPButton6->click();
  // Takes the question out of the queue, so that the counts further down start from zero.
  boxes();
  EXPECT_EQ(f.settings().banners(), (std::vector<std::string>{"two.png", "three.png"}));
  EXPECT_EQ(banner_list(), (QStringList{"two.png", "three.png"}));
  // localCopies is not ticked yet, so the file goes together with the pool entry.
  EXPECT_FALSE(fs::exists(root + "banners/one.png"));

  controls_of(f).display_options->localCopies->setChecked(true);  // keep the file
  // The click also makes three.png the banner of the working copy, which the end of the test
  // relies on.
  click(w->ListBox1, 1);
  platform::box_queue::push(platform::box_answer::closed);  // any answer but No goes on
  w->JvXPButton6->click();
  boxes();
  EXPECT_EQ(f.settings().banners(), std::vector<std::string>{"two.png"});
  EXPECT_TRUE(fs::exists(root + "banners/three.png"));

  platform::box_queue::push(platform::box_answer::ok);
  w->JvXPButton6->click();
  auto shown = boxes();
  // The question comes first and is answered with Ok, then an error: the last banner of the pool
  // cannot be deleted.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].kind, platform::box_kind::error);
  EXPECT_EQ(shown[1].text, f.settings().texts()[39]);
  EXPECT_EQ(f.settings().banners().size(), 1u);

  // the working copy still names the deleted banner until another is chosen
  EXPECT_EQ(w->working.banner, "three.png");
  w->JvXPButton2->click();
  EXPECT_EQ(f.settings().layouts()[0].banner, "three.png");
  // Compared byte by byte, so tabs and CRLF line ends are part of what is checked.
  EXPECT_EQ(read_bytes(root + "src/banners.xml"), "<banners>\r\n\t<banner>two.png</banner>\r\n</banners>\r\n");
  EXPECT_EQ(read_bytes(root + "src/layouts.xml"), settings::layouts_text(f.settings().layouts()));
}

TEST_F(LayoutOptions, CancelDropsTheWorkingCopyButKeepsThePool) {
  TForm1& f = open_options();
  // A marker text: if Cancel wrote the file, it would be gone.
  write_bytes(root + "src/banners.xml", "old\r\n");
  click(w->ListBox1, 1);
  add_banner(picture("new.png", 50, 20, Qt::cyan, "pictures/"));
  w->JvXPButton1->click();
  EXPECT_EQ(f.settings().layouts()[0].banner, "one.png");
  // The banner added before Cancel stays, because the pool in the settings was changed when it was
  // added.
  EXPECT_EQ(f.settings().banners().back(), "new.png");
  EXPECT_EQ(read_bytes(root + "src/banners.xml"), "old\r\n");
  EXPECT_TRUE(f.isEnabled());
  // shown again: the pool as it is now, the layout as stored
  w->show_for(0);
  EXPECT_EQ(banner_list(), (QStringList{"one.png", "two.png", "new.png"}));
  EXPECT_EQ(w->working.banner, "one.png");
}

TEST_F(LayoutOptions, HostileBannerNamesNeverDeleteOutsideTheBannerFolder) {
  TForm1& f = open_options();
  write_bytes(root + "src/keep.txt", "keep");
  {
    auto values = f.settings().banners();
    values.push_back("../src/keep.txt");
    settings_of(f).set_banners(values);
  }
  // Shown again so that the list takes in the name just added to the pool.
  w->close();
  w->show_for(0);
  // The entry points to a file outside the banner folder, so boxes shown for this click are thrown
  // away below; what counts is the deletion.
  click(w->ListBox1, 2);
  boxes();
  platform::box_queue::push(platform::box_answer::ok);
  w->JvXPButton6->click();
  boxes();
  // The entry leaves the pool, from three names to two, while the file it points to stays.
  EXPECT_EQ(f.settings().banners().size(), 2u);
  EXPECT_EQ(read_bytes(root + "src/keep.txt"), "keep");
}

TEST_F(LayoutOptions, ApplyThatCannotSaveSaysSoAndStaysOpen) {
  TForm1& f = open_options();
  // Choosing another banner enables Apply; without a change the click below would do nothing.
  click(w->ListBox1, 1);
  // With a plain file in place of the folder, nothing can be written below src, whatever rights
  // the test runs with.
  fs::remove_all(root + "src");
  write_bytes(root + "src", "a file where the folder was");
  w->JvXPButton2->click();
  auto shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, platform::box_kind::error);
  // The window stays open with the form disabled, so the user's changes are not lost with the
  // failed save.
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(f.isEnabled());
  fs::remove(root + "src");
}
