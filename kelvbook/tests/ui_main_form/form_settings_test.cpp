// The settings files as the main window reads them at its first show and writes them at
// the end of the program.
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <fstream>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "kelvbook/tests/ui_main_form/form_fixture.h"
#include "kelvbook/ui/intake/add_files.h"
#include "kelvbook/ui/main_form/other_forms.h"
#include "kelvbook/ui/main_form/window_place.h"
#include "kelvbook/ui/options/colour_choice.h"
#include "kelvbook/ui/widgets/gauge.h"

using namespace kelvbook;
using namespace kelvbook::testing;

// Starts the real main form in a temporary program folder whose settings files each test prepares,
// then looks at the values, the controls and the files left behind. The order matters: files are
// put in place before start(), since the first show reads them, and written files are compared
// after end_program(), since closing writes them. Further tests cover files that are damaged or
// cannot be written, and runs that follow one another in the same folder. The last test needs no
// form and checks the placing of a window on given screen rectangles.
class FormSettings : public form_test {
 protected:
  void put(const char* name, const std::string& lines) { write_bytes(root + "src/" + name, lines); }
  std::string got(const char* name) { return read_bytes(root + "src/" + name); }
  // Closes the form and tells whether program_ends was emitted during the close. A close that does
  // not end the program gives false, so callers assert the result before they look at written
  // files.
  bool end_program() {
    bool ended = false;
    QObject::connect(&form(), &TForm1::program_ends, [&] { ended = true; });
    form().close();
    return ended;
  }
};

TEST_F(FormSettings, WithoutSettingsTheFormsStartWithTheirDefaults) {
  TForm1& f = start();
  Tdisplay_options* o = controls_of(f).display_options;
  for (QCheckBox* b : {o->minimize, o->lendingWarn, o->updateCheck, o->localCopies, o->techInfo, o->crc32, o->sha1,
                       o->md5, o->winBlue, o->oldStyle})
    EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
  EXPECT_TRUE(o->winGreen->isChecked());
  EXPECT_FALSE(f.show_tips() || f.update_check_enabled());
  EXPECT_TRUE(f.settings().users().empty() && f.settings().languages().empty() && f.settings().layouts().empty() &&
              f.settings().banners().empty() && f.settings().recent_files().empty());
  EXPECT_EQ(o->user_list->rowCount(), 1);  // one empty row under the header
  // Text slots are counted from 1 to 77, and without a language each is an empty string, not a
  // missing entry.
  for (int i = 1; i <= 77; ++i) EXPECT_EQ(f.settings().texts()[i], "");
  // The menu keeps a caption of its own although the text slots are empty.
  EXPECT_EQ(action("New1")->text(), QStringLiteral("New"));
  EXPECT_EQ(f.size(), QSize(870, 546));
  EXPECT_EQ(controls_of(f).display_list1->column_width(2), 33);
  // The recent-file entries are named N11, N21 up to N51: the place in the list followed by a
  // fixed 1.
  for (int k = 1; k <= 5; ++k) EXPECT_FALSE(action(("N" + std::to_string(k) + "1").c_str())->isVisible());
  EXPECT_EQ(f.status_text(2), QString());  // slot 42, empty without a language
}

