// The layout choice page driven as a user does: the HTML commands, the chosen layout's
// details, Create HTML into a folder (also cancelled, with a file of the layout missing and
// with no layout), the preview, and the published page of the shipped layout opened in a
// headless browser.
#include <QListWidget>
#include <QMessageBox>
#include <QScreen>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "kelvbook/platform/codepage.h"
#include "kelvbook/platform/web_address.h"
#include "kelvbook/tests/local_web_server.h"
#include "kelvbook/tests/ui_main_form/form_fixture.h"
#include "kelvbook/ui/publishing/layout_select_frame.h"
#include "kelvbook/ui/list_view/grid_pictures.h"
#include "kelvbook/ui/widgets/link_label.h"
#include "kelvbook/ui/editor/single_display.h"

using namespace kelvbook;
using namespace kelvbook::testing;
namespace fs = std::filesystem;

namespace {

// Titles chosen to upset a page or script that writes them out raw: tags, both kinds of quote, a
// backslash, a closing script tag, and "\xe9", which is e-acute as one Windows-1252 byte. Order
// and count matter: the index becomes the year offset, and the browser test expects the first
// letters P, <, <, Q, C, < and the text "6 of 6 series shown".
const std::vector<std::string> titles = {"Plain Title",
                                         "<script>document.body.innerHTML='owned'</script>",
                                         "<img src=x onerror=alert(1)>",
                                         "Quote \" and ' and \\",
                                         "Caf\xe9 Ol\xe9",
                                         "</script><b>bold</b>"};

// Fixture for the tests below. A test calls start_with_list() first, which lays out the files,
// starts the form and fills target; after that, frame() and click() work the page as a user would.
class PublishForm : public form_test {
 protected:
  // The shipped English texts, the shipped layout with its entry and banner, and a list.
  TForm1& start_with_list() {
    // The texts, layouts, banners and settings files are put in place before start() is called, so
    // the form comes up with them already there.
    install_english();
    // The shipped data is found from the source directory of the test, two levels up and then into
    // data, so TEST_SOURCE_DIR has to be set for the run.
    const fs::path data = fs::path(std::getenv("TEST_SOURCE_DIR")) / "../../data";
    fs::copy(data / "layouts", root + "layouts", fs::copy_options::recursive);
    fs::copy(data / "banners", root + "banners", fs::copy_options::recursive);
    fs::copy_file(data / "src/layouts.xml", root + "src/layouts.xml");
    fs::copy_file(data / "src/banners.xml", root + "src/banners.xml");
    // A real picture under a plain name, so that the first series has something that can be
    // copied.
    write_bytes(root + "img/image_plain.png", read_bytes(data / "banners/clearview_banner.png"));
    series_list list;
    // The index drives the values: title 0 gets year 2000 and rating 0, title 5 gets year 2005 and
    // rating 5. Distinct years give the browser test one definite sort order.
    for (std::size_t i = 0; i < titles.size(); ++i) {
      object o = series(titles[i], static_cast<int>(i), 10);
      o.set_year(2000 + static_cast<int>(i));
      o.set_rating(static_cast<int>(i % 6));
      // Genre "99" is looked up again in the published list.js, and dub "0" has to appear on the
      // page as the name of the first language.
      o.set_genres({"0", "99"});
      o.set_dubs({"0"});
      o.set_comments({"comment of " + titles[i]});
      item it;
      it.title = "Episode of " + titles[i];
      it.size = "1048576";
      o.set_files({it});
      list.push_back(o);
    }
    list[0].set_image("image_plain.png");
    // This name leads out of the picture folder. Publishing reports it in a box, so tests that
    // count boxes have to expect that one, or take it away first.
    list[1].set_image("../../outside.png");
    const std::string path = make_list("list.ostrig", list);
    TForm1& f = start();
    // An EXPECT, since ASSERT can only be used in functions that return void and this one returns
    // the form.
    EXPECT_TRUE(f.read_list_file(path));
    target = folder->path().string() + "/site";
    // Created empty; the cancel test relies on that when it checks that nothing was written.
    fs::create_directories(target);
    return f;
  }

  // Looks the page up by its object name at each call, so renaming the object breaks these tests
  // even though they still compile.
  Tlayout_select* frame() { return form().findChild<Tlayout_select*>(QStringLiteral("layout_select1")); }

