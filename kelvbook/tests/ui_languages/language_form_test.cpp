// Language files on the real forms: every control a key names, switching languages, the
// lists and dialog titles a language file supplies, and installing language packages.
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <fstream>
#include <set>
#include <utility>

#include "kelvbook/settings/language_package.h"
#include "kelvbook/tests/ui_main_form/form_fixture.h"
#include "kelvbook/ui/editor/single_display.h"
#include "kelvbook/ui/languages/language_targets.h"
#include "kelvbook/ui/lending/frame1.h"

using namespace kelvbook;
using namespace kelvbook::testing;

namespace {

// Encodes one line on its own and ends it with CR LF. A package is a sequence of such lines, not
// one base64 block over the whole text.
std::string base64_line(const std::string& text) {
  return QByteArray::fromStdString(text).toBase64().toStdString() + "\r\n";
}

// The header line and then each line of `lines`, all base64-encoded.
std::string package(const std::vector<std::string>& lines,
                    const std::string& header = "Ostrig language file for Kelvara.") {
  // The header goes through the same encoding as the text. Tests pass their own header to build
  // packages that must be refused.
  std::string out = base64_line(header);
  for (const auto& l : lines) out += base64_line(l);
  return out;
}

// Needs TEST_SOURCE_DIR in the environment, with no fallback as for the build folder elsewhere;
// the data folder lies two levels above it.
std::string data_file(const std::string& name) {
  return std::string(std::getenv("TEST_SOURCE_DIR")) + "/../../data/" + name;
}

}  // namespace

class LanguageForm : public form_test {
 protected:
  // Uses the same file name each time, so a second call overwrites the first file and loads the
  // new text into a form that still carries the effects of the earlier load.
  void load_text(const std::string& text) {
    write_bytes(root + "langs/test.xml", text);
    form().load_language("test.xml");
  }

  void save_shot(const char* name) { save_screenshot(&form(), name); }

  // Adds a package through the options dialog's Add language, as a user picks it.
  void add_package(const std::string& file_name, const std::string& bytes) {
    // The path has to be queued before the click, because the click handler asks for a file and
    // takes its answer from the queue. The options dialog must already have been set up by the
    // test, as the callers do with Languages1Click().
    std::filesystem::create_directories(root + "packages");
    std::string path = root + "packages/" + file_name;
    write_bytes(path, bytes);
    platform::file_dialog_queue::push(QString::fromStdString(path));
    controls_of(form()).display_options->add_language->click();
  }
};

// Every language file that ships: its title and the names of the lending tabs (" Lent series "
// lists the lent series, " All series " every series).
struct shipped_language {
  const char* file;
  const char* title;
  const char* lent_tab;
  const char* all_tab;
};
const shipped_language shipped_languages[] = {
    {"english.xml", "English", " Lent series ", " All series "},
    {"german.xml", "Deutsch", " Verliehene Serien ", " Alle Serien "},
};

// Comparing the two sets catches both directions: a language file added to the data folder without
// a row in the table, and a row whose file is gone.
TEST_F(LanguageForm, EveryShippedLanguageIsKnownHere) {
  std::set<std::string> files, known;
  for (const auto& e : std::filesystem::directory_iterator(data_file("langs"))) files.insert(e.path().filename());
  for (const auto& l : shipped_languages) known.insert(l.file);
  EXPECT_EQ(files, known);
}

TEST_F(LanguageForm, LendingTabsAreNamedAfterTheirLists) {
  TForm1& f = start();
  for (const shipped_language& l : shipped_languages) {
    SCOPED_TRACE(l.file);
    // copy_file without options throws when the target exists, so the langs folder must not hold
    // these files yet.
    std::filesystem::copy_file(data_file("langs/") + l.file, root + "langs/" + l.file);
    f.load_language(l.file);
    Tlending* page = controls_of(f).lending1;
    // The tab is found through its sheet and not by a fixed position, so the test ties the caption
    // to the list on that sheet even if the tabs change places. The blanks around the names are
    // part of the expected text.
    EXPECT_EQ(page->pages->tabText(page->pages->indexOf(page->TabSheet1)), QString::fromLatin1(l.lent_tab));
    EXPECT_EQ(page->pages->tabText(page->pages->indexOf(page->TabSheet2)), QString::fromLatin1(l.all_tab));
  }
}