TEST_F(FormSettings, EveryFileIsReadIntoItsControlsAndWrittenBackByteForByte) {
  // The colours are signed decimal numbers with red in the lowest byte: 255 becomes QColor(255, 0,
  // 0) further down. The negative one has to come back negative, or the written file would differ.
  const std::string options =
      "<options>\r\n\t<tip>true</tip>\r\n\t<toTray>false</toTray>\r\n\t<lendingWarn>true</lendingWarn>\r\n"
      "\t<updateCheck>false</updateCheck>\r\n\t<keepLocal>true</keepLocal>\r\n\t<techInfo>true</techInfo>\r\n"
      "\t<crc32>true</crc32>\r\n\t<sha1>false</sha1>\r\n\t<md5>true</md5>\r\n\t<bars>255</bars>\r\n"
      "\t<completeC>32768</completeC>\r\n\t<incompleteC>255</incompleteC>\r\n"
      "\t<ongoingC>-16777201</ongoingC>\r\n</options>\r\n";
  std::string grid = "<drawGrid>\r\n";
  // Fourteen columns get distinct widths, 41 for col1 up to 55 for col15, so a mix-up between
  // columns would show. Only col4 gets -1, the width of a hidden column.
  for (int k = 1; k <= 15; ++k)
    grid += "\t<col" + std::to_string(k) + ">" + (k == 4 ? "-1" : std::to_string(40 + k)) + "</col" +
            std::to_string(k) + ">\r\n";
  grid += "</drawGrid>\r\n";
  // The first user has no email and the second no nick. The comparison at the end therefore also
  // shows that absent fields are not written out as empty ones.
  const std::string users =
      "<users>\r\n\t<user>\r\n\t\t<user:nick>me</user:nick>\r\n\t\t<user:default>1</user:default>\r\n"
      "\t</user>\r\n\t<user>\r\n\t\t<user:email>x@y.z</user:email>\r\n\t\t<user:default>0</user:default>\r\n"
      "\t</user>\r\n</users>\r\n";
  // The file none.xml does not exist in the langs folder. As the language is not selected this
  // must raise no message, which the empty box list at the end confirms.
  const std::string languages =
      "<languages>\r\n\t<lang>\r\n\t\t<lang:title>Other</lang:title>\r\n\t\t<lang:file>none.xml</lang:file>\r\n"
      "\t\t<lang:selected>0</lang:selected>\r\n\t</lang>\r\n</languages>\r\n";
  const std::string layouts =
      "<layouts>\r\n\t<layout>\r\n\t\t<layout:name>n</layout:name>\r\n\t\t<layout:title>t</layout:title>\r\n"
      "\t\t<layout:designer>d</layout:designer>\r\n\t\t<layout:banner>b.png</layout:banner>\r\n"
      "\t\t<layout:selected>0</layout:selected>\r\n\t\t<layout:flags>1</layout:flags>\r\n"
      "\t\t<layout:options>\r\n\t\t</layout:options>\r\n\t\t<layout:files>\r\n\t\t\t\t<file>i.html</file>\r\n"
      "\t\t</layout:files>\r\n\t</layout>\r\n</layouts>\r\n";
  std::string recent = "<recent>\r\n";
  // Seven entries, two more than the menu's five places, to show that the surplus survives a run
  // that opens no list.
  for (int i = 1; i <= 7; ++i) recent += "<file>/lists/" + std::to_string(i) + ".ostrig</file>\r\n";
  recent += "</recent>\r\n";
  put("options.xml", options);
  put("drawGrid.xml", grid);
  put("userInfo.xml", users);
  put("languages.xml", languages);
  put("layouts.xml", layouts);
  put("banners.xml", "<banners>\r\n\t<banner>b.png</banner>\r\n</banners>\r\n");
  put("recent.xml", recent);
  TForm1& f = start();
  Tdisplay_options* o = controls_of(f).display_options;
  // the tip of the day is due, or was already shown at the first activation
  EXPECT_TRUE(f.show_tips() || tip_windows == 1);
  EXPECT_TRUE(f.settings().options().tip);
  EXPECT_TRUE(o->lendingWarn->isChecked() && o->localCopies->isChecked() && o->techInfo->isChecked() &&
              o->md5->isChecked());
  // The checksum options are also reflected in the window for adding files: crc32 is true and sha1
  // false in the file, so one box is checked and the other is not.
  EXPECT_TRUE(controls_of(f).adding_files1->crccheck->isChecked());
  EXPECT_FALSE(controls_of(f).adding_files1->sha1check->isChecked());
  // old-style bars: gauges in the colour, bars hidden
  EXPECT_TRUE(o->oldStyle->isChecked());
  EXPECT_FALSE(o->winGreen->isChecked());
  EXPECT_TRUE(o->oldStyleColor->isEnabled());
  EXPECT_EQ(o->oldStyleColor->value(), 255);
  EXPECT_FALSE(controls_of(f).adding_files1->checksum_gauge->isHidden());
  EXPECT_TRUE(controls_of(f).adding_files1->checksum_bar->isHidden());
  EXPECT_EQ(controls_of(f).adding_files1->file_gauge->fore_color(), QColor(255, 0, 0));
  EXPECT_EQ(f.settings().series_colours(), (std::array<int, 3>{32768, 255, -16777201}));
  // The file counts columns from 1 and the view from 0, so col4 is column 3 here and col1, with
  // its 41, is column 0.
  EXPECT_EQ(controls_of(f).display_list1->column_width(3), -1);
  EXPECT_EQ(controls_of(f).display_list1->column_width(0), 41);
  EXPECT_FALSE(o->column_boxes[3]->isChecked());
  EXPECT_TRUE(o->column_boxes[0]->isChecked());
  EXPECT_EQ(o->user_list->rowCount(), 2);
  EXPECT_EQ(o->language_list->rowCount(), 1);
  EXPECT_EQ(f.settings().layouts().size(), 1u);
  EXPECT_EQ(f.settings().banners(), std::vector<std::string>{"b.png"});
  EXPECT_EQ(f.settings().recent_files().size(), 7u);
  EXPECT_TRUE(action("N51")->isVisible());
  EXPECT_EQ(action("N51")->text(), QStringLiteral("&5  /lists/5.ostrig"));

  // The values were only read, so the files written now must equal the ones put in place. A reader
  // that drops a field or a writer that formats it differently fails here.
  ASSERT_TRUE(end_program());
  EXPECT_EQ(got("options.xml"), options);
  EXPECT_EQ(got("drawGrid.xml"), grid);
  EXPECT_EQ(got("userInfo.xml"), users);
  EXPECT_EQ(got("languages.xml"), languages);
  EXPECT_EQ(got("layouts.xml"), layouts);
  EXPECT_EQ(got("recent.xml"), recent);  // all seven: no list was opened
  EXPECT_TRUE(boxes().empty());
}