  // Checks first that a user could press the button at all. A failed ASSERT leaves only this
  // function, so the calling test is marked as failed but goes on with its next line.
  void click(QAbstractButton* b) {
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << b->objectName().toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
  }

  // The folder handed to the directory dialog as the user's choice, without a slash at the end.
  std::string target;
};

// Drives four ways to the same page in turn, two menu actions, a button and a label, then closes
// the page and tries a command with no list open.
TEST_F(PublishForm, EveryHtmlCommandShowsThePageWithTheLayoutLastUsed) {
  TForm1& f = start_with_list();
  Tlayout_select* l = frame();
  EXPECT_TRUE(l->isHidden());
  const std::vector<std::function<void()>> commands = {
      [&] { action("Createhtml1")->trigger(); }, [&] { action("HTML1")->trigger(); },
      [&] { QTest::mouseClick(button(7), Qt::LeftButton); },
      [&] { QTest::mouseClick(f.findChild<link_label*>(QStringLiteral("JvLabel10")), Qt::LeftButton); }};
  for (std::size_t i = 0; i < commands.size(); ++i) {
    SCOPED_TRACE(i);
    // Hiding the page and clearing the row undoes the pass before. Without this, a command that
    // did nothing would still pass from the second round on.
    l->hide();
    l->ListBox1->setCurrentRow(-1);
    commands[i]();
    ASSERT_FALSE(l->isHidden());
    // The row was just set to -1, so 0 can only come from the command choosing the layout again.
    EXPECT_EQ(l->ListBox1->currentRow(), 0);
    EXPECT_EQ(l->name->text(), QStringLiteral("Clear View"));
    EXPECT_TRUE(l->Memo1->toPlainText().startsWith(QStringLiteral("One page with every series")));
    EXPECT_EQ(l->author->text(), QStringLiteral("Kelvara team"));
  }
  // the shipped English captions
  EXPECT_EQ(l->create->text(), QStringLiteral("Create web page"));
  EXPECT_EQ(l->JvSelectDirectory1_title, QStringLiteral("Select directory"));
  // Lets the event loop run for a moment so that the page is laid out and painted before the
  // picture is taken.
  QTest::qWait(50);
  save_screenshot(&f, "layout_select.png");
  click(l->JvXPToolButton1);
  EXPECT_TRUE(l->isHidden());
  // with no list open the commands do nothing
  f.Close1Click();
  // The last check only means something once the list is really closed, so the test stops here if
  // it is not.
  ASSERT_FALSE(f.list_open());
  f.Savejs1Click();
  EXPECT_TRUE(l->isHidden());
}

// Publishes twice into the same folder. The first round has one picture that cannot be placed, so
// the page stays open and the layout unmarked; the second has none, and the layout is marked and
// the page closes.
TEST_F(PublishForm, CreateHtmlPublishesAndMarksTheLayout) {
  TForm1& f = start_with_list();
  {
    // layouts() is taken as a copy, changed and set back as a whole. With the mark cleared first,
    // a later selected == true can only be the work of publishing.
    auto layouts = f.settings().layouts();
    layouts[0].selected = false;
    settings_of(f).set_layouts(layouts);
  }
  action("HTML1")->trigger();
  // nothing was selected before: the user picks the layout
  frame()->ListBox1->setCurrentRow(0);
  // The answer has to be queued before the click, because the click runs the whole command, dialog
  // included, before it returns.
  platform::file_dialog_queue::push(QString::fromStdString(target));
  click(frame()->create);
  EXPECT_EQ(platform::file_dialog_queue::last_setup().title, QStringLiteral("Select directory"));
  // Taking the boxes also empties the record: the second round below expects none although one was
  // shown here.
  const auto shown_boxes = boxes();
  ASSERT_EQ(shown_boxes.size(), 1u);  // the picture name that leads out of the folders
  EXPECT_NE(shown_boxes[0].text.find("outside.png"), std::string::npos) << shown_boxes[0].text;
  EXPECT_FALSE(frame()->isHidden());
  // A picture that could not be placed holds back the mark, even though the page and its files are
  // written, as the next checks show.
  EXPECT_FALSE(f.settings().layouts()[0].selected);
  EXPECT_TRUE(fs::exists(target + "/index.html"));
  EXPECT_TRUE(fs::exists(target + "/js/page.js"));
  EXPECT_TRUE(fs::exists(target + "/img/clearview_banner.png"));
  EXPECT_TRUE(fs::exists(target + "/img/image_plain.png"));
  EXPECT_FALSE(fs::exists(folder->path().parent_path() / "outside.png"));
  const std::string js = read_bytes(target + "/list.js");
  // list.js holds Windows-1252 bytes, so the name from the widget is converted before the two are
  // compared.
  const std::string first_language = platform::to_cp1252(controls_of(f).display_single1->dubs->item(0)->text());
  EXPECT_NE(js.find("langs [0] = '" + first_language + "';"), std::string::npos);
  // The genre goes out as its number in quotes, just as it stands in the series.
  EXPECT_NE(js.find("series[0].genres[1] = \"99\""), std::string::npos);

  // without the hostile name everything is in place: the layout is marked and the page closes
  for (std::size_t k = 0; k < f.series_list().size(); ++k)
    if (f.series_list()[k].get_image() == "../../outside.png")
      f.series_owner().change(k, [](object& o) { o.set_image(""); });
  // Same folder as before, so this round also writes over the files the first one left.
  platform::file_dialog_queue::push(QString::fromStdString(target));
  click(frame()->create);
  EXPECT_TRUE(boxes().empty());
  EXPECT_TRUE(frame()->isHidden());
  EXPECT_TRUE(f.settings().layouts()[0].selected);
  // The mark has to reach the settings file, not only the settings in memory.
  EXPECT_NE(read_bytes(root + "src/layouts.xml").find("<layout:selected>1</layout:selected>"), std::string::npos);
  EXPECT_FALSE(controls_of(f).JvProgressDialog1->isVisible());
}

// 4,000 series whose pictures are missing: the warning shows the first of its lines and how
// many more there are, its OK button on the screen, and every line behind its details button.
TEST_F(PublishForm, AWarningOfThousandsOfMissingPicturesFitsTheScreen) {
  // Uses a real message box in place of the recorded ones, since its size on the screen is what
  // counts. A timer acts as the user while the click on Create is still waiting for the box to
  // close.
  TForm1& f = start_with_list();
  series_list many;
  for (int i = 0; i < 4000; ++i) {
    object o = series("Series " + std::to_string(i));
    o.set_image("missing_picture_" + std::to_string(i) + ".png");
    many.push_back(o);
  }
  // Replaces the six series of the fixture, so the name that leads out of the folders adds no line
  // to the 4,000 expected.
  f.series_owner().replace(many);
  action("HTML1")->trigger();
  platform::file_dialog_queue::push(QString::fromStdString(target));
  // With the queue off, a real QMessageBox opens and blocks until it is answered.
  platform::box_queue::enable(false);
  // Filled by the timer while the box is open and checked after it has closed, when the box itself
  // can no longer be asked.
  QRect box_frame, ok_frame, screen, details_frame;
  QString text, details;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    // The cast gives null for any other modal window, such as a progress dialog, and the timer
    // then simply tries again at its next tick.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    // Stopped before the work starts, so that events handled further down cannot bring a second
    // tick into this code.
    watcher.stop();
    settle(box);
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    screen = box->screen()->availableGeometry();
    box_frame = box->frameGeometry();
    // A button's own geometry is relative to its parent, so its corner is mapped to the screen
    // before it is compared with the screen's area.
    ok_frame = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
    text = box->text();
    details = box->detailedText();
    save_screenshot(box, "missing_pictures_box.png");
    // the whole list opened below the text
    for (QAbstractButton* b : box->buttons())
      if (box->buttonRole(b) == QMessageBox::ActionRole) QTest::mouseClick(b, Qt::LeftButton);
    // The box grows when its details open, so it is given time again before its second frame is
    // measured.
    settle(box);
    details_frame = box->frameGeometry();
    save_screenshot(box, "missing_pictures_box_details.png");
    // Closes the box, which lets the blocked click on Create return to the test.
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  // Has to run before the click: nothing after the click is reached until the box is closed.
  watcher.start(20);
  click(frame()->create);
  // Switched back before the first ASSERT, since a failed one leaves the test and later tests
  // would then get real boxes that nobody answers.
  platform::box_queue::enable(true);
  // A default QRect is null, so a null frame means the timer never met a box.
  ASSERT_FALSE(box_frame.isNull()) << "no box was shown";
  EXPECT_TRUE(screen.contains(box_frame)) << box_frame.height() << " px tall on a screen of " << screen.height();
  EXPECT_TRUE(screen.contains(ok_frame));
  EXPECT_TRUE(screen.contains(details_frame)) << details_frame.height() << " px tall with its details";
  EXPECT_TRUE(text.startsWith(QString::fromStdString(frame()->copy_failed_text))) << text.toStdString();
  // Fourteen pictures are listed, and 4000 - 14 leaves 3986.
  EXPECT_TRUE(text.endsWith(QStringLiteral("... and 3986 more"))) << text.toStdString();
  // each short line keeps its picture's whole name: the folders give way
  const QStringList rows = text.split(QLatin1Char('\n'));
  // One heading, fourteen picture lines and the line with the remainder make 16. Picture lines are
  // rows 1 to 14, and row i names picture i - 1, so row 14 holds missing_picture_13.png.
  ASSERT_EQ(rows.size(), 16);
  for (int i = 1; i < 15; ++i)
    EXPECT_TRUE(rows[i].contains(QStringLiteral("/missing_picture_%1.png").arg(i - 1))) << rows[i].toStdString();
  // every picture's line is kept
  EXPECT_EQ(details.count(QStringLiteral(" is not there")), 4000);
  EXPECT_TRUE(details.contains(QStringLiteral("missing_picture_3999.png")));
  EXPECT_FALSE(frame()->isHidden());
}

// Publishes once with flag pictures switched on and checks each bitmap, then again with a layout
// that makes no img folder, where the first bitmap fails and the run has to end.
TEST_F(PublishForm, FlagPicturesAreSavedAsBitmapsAndAMissingImgFolderStopsPublishing) {
  TForm1& f = start_with_list();
  {
    auto layouts = f.settings().layouts();
    layouts[0].flags = true;
    settings_of(f).set_layouts(layouts);
  }
  action("HTML1")->trigger();
  platform::file_dialog_queue::push(QString::fromStdString(target));
  click(frame()->create);
  // Called only to clear away the box about the picture outside the folders, so that the count
  // further down starts from nothing.
  boxes();
  const std::size_t flags = flag_pictures_list().size();
  // With no flag pictures the loop below would check nothing and still pass.
  ASSERT_GT(flags, 0u);
  for (std::size_t n = 0; n < flags; ++n) {
    // The format is named, so the file is read as a bitmap whatever its ending says. A missing or
    // unreadable file gives a null image of size 0 x 0, which fails the comparison.
    const QImage bmp(QString::fromStdString(target + "/img/" + std::to_string(n) + ".bmp"), "BMP");
    EXPECT_EQ(bmp.size(), flag_pictures_list()[n].size()) << n;
  }
  // The names run from 0 to flags - 1, so this would be one too many.
  EXPECT_FALSE(fs::exists(target + "/img/" + std::to_string(flags) + ".bmp"));

  // a layout without an img folder: the first flag picture cannot be made
  fs::remove_all(target);
  // The folder starts empty again; the img folder of the first run would otherwise still be there
  // to take the bitmaps.
  fs::create_directories(target);
  {
    auto layouts = f.settings().layouts();
    // Only js is listed, so publishing makes no img folder.
    layouts[0].dirs = {"js"};
    settings_of(f).set_layouts(layouts);
  }
  platform::file_dialog_queue::push(QString::fromStdString(target));
  click(frame()->create);
  const auto shown_boxes = boxes();
  ASSERT_EQ(shown_boxes.size(), 1u);
  EXPECT_EQ(shown_boxes[0].kind, platform::box_kind::error);
  EXPECT_NE(shown_boxes[0].text.find("0.bmp"), std::string::npos) << shown_boxes[0].text;
  // The list has not been written by the time the bitmap fails, so a stopped run leaves no list.js
  // behind.
  EXPECT_FALSE(fs::exists(target + "/list.js"));
  EXPECT_FALSE(frame()->isHidden());
}

// Leaving the dialog without a folder still counts as choosing the layout: it is marked and the
// page closes, but nothing is written.
TEST_F(PublishForm, CancelledFolderChoiceStillMarksTheLayout) {
  TForm1& f = start_with_list();
  {
    auto layouts = f.settings().layouts();
    layouts[0].selected = false;
    settings_of(f).set_layouts(layouts);
  }
  action("HTML1")->trigger();
  // nothing was selected before: the user picks the layout
  frame()->ListBox1->setCurrentRow(0);
  // An empty optional stands for a cancelled dialog.
  platform::file_dialog_queue::push(std::nullopt);
  click(frame()->create);
  EXPECT_TRUE(frame()->isHidden());
  EXPECT_TRUE(f.settings().layouts()[0].selected);
  EXPECT_TRUE(fs::is_empty(target));
}

// Two refusals. A file missing from the layout ends Create with an error before the target is
// touched, and with no row chosen the three buttons each give the same message.
TEST_F(PublishForm, MissingLayoutFileAndNoLayoutAreReported) {
  TForm1& f = start_with_list();
  // A page the user already had in the folder, which a failed Create must leave as it was.
  write_bytes(target + "/index.html", "the user's own page");
  fs::remove(root + "layouts/clearview/style.css");
  action("HTML1")->trigger();
  platform::file_dialog_queue::push(QString::fromStdString(target));
  click(frame()->create);
  auto shown_boxes = boxes();
  ASSERT_EQ(shown_boxes.size(), 1u);
  EXPECT_EQ(shown_boxes[0].kind, platform::box_kind::error);
  EXPECT_EQ(shown_boxes[0].text, f.settings().texts()[38]);
  EXPECT_EQ(read_bytes(target + "/index.html"), "the user's own page");
  EXPECT_FALSE(fs::exists(target + "/list.js"));
  EXPECT_FALSE(frame()->isHidden());

  // From here on no layout is chosen.
  frame()->ListBox1->setCurrentRow(-1);
  for (QPushButton* b : {frame()->create, frame()->preview, frame()->JvXPButton1}) {
    click(b);
    shown_boxes = boxes();
    ASSERT_EQ(shown_boxes.size(), 1u) << b->objectName().toStdString();
    EXPECT_EQ(shown_boxes[0].text, f.settings().texts()[37]);
  }
  // The one dialog belongs to the first Create; the clicks without a layout are turned away before
  // a folder is asked for.
  EXPECT_EQ(platform::file_dialog_queue::asked(), 1);
}

// Catches the address in place of opening a browser and checks how a layout name is written into
// it.
TEST_F(PublishForm, PreviewOpensTheDemonstrationPageThroughTheDesktop) {
  TForm1& f = start_with_list();
  std::vector<QUrl> opened;
  platform::set_web_opener([&](const QUrl& u) {
    opened.push_back(u);
    return true;
  });
  {
    auto layouts = f.settings().layouts();
    // A blank and a question mark are awkward in an address. They have to come out as %20 and %3F,
    // because a bare question mark would start the query part.
    layouts[0].name = "clear view?x";
    settings_of(f).set_layouts(layouts);
  }
  action("HTML1")->trigger();
  click(frame()->preview);
  // Put back before the first ASSERT, since the function refers to the local `opened`, which is
  // gone once the test ends.
  platform::set_web_opener({});
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toString(QUrl::FullyEncoded), QStringLiteral("http://kelvara.example/layouts/clear%20view%3Fx"));
}