TEST_F(LanguageForm, APackagedShippedLanguageRegistersItsTitleOnly) {
  install_english();
  TForm1& f = start();
  f.Languages1Click();
  for (const shipped_language& l : shipped_languages) {
    SCOPED_TRACE(l.file);
    std::vector<std::string> lines;
    std::string text = read_bytes(data_file("langs/") + l.file);
    // Splits at \n and drops a \r before it: "a\r\nb" gives "a" at 0, then continues at 3 and
    // gives "b", although no line end follows it. Blank lines are kept as empty strings, and a
    // line end at the very end adds no extra line.
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(at, end - at);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      at = end + 1;
    }
    // english.xml becomes packed_english.xml, and cutting the four characters of ".xml" gives the
    // package name packed_english.lang. The prefix matters because a package that would replace
    // the file of an installed language is refused.
    const std::string name = std::string("packed_") + l.file;
    const std::size_t before = f.settings().languages().size();
    add_package(name.substr(0, name.size() - 4) + ".lang", package(lines));
    EXPECT_TRUE(boxes().empty());
    // Counted afresh for each language, since the entry of the previous pass stays in the list.
    // The new one comes last, with the title from the language file and not selected.
    ASSERT_EQ(f.settings().languages().size(), before + 1);
    EXPECT_EQ(f.settings().languages().back(), (language{l.title, name, 0}));
  }
}

TEST_F(LanguageForm, EveryNamedControlShowsTheShippedEnglishCaption) {
  install_english();
  TForm1& f = start();
  // in the frames that are still being filled in (conversion, lending, layout options) only
  // the controls that are there are checked
  const std::set<std::string> partial = {"frame_conversion1", "lending1", "layoutOptionsFrame"};
  // Counts the controls really looked at, because skipped ones leave no trace in the result.
  int checked = 0;
  for (const language_target& t : language_targets()) {
    for (const char* control : t.controls) {
      std::string c = control;
      // Control names are a scope and a name, so "display_single1/Label3" gives "display_single1".
      // Without a slash find() returns npos and the whole name is the scope. A control that cannot
      // be found is passed over just for the scopes in `partial`; in another scope it ends the
      // test.
      std::string scope = c.substr(0, c.find('/'));
      QObject* o = language_control(f.language_scopes(), control);
      if (!o && partial.count(scope)) continue;
      ASSERT_NE(o, nullptr) << control << " (" << t.section << "." << t.key << ")";
      EXPECT_FALSE(language_target_text(o, t.kind).trimmed().isEmpty())
          << control << " has no text after " << t.section << "." << t.key;
      ++checked;
    }
  }
  // A floor against a hollow pass: if the target table shrank or the partial scopes swallowed too
  // much, the loop above could succeed with hardly a check.
  EXPECT_GT(checked, 150);
  // the shipped file fills every translated text
  for (int slot = 1; slot <= 77; ++slot) EXPECT_FALSE(f.settings().texts()[slot].empty()) << "slot " << slot;
  // The counts and the positions below belong together. Lists store a position and not a name, so
  // an entry inserted or moved in the language file would change the meaning of stored data even
  // with the same total.
  EXPECT_EQ(controls_of(f).display_single1->genres->count(), 29);
  EXPECT_EQ(controls_of(f).display_single1->dubs->count(), 36);
  // the positions imported and converted lists store for their languages and genres
  const std::pair<int, const char*> languages[] = {{2, "Catalan"},   {8, "English"},     {11, "French"},
                                                   {12, "Galician"}, {13, "German"},     {18, "Italian"},
                                                   {19, "Japanese"}, {25, "Portuguese"}, {31, "Spanish"}};
  for (auto [at, name] : languages)
    EXPECT_EQ(controls_of(f).display_single1->dubs->item(at)->text(), QLatin1String(name)) << at;
  const std::pair<int, const char*> genres[] = {
      {0, "Action"},  {1, "Adventure"}, {2, "Animation"}, {4, "Comedy"},  {10, "Romance"}, {11, "Science Fiction"},
      {12, "Sports"}, {19, "Hentai"},   {22, "Mecha"},    {27, "Shoujo"}, {28, "Shounen"}};
  for (auto [at, name] : genres)
    EXPECT_EQ(controls_of(f).display_single1->genres->item(at)->text(), QLatin1String(name)) << at;
  // Two line breaks, so the note has three lines.
  EXPECT_EQ(controls_of(f).display_options->Memo1->toPlainText().count(QLatin1Char('\n')), 2);
  // the options' note, longer than its box, opens on its first line
  QPlainTextEdit* note = controls_of(f).display_options->Memo1;
  // The dialog has to be on screen before the scroll bar is examined, since its range comes from
  // the laid-out size of the note.
  controls_of(f).display_options->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(controls_of(f).display_options));
  // a click on the note's tab
  auto* tabs = controls_of(f).display_options->findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  // Looks for the page that contains the note, so the test does not depend on the order of the
  // tabs. The value stays at -1 when no page holds it, and the check after the loop stops the test
  // before that is used as an index.
  int page = -1;
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->widget(i)->isAncestorOf(note)) page = i;
  ASSERT_GE(page, 0);
  QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(page).center());
  QApplication::processEvents();
  ASSERT_TRUE(note->isVisible());
  // Proves that the note really overflows its box. With nothing to scroll, the value would be 0
  // whatever the form did, and the next check would mean nothing.
  ASSERT_GT(note->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(note->verticalScrollBar()->value(), 0);
  controls_of(f).display_options->hide();
}