TEST_F(FormSettings, TheVersionServerComesFromItsFileAndItsPasswordStaysThere) {
  // The values all differ from the built-in ones that the next test expects, so a file that was
  // ignored could not pass.
  const std::string server =
      "<versionServer>\r\n\t<host>10.1.2.3</host>\r\n\t<port>3316</port>\r\n\t<database>versions</database>\r\n"
      "\t<account>reader</account>\r\n\t<password>Pw-4711-secret</password>\r\n"
      "\t<requireVerifiedTls>true</requireVerifiedTls>\r\n</versionServer>\r\n";
  put("versionServer.xml", server);
  ::chmod((root + "src/versionServer.xml").c_str(), 0644);
  TForm1& f = start();
  EXPECT_EQ(f.settings().version_server().host, "10.1.2.3");
  EXPECT_EQ(f.settings().version_server().port, 3316u);
  EXPECT_EQ(f.settings().version_server().database, "versions");
  EXPECT_EQ(f.settings().version_server().account, "reader");
  EXPECT_EQ(f.settings().version_server().password, "Pw-4711-secret");
  EXPECT_TRUE(f.settings().version_server().require_verified_tls);
  // no control of any window shows it
  for (QWidget* w : QApplication::allWidgets()) {
    // Stays empty for widgets that are neither a label nor a line edit, and those pass. For a line
    // edit, text() gives the real content even when the display is masked.
    QString shown;
    if (auto* l = qobject_cast<QLabel*>(w)) shown = l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) shown = e->text();
    // Looks for the beginning of the password only, so a shortened display is caught as well.
    EXPECT_FALSE(shown.contains(QStringLiteral("Pw-4711"))) << w->objectName().toStdString();
  }
  ASSERT_TRUE(end_program());
  EXPECT_EQ(got("versionServer.xml"), server);
  struct stat st {};
  ASSERT_EQ(::stat((root + "src/versionServer.xml").c_str(), &st), 0);
  // The mask leaves the permission bits. The file began as 0644, readable by others, and has to
  // end as 0600, readable and writable by its owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(FormSettings, WithoutAVersionServerFileTheBuiltInServerIsAskedAndTheFileWritten) {
  TForm1& f = start();
  EXPECT_EQ(f.settings().version_server().host, "127.0.0.1");
  EXPECT_EQ(f.settings().version_server().port, 3306u);
  EXPECT_EQ(f.settings().version_server().database, "kelvara");
  EXPECT_EQ(f.settings().version_server().account, "kelvara");
  EXPECT_EQ(f.settings().version_server().password, "");
  ASSERT_TRUE(end_program());
  // An empty password is still written as an element, so the file shows where one can be entered.
  EXPECT_NE(got("versionServer.xml").find("<password></password>"), std::string::npos);
}