TEST_F(PublishForm, ThePreviewAddressIsASetting) {
  // Written before the form starts. The address ends in a slash, and the layout's name follows it
  // directly.
  write_bytes(root + "src/layoutPreview.xml",
              "<layoutPreview>\r\n\t<address>https://layouts.test/demo/</address>\r\n</layoutPreview>\r\n");
  TForm1& f = start_with_list();
  std::vector<QUrl> opened;
  platform::set_web_opener([&](const QUrl& u) {
    opened.push_back(u);
    return true;
  });
  {
    auto layouts = f.settings().layouts();
    layouts[0].name = "clearview";
    settings_of(f).set_layouts(layouts);
  }
  action("HTML1")->trigger();
  click(frame()->preview);
  platform::set_web_opener({});
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toString(), QStringLiteral("https://layouts.test/demo/clearview"));
}

// The page itself, in the browser, opened from its folder and served over http (where it reads
// list.js itself): it runs without a script error, shows every title as text, sorts and
// filters, and says when its list file is missing.
TEST_F(PublishForm, PublishedPageShowsEverySeriesInTheBrowser) {
  ASSERT_TRUE(fs::exists("/usr/bin/chromium")) << "chromium is installed by scripts/install-deps";
  start_with_list();
  action("HTML1")->trigger();
  platform::file_dialog_queue::push(QString::fromStdString(target));
  click(frame()->create);
  // Clears the expected box about the picture outside the folders; the list is published all the
  // same.
  boxes();
  ASSERT_TRUE(fs::exists(target + "/list.js"));

  // A profile of its own keeps the run apart from any other browser data on the machine.
  const QString profile = QString::fromStdString(folder->path().string() + "/browser");
  const char* out_dir = std::getenv("TEST_BINARY_DIR");
  const std::string shots = std::string(out_dir ? out_dir : ".");
  // Runs the browser once and hands back its two streams: the dumped page on standard output,
  // script messages on standard error. If the browser does not finish, the ASSERT leaves only this
  // lambda and both results stay empty.
  auto run = [&](const QString& url, QStringList extra, QByteArray& out, QByteArray& err) {
    QProcess p;
    QStringList args = {
        "--headless=new",          "--no-sandbox", "--disable-gpu",          "--user-data-dir=" + profile,
        "--enable-logging=stderr", "--v=0",        "--window-size=1280,1400"};
    args << extra << url;
    p.start(QStringLiteral("/usr/bin/chromium"), args);
    ASSERT_TRUE(p.waitForFinished(120000));
    out = p.readAllStandardOutput();
    err = p.readAllStandardError();
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
  };

  // the page's sorting and filter, worked by a script added to a copy of the page once the
  // list is read
  std::string harness = read_bytes(target + "/index.html");
  // The last closing tag is taken, so the script goes in after the rest of the body.
  const std::size_t end = harness.rfind("</body>");
  ASSERT_NE(end, std::string::npos);
  // The script sorts by year, turns the order round, filters by "CAF", and puts the results in the
  // document's title, where the dumped page shows them. It starts at once if data-ready is already
  // "1" at load, and otherwise waits for the attribute to change, as it does when the list arrives
  // later.
  harness.insert(end, R"(<script>
window.addEventListener("load", function () {
  function titles() {
    return Array.prototype.map.call(document.querySelectorAll("#series h2"), function (h) {
      return h.textContent.charAt(0); }).join("");
  }
  function work() {
    var sort = document.getElementById("sort"), filter = document.getElementById("filter");
    var out = [];
    sort.value = "year"; sort.dispatchEvent(new Event("change")); out.push(titles());
    document.getElementById("descending").click(); out.push(titles());
    filter.value = "CAF"; filter.dispatchEvent(new Event("input")); out.push(titles());
    out.push(document.getElementById("shown").textContent);
    document.title = "result:" + out.join("|");
  }
  if (document.body.getAttribute("data-ready") === "1") return work();
  new MutationObserver(function (changes, observer) {
    if (document.body.getAttribute("data-ready") !== "1") return;
    observer.disconnect();
    work();
  }).observe(document.body, { attributes: true });
});
</script>
)");
  // Saved beside index.html, so that its relative links find the same scripts and list.
  write_bytes(target + "/harness.html", harness);

  // Served, the browser runs until the page's timers are done (the list is read after the
  // page's load).
  const QStringList served_wait = {QStringLiteral("--virtual-time-budget=30000")};
  // Serves the target folder itself, so files added or removed there later are seen by this way of
  // opening too.
  local_web_server server(target, folder->path() / "server.log");
  // One way of opening the page: the addresses of the page and its copy, extra browser arguments,
  // and the value data-read must have, "script" from a folder and "stream" when served.
  struct opened {
    const char* name;
    QString page, harness;
    QStringList wait;
    const char* read;
  } const ways[] = {
      {"file", QUrl::fromLocalFile(QString::fromStdString(target + "/index.html")).toString(),
       QUrl::fromLocalFile(QString::fromStdString(target + "/harness.html")).toString(), {}, "script"},
      {"served", QString::fromStdString(server.url("index.html")), QString::fromStdString(server.url("harness.html")),
       served_wait, "stream"},
  };
  for (const opened& way : ways) {
    SCOPED_TRACE(way.name);
    QByteArray dom, log;
    run(way.page, QStringList(way.wait) << QStringLiteral("--dump-dom"), dom, log);
    // The browser logs a script error that nothing caught with the word "Uncaught".
    EXPECT_FALSE(log.contains("Uncaught")) << log.toStdString();
    EXPECT_TRUE(dom.contains("data-ready=\"1\"")) << dom.left(2000).toStdString();
    EXPECT_TRUE(dom.contains(QByteArray("data-read=\"") + way.read + "\"")) << dom.left(2000).toStdString();
    // every title is there, as text: the markup in titles came out escaped
    const QString page = QString::fromUtf8(dom);
    for (const std::string& t : titles) {
      QString escaped = platform::from_cp1252(t).toHtmlEscaped();
      escaped.replace(QStringLiteral("&quot;"), QStringLiteral("'"));  // list.js folds double quotes
      EXPECT_TRUE(page.contains(QStringLiteral("<h2 class=\"title\">") + escaped + QStringLiteral("</h2>"))) << t;
    }
    // The browser writes attributes back in double quotes, so this is how the image title would
    // look had it become a real element.
    EXPECT_FALSE(page.contains(QStringLiteral("<img src=\"x\"")));
    EXPECT_FALSE(page.contains(QStringLiteral("<b>bold</b>")));
    EXPECT_TRUE(page.contains(QStringLiteral("6 of 6 series shown")));
    EXPECT_FALSE(page.contains(QStringLiteral("Reading the list")));
    EXPECT_FALSE(page.contains(QStringLiteral("still reading")));
    // the dub number 0 is shown as the first language's name
    const QString first_language = controls_of(form()).display_single1->dubs->item(0)->text();
    EXPECT_TRUE(page.contains(QStringLiteral("<span class=\"tag\">") + first_language + QStringLiteral("</span>")));

    QByteArray harness_dom, harness_log;
    // Ascending years give P<<QC<, descending the reverse, <CQ<<P, and the filter leaves only C, 1
    // of 6.
    run(way.harness, QStringList(way.wait) << QStringLiteral("--dump-dom"), harness_dom, harness_log);
    // years 2000 to 2005 follow the order of `titles` (first letters; the title text's "<"
    // comes out escaped); the filter is case-blind
    EXPECT_TRUE(harness_dom.contains("<title>result:P&lt;&lt;QC&lt;|&lt;CQ&lt;&lt;P|C|1 of 6 series shown</title>"))
        << harness_dom.left(600).toStdString();

    // Each way gets a file name of its own, so the second picture does not replace the first.
    const QString shot =
        QString::fromStdString(shots + (way.read == std::string("stream") ? "/published_page_served.png" : "/published_page.png"));
    QByteArray ignored_out, ignored_err;
    run(way.page, QStringList(way.wait) << QStringLiteral("--screenshot=") + shot << QStringLiteral("--hide-scrollbars"),
        ignored_out, ignored_err);
    // file_size throws if no picture was written, and the lower limit catches one with next to
    // nothing in it.
    EXPECT_GT(fs::file_size(shot.toStdString()), 10000u);
  }

  // without its list the page says so, in place of the note shown while the list is read
  fs::remove(target + "/list.js");
  // Both ways are tried again, because they read the list differently and so notice its absence
  // differently.
  for (const opened& way : ways) {
    SCOPED_TRACE(way.name);
    QByteArray bare_dom, bare_log;
    run(way.page, QStringList(way.wait) << QStringLiteral("--dump-dom"), bare_dom, bare_log);
    EXPECT_FALSE(bare_log.contains("Uncaught")) << bare_log.toStdString();
    EXPECT_TRUE(bare_dom.contains("The list file list.js is missing.")) << bare_dom.toStdString();
    EXPECT_FALSE(bare_dom.contains("Reading the list")) << bare_dom.toStdString();
  }
}

}  // namespace