TEST_F(LanguageForm, SelectingTheSecondLanguageChangesTheVisibleCaptions) {
  install_english();
  series_list list;
  list.push_back(series("Blue Harbour", 10, 12));
  list.push_back(series("Ember Road", 3, 26));
  TForm1& f = start({QString::fromStdString(make_list("collection.ostrig", list))});
  EXPECT_EQ(controls_of(f).File1->title(), QStringLiteral("File"));
  save_shot("main_window_english.png");

  // Looks the control up and reads its text at the time of the call, so the same lambda returns
  // "of" before the switch and "von" after it.
  auto of_label = [&f] {
    return language_target_text(language_control(f.language_scopes(), "display_single1/Label3"),
                                language_target_kind::caption);
  };
  EXPECT_EQ(of_label(), QStringLiteral("of"));

  // the shipped languages.xml lists German beside English
  f.Languages1Click();
  Tdisplay_options& o = *controls_of(f).display_options;
  ASSERT_EQ(o.language_list->rowCount(), 2);
  ASSERT_EQ(f.settings().languages()[1], (language{"Deutsch", "german.xml", 0}));
  // Selecting the row just marks the language; the button after it carries out the switch. Row 1
  // is the second entry, the same index as in settings().languages().
  o.language_list->selectRow(1);
  QTest::mouseClick(o.JvXPButton9, Qt::LeftButton);
  // The flag moves from one entry to the other, so two languages are not left selected together.
  EXPECT_EQ(f.settings().languages()[0].selected, 0);
  EXPECT_EQ(f.settings().languages()[1].selected, 1);
  EXPECT_EQ(of_label(), QStringLiteral("von"));
  EXPECT_EQ(controls_of(f).File1->title(), QStringLiteral("Datei"));
  EXPECT_EQ(button(1)->toolTip(), QStringLiteral("Neu"));
  EXPECT_EQ(o.windowTitle(), QStringLiteral("Optionen ..."));
  EXPECT_EQ(f.status_text(2), QStringLiteral("   Die Sprache wurde gewechselt."));
  EXPECT_EQ(controls_of(f).display_single1->genres->item(4)->text(), QStringLiteral("Komödie"));
  EXPECT_EQ(o.language_list->horizontalHeaderItem(1)->text(), QStringLiteral("Sprache"));
  // the titles of the message boxes, the editor's heading and the options' note too
  EXPECT_EQ(platform::box_title(platform::box_kind::warning), QStringLiteral("Warnung"));
  EXPECT_EQ(platform::box_title(platform::box_kind::error), QStringLiteral("Fehler"));
  EXPECT_EQ(platform::box_title(platform::box_kind::question), QStringLiteral("Best\u00E4tigen"));
  EXPECT_EQ(platform::box_title(platform::box_kind::information), QStringLiteral("Hinweis"));
  {
    // a question as the user sees it: both buttons in German
    platform::box_queue::enable(false);
    QStringList captions;
    // Has to be queued before ask_ok_no(), which does not return until the box is answered. The
    // timer fires inside the box's own event loop, collects the visible captions, saves the
    // picture and clicks No, which ends that loop. The ampersand is removed because it marks the
    // shortcut letter and is not part of the caption.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      for (QAbstractButton* b : box->buttons())
        if (b->isVisible()) captions << b->text().remove(QLatin1Char('&'));
      save_screenshot(box, "question_german.png");
      box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(platform::ask_ok_no(&f, f.settings().texts()[26]), platform::box_answer::no);
    platform::box_queue::enable(true);
    // The order of buttons in a message box depends on the platform style, so the captions are
    // sorted before they are compared.
    captions.sort();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Nein"), QStringLiteral("OK")}));
  }
  EXPECT_EQ(controls_of(f).display_single1->findChild<QLabel*>(QStringLiteral("heading"))->text(),
            QStringLiteral("Angaben zur Serie"));
  EXPECT_TRUE(o.JvLabel11->text().startsWith(QStringLiteral("Weitere Sprachen")));
  o.cancel_buttons[1]->click();
  save_shot("main_window_german.png");
}