// The opened list goes to the front and the result is cut to five: with seven old entries, 1 to 4
// stay and 5 to 7 drop out.
TEST_F(FormSettings, OpeningAListTrimsTheRecentFileToFive) {
  std::string recent = "<recent>\r\n";
  for (int i = 1; i <= 7; ++i) recent += "<file>/lists/" + std::to_string(i) + ".ostrig</file>\r\n";
  put("recent.xml", recent + "</recent>\r\n");
  std::string list = make_list("new.ostrig", {series("A")});
  start({QString::fromStdString(list)});
  platform::box_queue::push(platform::box_answer::ok);
  ASSERT_TRUE(end_program());
  EXPECT_EQ(got("recent.xml"), "<recent>\r\n<file>" + list +
                                   "</file>\r\n<file>/lists/1.ostrig</file>\r\n<file>/lists/2.ostrig</file>\r\n"
                                   "<file>/lists/3.ostrig</file>\r\n<file>/lists/4.ostrig</file>\r\n</recent>\r\n");
}

TEST_F(FormSettings, WindowBoundsRoundTripAlsoWhenMaximised) {
  put("window.xml",
      "<window>\r\n\t<fullscreen>false</fullscreen>\r\n\t<height>600</height>\r\n\t<width>900</width>\r\n"
      "\t<top>30</top>\r\n\t<left>40</left>\r\n\t<fullscreenL>false</fullscreenL>\r\n"
      "\t<heightL>300</heightL>\r\n\t<widthL>500</widthL>\r\n\t<topL>10</topL>\r\n\t<leftL>20</leftL>\r\n"
      "</window>\r\n");
  TForm1& f = start();
  EXPECT_EQ(f.size(), QSize(900, 600));
  EXPECT_EQ(f.geometry().topLeft(), QPoint(40, 30));  // the content's place: the frame is the desktop's
  // The keys ending in L belong to the layout options frame, not to the main window.
  EXPECT_EQ(controls_of(f).layoutOptionsFrame->size(), QSize(500, 300));
  // The size on screen now differs from 900 x 600. The saved file must hold the bounds from before
  // maximising, or the window could not return to them in a later run.
  f.showMaximized();
  ASSERT_TRUE(end_program());
  std::string saved = got("window.xml");
  EXPECT_NE(saved.find("\t<fullscreen>true</fullscreen>\r\n\t<height>600</height>\r\n\t<width>900</width>\r\n"
                       "\t<top>30</top>\r\n\t<left>40</left>\r\n"),
            std::string::npos)
      << saved;
  // start() builds the new forms before it assigns them, so without this the old and the new set
  // would exist at the same time. The reference f is dead from here on.
  forms.reset();
  TForm1& again = start();
  EXPECT_TRUE(again.isMaximized());
  // Asks for the normal geometry because size() would give the maximised one.
  EXPECT_EQ(again.normalGeometry().size(), QSize(900, 600));
}

namespace {
// Each settings file the program writes, whole.
struct whole_file {
  const char* name;
  std::string bytes;
};
// Valid documents, so that what is wrong with a file comes only from the damage done to it. Cut at
// two thirds each loses its closing line: of the 65 bytes of options.xml 43 remain, which keeps
// the tip line whole and ends inside the toTray line.
const whole_file settings_files[] = {
    {"options.xml", "<options>\r\n\t<tip>true</tip>\r\n\t<toTray>true</toTray>\r\n</options>\r\n"},
    {"window.xml", "<window>\r\n\t<height>600</height>\r\n\t<width>900</width>\r\n</window>\r\n"},
    {"drawGrid.xml", "<drawGrid>\r\n\t<col1>50</col1>\r\n\t<col2>60</col2>\r\n</drawGrid>\r\n"},
    {"userInfo.xml",
     "<users>\r\n\t<user>\r\n\t\t<user:nick>me</user:nick>\r\n\t\t<user:default>1</user:default>\r\n\t</user>\r\n"
     "\t<user>\r\n\t\t<user:nick>you</user:nick>\r\n\t\t<user:default>0</user:default>\r\n\t</user>\r\n</users>\r\n"},
    {"languages.xml",
     "<languages>\r\n\t<lang>\r\n\t\t<lang:title>A</lang:title>\r\n\t\t<lang:file>a.xml</lang:file>\r\n"
     "\t\t<lang:selected>0</lang:selected>\r\n\t</lang>\r\n\t<lang>\r\n\t\t<lang:title>B</lang:title>\r\n"
     "\t\t<lang:file>b.xml</lang:file>\r\n\t\t<lang:selected>0</lang:selected>\r\n\t</lang>\r\n</languages>\r\n"},
    {"layouts.xml",
     "<layouts>\r\n\t<layout>\r\n\t\t<layout:name>n</layout:name>\r\n\t\t<layout:title>t</layout:title>\r\n"
     "\t\t<layout:files>\r\n\t\t\t\t<file>i.html</file>\r\n\t\t</layout:files>\r\n\t</layout>\r\n\t<layout>\r\n"
     "\t\t<layout:name>m</layout:name>\r\n\t\t<layout:title>u</layout:title>\r\n\t</layout>\r\n</layouts>\r\n"},
    {"banners.xml", "<banners>\r\n\t<banner>a.png</banner>\r\n\t<banner>b.png</banner>\r\n</banners>\r\n"},
    {"recent.xml", "<recent>\r\n<file>/l/1.ostrig</file>\r\n<file>/l/2.ostrig</file>\r\n</recent>\r\n"},
    {"versionServer.xml",
     "<versionServer>\r\n\t<host>10.0.0.9</host>\r\n\t<port>3307</port>\r\n</versionServer>\r\n"},
};

// Reads at most n bytes, so files over the cap need not be loaded whole. A shorter file gives what
// it has, since gcount() counts the bytes really read, and one that cannot be opened gives an
// empty string.
std::string head(const std::string& path, std::size_t n) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(n, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(n));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}
}  // namespace

TEST_F(FormSettings, AFileThatCannotBeReadIsKeptAsideNamedOnceAndNeverOverwritten) {
  // 16 MiB, or 16777216 bytes; the oversized file is made exactly one byte longer.
  constexpr std::size_t cap = 16u << 20;
  struct damage {
    const char* what;
    const char* reason;  // in the box, after the file's path
    // Puts the damaged file at the path; the second argument is the valid content it may start
    // from.
    std::function<void(const std::string& path, const std::string& whole)> make;
  };
  const damage cases[] = {
      {"over the cap", "is larger than 16 MiB",
       [&](const std::string& path, const std::string& whole) {
         write_bytes(path, whole);
         std::filesystem::resize_file(path, cap + 1);  // sparse: no disk space taken
       }},
      {"cut short", "ends before its closing",
       [](const std::string& path, const std::string& whole) { write_bytes(path, whole.substr(0, whole.size() * 2 / 3)); }},
      {"damaged", "ends before its closing",
       [](const std::string& path, const std::string&) {
         // The length is passed along because the text contains a zero byte, where a plain C
         // string would end. The same bytes go into each of the files, so they mix keys from
         // several of them.
         write_bytes(path, std::string("\xff\xfe<\0options>\n<<toTray>true\n<bars>blue</bars>\n"
                                       "<height>-x</height>\n<col1>1e9</col1>\n<user>\n<lang>\n<layout:options>\n",
                                       110));
       }},
  };
  for (const damage& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, std::string> before;
    for (const whole_file& w : settings_files) {
      c.make(root + "src/" + w.name, w.bytes);
      // Noted after the damage, as this is what must be found again under the name with
      // .unreadable.
      before[w.name] = head(root + "src/" + w.name, 4096);
    }
    TForm1& f = start();
    // Takes the boxes out of the queue, so the later check for an empty queue sees only new ones.
    auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);  // one box for all of them
    EXPECT_EQ(shown[0].kind, platform::box_kind::warning);
    for (const whole_file& w : settings_files) {
      SCOPED_TRACE(w.name);
      const std::string path = root + "src/" + w.name;
      EXPECT_NE(shown[0].text.find(path + " " + c.reason), std::string::npos) << shown[0].text;
      EXPECT_NE(shown[0].text.find(std::string(w.name) + ".unreadable"), std::string::npos) << shown[0].text;
      // The file was moved, not copied: its own name is free until the program writes a new file
      // there.
      EXPECT_FALSE(std::filesystem::exists(path));
    }
    // the window works with the defaults (and what a cut file held whole before its cut)
    f.New1Click();
    EXPECT_TRUE(f.list_open());
    ASSERT_TRUE(end_program());
    for (const whole_file& w : settings_files) {
      SCOPED_TRACE(w.name);
      const std::string aside = root + "src/" + w.name + ".unreadable";
      // Checked after the end of the program, so that writing the new settings is shown not to
      // have touched the file kept aside.
      EXPECT_EQ(head(aside, 4096), before[w.name]);
      // Compared as a string_view, since == on two char pointers would compare addresses.
      if (std::string_view(c.what) == "over the cap") {
        EXPECT_EQ(std::filesystem::file_size(aside), cap + 1);
      }
    }
    // the next run reads the files this one wrote, and has nothing to tell
    forms.reset();
    start();
    EXPECT_TRUE(boxes().empty());
    forms.reset();
    // Both names are cleared for the next kind of damage. An .unreadable file left here would be
    // kept, and the next file could not take that name.
    for (const whole_file& w : settings_files) {
      std::filesystem::remove(root + "src/" + w.name + ".unreadable");
      std::filesystem::remove(root + "src/" + w.name);
    }
  }
}