TEST_F(LanguageForm, ListsTitlesAndDialogTexts) {
  TForm1& f = start();
  // Repeats some keys on purpose and uses "add" in two sections. What happens to a repeated key
  // depends on the section: languages and tip messages gather into lists, while head1 and the tip
  // title keep the last value.
  load_text(
      "<lang>\n<languages>\n<lang>One</lang>\n<lang>Two</lang>\n<lang>Three</lang>\n</languages>\n"
      "<list>\n<head1>first</head1>\n<head1>second</head1>\n</list>\n"
      "<tips>\n<title>T1</title>\n<title>T2</title>\n<message>a</message>\n<message>b</message>\n</tips>\n"
      "<speedbar>\n<add>Bar add</add>\n</speedbar>\n<single>\n<add>Editor add</add>\n</single>\n"
      "<dialogs>\n<save>Store</save>\n<image>Pick</image>\n</dialogs>\n</lang>\n");
  for (QListWidget* l : {controls_of(f).display_single1->dubs, controls_of(f).display_single1->subs}) {
    ASSERT_EQ(l->count(), 3);
    EXPECT_EQ(l->item(2)->text(), QStringLiteral("Three"));
  }
  EXPECT_EQ(controls_of(f).display_single1->genres->count(), 29);  // no genres section: the built-in list stays
  EXPECT_EQ(controls_of(f).display_list1->JvgWizardHeader1->caption_lines, QStringList{QStringLiteral("second")});
  EXPECT_EQ(f.tip_of_day().title, QStringLiteral("T2"));
  EXPECT_EQ(f.tip_of_day().tips, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
  // The two "add" texts reach different controls, so a key counts together with its section and
  // not by its name alone.
  EXPECT_EQ(button(4)->toolTip(), QStringLiteral("Bar add"));
  EXPECT_EQ(controls_of(f).display_single1->add_series->text(), QStringLiteral("Editor add"));
  // The title is the text of the key with a fixed ending, " Kelvara" here and " xml" below. A
  // missing key leaves the ending alone, with its leading blank.
  EXPECT_EQ(controls_of(f).OpenDialog1_title, QStringLiteral(" Kelvara"));  // no "open" key
  EXPECT_EQ(controls_of(f).SaveDialog3_title, QStringLiteral("Store xml"));
  EXPECT_EQ(controls_of(f).display_single1->picture_dialog_title, QStringLiteral("Pick"));

  // This text has no opening <lang> line, and its section is read all the same. It also lacks a
  // "save" key, so SaveDialog2_title falls back to the bare ending and does not keep "Store" from
  // the first file.
  load_text("<dialogs>\n<open>Load</open>\n</dialogs>\n</lang>\n");
  EXPECT_EQ(controls_of(f).OpenDialog1_title, QStringLiteral("Load Kelvara"));
  EXPECT_EQ(controls_of(f).package_open_title, QStringLiteral("Load"));
  EXPECT_EQ(controls_of(f).SaveDialog2_title, QStringLiteral(" Kelvara"));

  // a huge genres section, an over-long line and a file cut off inside a section
  std::string many = "<genres>\n";
  // Ten thousand entries show that the genre list takes its length from the file and is not held
  // to the 29 built-in ones.
  for (int i = 0; i < 10000; ++i) many += "<genre>g" + std::to_string(i) + "</genre>\n";
  many += "</genres>\n<warnings>\n<w2>" + std::string(20000, 'x') + "</w2>\n<w5>after</w5>\n<w4>cut";
  load_text(many);
  EXPECT_EQ(controls_of(f).display_single1->genres->count(), 10000);
  // The w5 text lands in slot 30. It stands between the 20000-character w2 line and the w4 line
  // that breaks off without a closing tag, so it shows that neither of them stops the reading.
  EXPECT_EQ(f.settings().texts()[30], "after");  // the lines after an over-long one are still read
}

TEST_F(LanguageForm, InstallingPackages) {
  install_english();
  TForm1& f = start();
  f.Languages1Click();
  Tdisplay_options& o = *controls_of(f).display_options;
  auto add = [&](const std::string& file_name, const std::string& bytes) { add_package(file_name, bytes); };
  // Taken before the first installation. The comparison at the end of the refused cases needs it
  // to show that a successful package does change languages.xml; otherwise "unchanged after a
  // refusal" could hold for a file that is never written.
  const std::string languages_before = read_bytes(root + "src/languages.xml");

  add("spanish.lang", package({"<lang>", "\t<language>Espanol</language>", "\t<menubar>", "\t\t<file>Archivo</file>",
                               "\t</menubar>", "</lang>"}));
  EXPECT_TRUE(boxes().empty());
  // The installed file is the decoded lines without the header, each ended with CR LF, tabs kept.
  // Its name is that of the package with .xml in place of .lang.
  EXPECT_EQ(read_bytes(root + "langs/spanish.xml"),
            "<lang>\r\n\t<language>Espanol</language>\r\n\t<menubar>\r\n\t\t<file>Archivo</file>\r\n\t</menubar>\r\n"
            "</lang>\r\n");
  ASSERT_EQ(f.settings().languages().size(), 3u);
  // The title comes from the "language" line inside the package and the file name from the
  // package's own name.
  EXPECT_EQ(f.settings().languages()[2], (language{"Espanol", "spanish.xml", 0}));
  EXPECT_EQ(o.language_list->rowCount(), 3);
  EXPECT_NE(read_bytes(root + "src/languages.xml").find("<lang:file>spanish.xml</lang:file>"), std::string::npos);
  EXPECT_EQ(controls_of(f).File1->title(), QStringLiteral("File"));  // installed, not in use

  // refused: each shows a warning and writes nothing
  const std::string languages_after = read_bytes(root + "src/languages.xml");
  struct refused_case {
    const char* file_name;
    std::string bytes;
  };
  // The first two show that the header must match as a whole: one blank too many is refused, and
  // so is a mere beginning of it. In the last name the backslashes are ordinary characters to a
  // POSIX file system, so it is a single file in the packages folder until the installer derives a
  // target name from it.
  const refused_case refused[] = {
      {"wrong.lang", package({"<lang>", "<language>W</language>"}, "Ostrig language file for Kelvara. ")},
      {"short.lang", package({"<language>W</language>"}, "Ostrig language file")},
      {"garbage.lang", "!!!not base64!!!\r\n"},
      {"empty.lang", ""},
      {"english.lang", package({"<language>Other English</language>"})},  // an installed language's file
      {"sub\\..\\..\\evil.lang", package({"<language>Evil</language>"})},
  };
  for (const auto& c : refused) {
    add(c.file_name, c.bytes);
    auto shown = boxes();
    // Exactly one box per case, so the loop would notice a refusal that passes silently as well as
    // one that warns twice.
    ASSERT_EQ(shown.size(), 1u) << c.file_name;
    EXPECT_EQ(shown[0].kind, platform::box_kind::warning) << c.file_name;
  }
  EXPECT_EQ(boxes().size(), 0u);
  EXPECT_EQ(f.settings().languages().size(), 3u);
  EXPECT_EQ(read_bytes(root + "src/languages.xml"), languages_after);
  // The package named english.lang would have been written to this file, so its bytes are compared
  // with the shipped ones.
  EXPECT_EQ(read_bytes(root + "langs/english.xml"), read_bytes(data_file("langs/english.xml")));
  for (const char* n : {"wrong.xml", "short.xml", "garbage.xml", "empty.xml"})
    EXPECT_FALSE(std::filesystem::exists(root + "langs/" + n)) << n;
  // This is where the backslash name would end up if its parts were followed as folders: from
  // langs/sub two steps up lead to the root.
  EXPECT_FALSE(std::filesystem::exists(root + "evil.xml"));
  EXPECT_NE(languages_before, languages_after);

  // a package past the size limit is refused before it is read, and says so
  write_bytes(root + "packages/huge.lang", package({"<language>Huge</language>"}));
  // Growing the file pads the small valid package with zero bytes to one byte above the limit, so
  // its size is the reason for the refusal and no large text has to be built in memory.
  std::filesystem::resize_file(root + "packages/huge.lang", language_package_byte_limit + 1);
  platform::file_dialog_queue::push(QString::fromStdString(root + "packages/huge.lang"));
  o.add_language->click();
  auto shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].text.find("is larger than 24 MiB"), std::string::npos) << shown[0].text;
  EXPECT_FALSE(std::filesystem::exists(root + "langs/huge.xml"));
  EXPECT_EQ(f.settings().languages().size(), 3u);

  // without a "language" line the file is written and nothing is registered
  add("untitled.lang", package({"<lang>", "</lang>"}));
  EXPECT_TRUE(boxes().empty());
  // A missing title is not an error: no box appears and the file stays in langs, but the list
  // keeps its three entries, so the language cannot be picked there.
  EXPECT_TRUE(std::filesystem::exists(root + "langs/untitled.xml"));
  EXPECT_EQ(f.settings().languages().size(), 3u);
}