TEST_F(FormSettings, AnUnreadableFileThatCannotBeMovedAsideIsLeftAsItIs) {
  const std::string cut = "<layouts>\r\n\t<layout>\r\n\t\t<layout:name>n</layout:name>\r\n";
  put("layouts.xml", cut);
  put("layouts.xml.unreadable", "an earlier one");  // kept beside, never replaced
  // With the plain name above, this occupies all twenty names from .unreadable to .unreadable-20,
  // so no free one is found.
  for (int k = 2; k <= 20; ++k) put(("layouts.xml.unreadable-" + std::to_string(k)).c_str(), "taken");
  TForm1& f = start();
  auto shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].text.find(root + "src/layouts.xml ends before its closing </layouts> line"), std::string::npos)
      << shown[0].text;
  EXPECT_NE(shown[0].text.find("left as it is"), std::string::npos) << shown[0].text;
  // neither a change nor the end of the program writes it
  {
    // Gives the owner layouts that differ from the file, so there really is something that could
    // be written.
    auto values = f.settings().layouts();
    values.push_back({});
    settings_of(f).set_layouts(values);
  }
  // An empty result means no error to report: leaving the file alone on purpose does not count as
  // a failed write.
  EXPECT_EQ(f.write_layouts_xml(root + "src/layouts.xml"), "");
  ASSERT_TRUE(end_program());
  EXPECT_EQ(got("layouts.xml"), cut);
  EXPECT_EQ(got("layouts.xml.unreadable"), "an earlier one");
  EXPECT_TRUE(boxes().empty());
  EXPECT_NE(got("options.xml"), "");  // the others are written as ever
}

// Two obstacles are used because a folder without write permission does not stop root, while a
// folder standing where recent.xml should go stops any user.
TEST_F(FormSettings, WritersThatCannotWriteAreReportedOnceAndKeepTheOldFiles) {
  TForm1& f = start();
  // Put there after the start, so the form has not read this text and only the write at the end
  // could replace it.
  put("options.xml", "old options");
  std::filesystem::create_directories(root + "src/recent.xml");  // a folder in the way
  std::filesystem::permissions(root + "src", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // access() still grants writing to root after the permission was removed. The result decides
  // below whether options.xml can be expected to be unchanged.
  bool writable_anyway = ::access((root + "src").c_str(), W_OK) == 0;  // running as root
  if (writable_anyway) std::filesystem::permissions(root + "src", std::filesystem::perms::owner_all);
  // Failed writes do not hold the program back; it ends and reports them.
  EXPECT_TRUE(end_program());
  // Given back before any assertion can leave the test, because the temporary folder cannot be
  // emptied without write permission.
  std::filesystem::permissions(root + "src", std::filesystem::perms::owner_all);
  auto shown_boxes = boxes();
  // One box covers all failed files, also when the whole folder refuses writing.
  ASSERT_EQ(shown_boxes.size(), 1u);
  EXPECT_EQ(shown_boxes[0].kind, platform::box_kind::warning);
  EXPECT_NE(shown_boxes[0].text.find("recent.xml"), std::string::npos);
  if (!writable_anyway) {
    EXPECT_EQ(got("options.xml"), "old options");
  }
  (void)f;
}

// Selected languages are applied in file order on top of each other. Slot 42 goes from A to B,
// while slot 47 keeps the text of a.xml because b.xml does not replace it.
TEST_F(FormSettings, TwoSelectedLanguagesLeaveTheLaterInEffect) {
  write_bytes(root + "langs/a.xml",
              "<bottombar>\r\n<disabled>A</disabled>\r\n<donate>idle A</donate>\r\n</bottombar>\r\n");
  write_bytes(root + "langs/b.xml", "<bottombar>\r\n<disabled>B</disabled>\r\n</bottombar>\r\n</lang>\r\n");
  put("languages.xml",
      "<languages>\r\n\t<lang>\r\n\t\t<lang:title>A</lang:title>\r\n\t\t<lang:file>a.xml</lang:file>\r\n"
      "\t\t<lang:selected>1</lang:selected>\r\n\t</lang>\r\n\t<lang>\r\n\t\t<lang:title>B</lang:title>\r\n"
      "\t\t<lang:file>b.xml</lang:file>\r\n\t\t<lang:selected>1</lang:selected>\r\n\t</lang>\r\n</languages>\r\n");
  TForm1& f = start();
  EXPECT_EQ(f.settings().texts()[42], "B");
  EXPECT_EQ(f.settings().texts()[47], "idle A");  // b.xml has no key for it
  EXPECT_EQ(f.status_text(2), QStringLiteral("B"));
  ASSERT_EQ(f.settings().languages().size(), 2u);
  // Both marks stay as read; the later language wins in the texts without the earlier one being
  // deselected.
  EXPECT_EQ(f.settings().languages()[0].selected, 1);
  EXPECT_EQ(f.settings().languages()[1].selected, 1);
}

TEST_F(FormSettings, UpdateCheckOptionStartsTheOneShotTimer) {
  // The status text expected below comes from the language file; without a language the slots are
  // empty.
  install_english();
  put("options.xml", "<options>\r\n\t<updateCheck>true</updateCheck>\r\n</options>\r\n");
  TForm1& f = start();
  EXPECT_TRUE(f.update_check_enabled());
  EXPECT_TRUE(controls_of(f).display_options->updateCheck->isChecked());
  // Only the armed timer is checked, and the test ends without waiting for it to fire.
  EXPECT_TRUE(controls_of(f).JvTimer2->isActive());
  EXPECT_TRUE(controls_of(f).JvTimer2->isSingleShot());
  EXPECT_EQ(f.status_text(2), QStringLiteral("   Checking for updates..."));
}

TEST(WindowPlace, AWindowOffEveryScreenComesBackOntoThePrimaryOne) {
  // The first screen is the primary one. The second stands to its right and is smaller, so the two
  // differ in both width and height.
  const QRect left(0, 0, 1280, 1000), right(1280, 0, 1024, 768);
  struct row {
    QRect wanted, placed;
  };
  // What counts is how much of the top edge can be reached. At x = -700 a window 800 wide leaves
  // 100 pixels on the screen and stays; at -790 only 10 are left and it is moved. Centring gives
  // (1280 - 800) / 2 = 240 and (1000 - 600) / 2 = 200.
  const row cases[] = {
      {{100, 50, 800, 600}, {100, 50, 800, 600}},       // on the first screen
      {{1400, 100, 800, 600}, {1400, 100, 800, 600}},   // on the second
      {{-700, 20, 800, 600}, {-700, 20, 800, 600}},     // mostly off, but the top edge can be taken
      {{5000, -3000, 800, 600}, {240, 200, 800, 600}},  // off every screen: centred on the primary one
      {{100, -15, 800, 600}, {240, 200, 800, 600}},     // the top edge above the screens
      {{100, 990, 800, 600}, {240, 200, 800, 600}},     // only a sliver of the top edge is on a screen
      {{-790, 20, 800, 600}, {240, 200, 800, 600}},
      {{9000, 9000, 4000, 3000}, {0, 0, 1280, 1000}},   // larger than the screen: made to fit
  };
  for (const row& c : cases) {
    EXPECT_EQ(place_on_screens(c.wanted, {left, right}, left), c.placed)
        << c.wanted.x() << "," << c.wanted.y() << " " << c.wanted.width() << "x" << c.wanted.height();
  }
}
