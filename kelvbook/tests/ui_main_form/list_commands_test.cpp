// New, Open, Save, Save as, Close, the recent lists, Exit and the end of the desktop session,
// with the questions answered from the queue.
#include <QDir>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <sys/stat.h>
#include <optional>
#include <tuple>

#include "kelvbook/tests/ui_main_form/form_fixture.h"
#include "kelvbook/ui/conversion/conversion_frame.h"

using namespace kelvbook;
using namespace kelvbook::testing;
using platform::box_answer;

// Fixture shared by the tests of the list commands. A test queues the answers first, then runs a
// command, because each box or file dialog takes its answer from the queue while the command is
// still running; the boxes that appeared are read back afterwards.
class ListCommands : public form_test {
 protected:
  // A started window with a modified list read from a file.
  TForm1& start_modified() {
    // The flag is set by hand below, so the list still equals its file: A and B in memory and on
    // disk. A test can therefore compare the file's bytes before and after a command without
    // having changed a series.
    path = make_list("list.ostrig", {series("A"), series("B")});
    TForm1& f = start();
    EXPECT_TRUE(f.read_list_file(path));
    f.set_list_modified(true);
    f.commands_list_changed();
    return f;
  }
  // Counts the question boxes and leaves out errors and other kinds. boxes() hands over what was
  // shown since it was last called, so two calls in one test count separately: one refused New
  // gives 1, and the next New gives 1 again, not 2.
  int questions() {
    int n = 0;
    for (const auto& b : boxes()) n += b.kind == platform::box_kind::question;
    return n;
  }
  // The file that start_modified() wrote. It stays empty in tests that make their own lists.
  std::string path;
};

// Just an explicit No stops Close. A box closed without a choice counts like OK, so the changes
// are dropped, and the expectations follow from the one flag in each row.
TEST_F(ListCommands, CloseKeepsTheListOnlyOnNo) {
  struct row {
    box_answer answer;
    bool closed;
  };
  for (row r : {row{box_answer::no, false}, row{box_answer::ok, true}, row{box_answer::closed, true}}) {
    SCOPED_TRACE(static_cast<int>(r.answer));
    TForm1& f = start_modified();
    // The search is narrowed to one hit so that the rows are known to be filled before Close;
    // otherwise finding them empty afterwards would prove nothing.
    controls_of(f).display_list1->search->setText(QStringLiteral("A"));  // a search that finds one
    ASSERT_EQ(f.search_rows().size(), 1u);
    platform::box_queue::push(r.answer);
    f.Close1Click();
    EXPECT_EQ(questions(), 1);
    EXPECT_EQ(f.list_open(), !r.closed);
    EXPECT_EQ(f.list_modified(), !r.closed);
    EXPECT_EQ(f.series_list().empty(), r.closed);
    EXPECT_EQ(shown("display_list1"), !r.closed);
    EXPECT_EQ(f.list_file_name(), path);  // Close leaves the name
    if (r.closed) {
      EXPECT_EQ(f.status_text(2), QString());  // no language: slot 44 is empty
      EXPECT_TRUE(controls_of(f).JvTimer1->isActive());
      EXPECT_TRUE(f.search_rows().empty());
    }
    // Each round needs a new window, since the previous one may have closed its list or still hold
    // the search text.
    forms.reset();
  }
}

// Two cases in one window: the first Close finds an unmodified list and closes it silently, the
// second finds no list at all.
TEST_F(ListCommands, CloseWithoutChangesAsksNothingAndWithoutAListDoesNothing) {
  TForm1& f = start_modified();
  f.set_list_modified(false);
  f.Close1Click();
  EXPECT_FALSE(f.list_open());
  EXPECT_EQ(questions(), 0);
  // Closing a list rewrites this status slot. The marker text survives the second Close, which
  // shows that the command returned before touching anything.
  f.set_status(2, QStringLiteral("kept"));
  f.Close1Click();
  EXPECT_EQ(f.status_text(2), QStringLiteral("kept"));
}

// New goes through the same question as Close. After No the flag, the file name and both series
// must be as before; after consent the window holds an open, empty, unmodified list without a
// name, not a closed one.
TEST_F(ListCommands, NewAsksOnceAndNoLeavesEverything) {
  TForm1& f = start_modified();
  platform::box_queue::push(box_answer::no);
  f.New1Click();
  EXPECT_EQ(questions(), 1);
  EXPECT_TRUE(f.list_modified());
  EXPECT_EQ(f.list_file_name(), path);
  EXPECT_EQ(f.series_list().size(), 2u);

  platform::box_queue::push(box_answer::closed);  // the box closed counts as consent
  controls_of(f).display_list1->search->setText(QStringLiteral("B"));
  ASSERT_EQ(f.search_rows().size(), 1u);
  f.New1Click();
  EXPECT_EQ(questions(), 1);
  EXPECT_TRUE(f.search_rows().empty());
  EXPECT_TRUE(f.list_open());
  EXPECT_FALSE(f.list_modified());
  EXPECT_TRUE(f.list_file_name().empty());
  EXPECT_TRUE(f.series_list().empty());
  EXPECT_TRUE(shown("display_list1"));
}

// With changes in both the editor and the list, the editor's question comes first. No there ends
// the command, so the list's question is not reached and one box is counted instead of two.
TEST_F(ListCommands, NewFirstAsksTheEditorAndNoKeepsItOpen) {
  TForm1& f = start_modified();
  f.open_editor_page("A");
  f.set_editor_modified(true);
  platform::box_queue::push(box_answer::no);
  f.New1Click();
  EXPECT_EQ(questions(), 1);
  EXPECT_TRUE(shown("display_single1"));
  EXPECT_EQ(f.series_list().size(), 2u);
  // the editor needs OK; a closed box keeps it open too
  platform::box_queue::push(box_answer::closed);
  f.New1Click();
  EXPECT_TRUE(shown("display_single1"));
  platform::box_queue::push(box_answer::ok);  // editor
  platform::box_queue::push(box_answer::ok);  // list
  f.New1Click();
  // Counted since the check after the first No: one box for the try that was closed without a
  // choice, then two for the last try, the editor's and the list's.
  EXPECT_EQ(questions(), 3);
  EXPECT_FALSE(shown("display_single1"));
  EXPECT_TRUE(f.series_list().empty());
  EXPECT_FALSE(f.editor_modified());
}

// With no list open there is nothing to lose, so New closes both tool pages and opens an empty
// list without asking.
TEST_F(ListCommands, NewWithoutAListClosesToolPagesWithoutAQuestion) {
  TForm1& f = start();
  f.Conversiontoolv1v2v31Click();
  f.ListMakerimport1Click();
  EXPECT_TRUE(shown("frame_conversion1"));
  f.New1Click();
  EXPECT_FALSE(shown("frame_conversion1"));
  EXPECT_FALSE(shown("listmaker_convert1"));
  EXPECT_TRUE(f.list_open());
  EXPECT_EQ(questions(), 0);
}

// Open closes the current list before it shows the file dialog. That order gives the three cases
// here: a refused Close shows no dialog, a chosen file replaces the list, and a cancelled dialog
// leaves the window without a list.
TEST_F(ListCommands, OpenReadsTheChosenFileOrLeavesNothingOpen) {
  std::string other = make_list("other.ostrig", {series("C")});
  TForm1& f = start_modified();
  platform::box_queue::push(box_answer::no);
  f.JvSpeedButton2Click();  // Close refused: no dialog
  EXPECT_EQ(platform::file_dialog_queue::asked(), 0);
  EXPECT_EQ(f.series_list().size(), 2u);

  platform::box_queue::push(box_answer::ok);
  platform::file_dialog_queue::push(QString::fromStdString(other));
  f.JvSpeedButton2Click();
  EXPECT_EQ(platform::file_dialog_queue::last_setup().title, QStringLiteral("Open Kelvara"));
  ASSERT_EQ(f.series_list().size(), 1u);
  EXPECT_EQ(f.list_file_name(), other);
  EXPECT_FALSE(f.list_modified());
  // The newest entry stands first: the list opened last comes before the one read at the start.
  EXPECT_EQ(f.settings().recent_files(), (std::vector<std::string>{other, path}));

  // No box answer is queued, because the list just read has no changes. It is closed by the time
  // the dialog is cancelled, so the window falls back to its start page.
  platform::file_dialog_queue::push(std::nullopt);  // cancelled
  f.JvSpeedButton2Click();
  EXPECT_FALSE(f.list_open());
  EXPECT_TRUE(shown("init_screen1"));
  EXPECT_FALSE(shown("display_list1"));
}

// The recent list holds five paths, newest first and without duplicates. An entry chosen from the
// menu moves to the front, and one whose file is gone stays where it is while its path is handed
// to the conversion page.
TEST_F(ListCommands, RecentEntriesMoveToTheTopAndMissingFilesGoToConversion) {
  std::vector<std::string> paths;
  for (const char* n : {"1.ostrig", "2.ostrig", "3.ostrig", "4.ostrig", "5.ostrig", "6.ostrig"})
    paths.push_back(make_list(n, {series(n)}));
  TForm1& f = start();
  for (const auto& p : paths) {
    f.Close1Click();
    ASSERT_TRUE(f.read_list_file(p));
  }
  // the sixth pushed the first out; the menu shows five
  EXPECT_EQ(f.settings().recent_files(), (std::vector<std::string>{paths[5], paths[4], paths[3], paths[2], paths[1]}));
  EXPECT_EQ(action("N11")->text(), QString::fromStdString("&1  " + paths[5]));
  EXPECT_EQ(action("N51")->text(), QString::fromStdString("&5  " + paths[1]));
  EXPECT_TRUE(action("N51")->isVisible());

  // The order by index was 5, 4, 3, 2, 1. The third entry is paths[3]; moved to the front it gives
  // 3, 5, 4, 2, 1, and the menu's second line now shows paths[5].
  action("N31")->trigger();  // the third moves to the top
  EXPECT_EQ(f.list_file_name(), paths[3]);
  EXPECT_EQ(f.settings().recent_files(), (std::vector<std::string>{paths[3], paths[5], paths[4], paths[2], paths[1]}));
  EXPECT_EQ(action("N21")->text(), QString::fromStdString("&2  " + paths[5]));

  action("N11")->trigger();  // already first: nothing moves
  EXPECT_EQ(f.settings().recent_files().front(), paths[3]);

  // After the move the fourth entry is paths[2], so this is the file that N41 will look for and
  // not find.
  std::filesystem::remove(paths[2]);
  action("N41")->trigger();
  EXPECT_FALSE(f.list_open());
  EXPECT_TRUE(shown("frame_conversion1"));
  EXPECT_EQ(controls_of(f).frame_conversion1->Edit1->text(), QString::fromStdString(paths[2]));
  // Index 3 is still the fourth place: a failed opening neither removes the entry nor moves it up.
  EXPECT_EQ(f.settings().recent_files()[3], paths[2]);  // the entry stays
}

// Save depends on two things, the modified flag and the file name. Without changes it does
// nothing; with changes it writes to the known name, or runs Save as when there is none.
TEST_F(ListCommands, SaveWritesToTheNameOrAsksForOne) {
  TForm1& f = start_modified();
  // With the file gone, its mere existence tells whether Save wrote. An unmodified list must not
  // bring it back.
  std::filesystem::remove(path);
  f.set_list_modified(false);
  f.Save1Click();  // nothing to write
  EXPECT_FALSE(std::filesystem::exists(path));

  f.set_list_modified(true);
  f.Save1Click();
  EXPECT_EQ(read_bytes(path), list_file_text(f.series_list()));
  EXPECT_FALSE(f.list_modified());
  EXPECT_FALSE(action("Save1")->isEnabled());
  EXPECT_TRUE(button(3)->greyed());
  EXPECT_TRUE(controls_of(f).JvTimer1->isActive());

  // a new list without changes: Save does nothing, with changes it runs Save as
  f.New1Click();
  f.Save1Click();
  EXPECT_EQ(platform::file_dialog_queue::asked(), 0);
  // Adding through the owner is paired with setting the flag by hand, since Save goes by the flag
  // and would otherwise skip the new series.
  f.series_owner().add(series("N"));
  f.set_list_modified(true);
  std::string target = root + "new.ostrig";
  platform::file_dialog_queue::push(QString::fromStdString(target));
  f.Save1Click();
  EXPECT_EQ(platform::file_dialog_queue::last_setup().title, QStringLiteral("Save Kelvara"));
  EXPECT_EQ(platform::file_dialog_queue::last_setup().default_suffix, QStringLiteral("ostrig"));
  EXPECT_EQ(f.list_file_name(), target);
  EXPECT_FALSE(f.list_modified());
  EXPECT_TRUE(std::filesystem::exists(target));

  // Save as with the dialog cancelled writes nothing
  f.set_list_modified(true);
  platform::file_dialog_queue::push(std::nullopt);
  f.SavelistClick();
  EXPECT_TRUE(f.list_modified());
}

// When writing fails, the window must not behave as if it had saved: the flag, the old name and
// the enabled Save command all stay, so the user can try again. The first file is untouched,
// because Save as aimed at another name.
TEST_F(ListCommands, AFailedSaveKeepsTheListModifiedAndTheOldFile) {
  TForm1& f = start_modified();
  std::string old = read_bytes(path);
  // A directory already has the chosen name, so no file can be put there and the save fails
  // whatever the rights of the user running the tests.
  std::filesystem::create_directories(root + "blocked.ostrig");
  platform::file_dialog_queue::push(QString::fromStdString(root + "blocked.ostrig"));
  f.SavelistClick();
  auto shown_boxes = boxes();
  ASSERT_EQ(shown_boxes.size(), 1u);
  EXPECT_EQ(shown_boxes[0].kind, platform::box_kind::error);
  EXPECT_TRUE(f.list_modified());
  EXPECT_EQ(f.list_file_name(), path);
  EXPECT_TRUE(action("Save1")->isEnabled());
  EXPECT_FALSE(button(3)->greyed());
  EXPECT_EQ(read_bytes(path), old);
}

// Two windows on one list: each deletes a series and saves. A save over a file that another
// window replaced since this one read or saved it asks first; Cancel keeps both as they are.
TEST_F(ListCommands, ASaveOverAListAnotherWindowSavedAsksBeforeReplacingIt) {
  const std::string shared = make_list("shared.ostrig", {series("A"), series("B"), series("C")});
  TForm1& one = start();
  ASSERT_TRUE(one.read_list_file(shared));
  // A second set of forms on the same root stands for a second window of the program. Both read
  // the same file and from then on hold their own copies of A, B, C.
  program_forms second(startup_setup{root, {}});
  TForm1& two = *second.Form1;
  two.show();
  while (two.start_list_pending()) QApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_TRUE(two.read_list_file(shared));
  // Drops the boxes shown so far, so that the counts below start at zero.
  boxes();
  // Answers are queued in the order the questions come: first the deletion, then the overwriting.
  // nullopt means that no overwrite question is expected; an answer queued without need would be
  // taken by a later question.
  auto delete_and_save = [&](TForm1& f, int row, std::optional<box_answer> overwrite) {
    controls_of(f).display_list1->JvDrawGrid1->selectRow(row);
    platform::box_queue::push(box_answer::ok);  // delete the series?
    f.findChild<QAction*>(QStringLiteral("Deleteelement1"))->trigger();
    if (overwrite) platform::box_queue::push(*overwrite);
    f.findChild<QAction*>(QStringLiteral("Save1"))->trigger();
  };
  auto titles = [](const TForm1& f) {
    std::string out;
    for (const object& s : f.series_list()) out += s.get_title();
    return out;
  };

  delete_and_save(one, 0, std::nullopt);  // the file is as window one read it: no question
  ASSERT_EQ(titles(one), "BC");
  EXPECT_EQ(questions(), 1);  // only the delete question
  EXPECT_FALSE(one.list_modified());
  const std::string saved_by_one = read_bytes(shared);
  EXPECT_EQ(saved_by_one, list_file_text(one.series_list()));

  // Window two still holds ABC, so deleting row 2 leaves AB, while the file holds BC from window
  // one. The first box is the deletion, the second the overwrite question.
  delete_and_save(two, 2, box_answer::no);  // Cancel
  ASSERT_EQ(titles(two), "AB");
  auto asked = boxes();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].kind, platform::box_kind::question);
  EXPECT_NE(asked[1].text.find("shared.ostrig"), std::string::npos) << asked[1].text;
  EXPECT_NE(asked[1].text.find("changed since this window"), std::string::npos) << asked[1].text;
  EXPECT_TRUE(two.list_modified());
  EXPECT_TRUE(two.findChild<QAction*>(QStringLiteral("Save1"))->isEnabled());
  EXPECT_EQ(read_bytes(shared), saved_by_one);

  // Cancel does not make the file's new state count as known, so the same save asks again. OK then
  // replaces BC with AB.
  platform::box_queue::push(box_answer::ok);  // asked again: Overwrite
  two.findChild<QAction*>(QStringLiteral("Save1"))->trigger();
  EXPECT_EQ(questions(), 1);
  EXPECT_FALSE(two.list_modified());
  EXPECT_EQ(read_bytes(shared), list_file_text(two.series_list()));

  // Window two's own save is what it knows now; window one is asked.
  delete_and_save(two, 0, std::nullopt);
  EXPECT_EQ(questions(), 1);
  EXPECT_EQ(read_bytes(shared), list_file_text({series("B")}));
  // Window one had BC and now holds C; the file holds B from window two, so both questions come.
  // Cancel leaves the list modified, which the last save below relies on.
  delete_and_save(one, 0, box_answer::no);
  EXPECT_EQ(questions(), 2);
  EXPECT_TRUE(one.list_modified());
  // A file that is gone is written again without a question.
  std::filesystem::remove(shared);
  // With the file removed there is nobody else's work to replace, so C is written at once.
  one.findChild<QAction*>(QStringLiteral("Save1"))->trigger();
  EXPECT_EQ(questions(), 0);
  EXPECT_EQ(read_bytes(shared), list_file_text({series("C")}));
  EXPECT_EQ(platform::box_queue::pending(), 0u);
}

// Another program's save of the list that is under way when this window saves: the window's
// save waits for it, finds its file in place at the last moment and asks before replacing it;
// Cancel keeps the other save's file.
TEST_F(ListCommands, ASaveThatMeetsAnotherSaveUnderWayAsksBeforeReplacingItsFile) {
  const std::string shared = make_list("shared.ostrig", {series("A"), series("B")});
  TForm1& f = start();
  ASSERT_TRUE(f.read_list_file(shared));
  controls_of(f).display_list1->JvDrawGrid1->selectRow(0);
  platform::box_queue::push(box_answer::ok);  // delete the series?
  action("Deleteelement1")->trigger();
  // Takes the delete question out of the record; the save below must then account for exactly one
  // box.
  boxes();
  ASSERT_TRUE(f.list_modified());
  const std::string others = list_file_text({series("X")});
  write_bytes(root + "others.bytes", others);
  QProcess holder;
  holder.start(QStringLiteral(SAVE_HOLDER),
               {QString::fromStdString(shared), QString::fromStdString(root + "others.bytes"), QStringLiteral("1500")});
  // The helper prints a line once it holds the save. Waiting for it ensures that the window's save
  // starts while the other is under way and not before.
  ASSERT_TRUE(holder.waitForReadyRead(60000)) << holder.readAllStandardError().toStdString();
  ASSERT_EQ(holder.readLine().toStdString(), "held\n");

  // Queued before the trigger, because the save waits for the other one and asks within the same
  // call.
  platform::box_queue::push(box_answer::no);  // Cancel
  action("Save1")->trigger();
  holder.waitForFinished(60000);  // false when it ended already
  ASSERT_EQ(holder.state(), QProcess::NotRunning);
  EXPECT_EQ(holder.exitCode(), 0) << holder.readAllStandardError().toStdString();
  const auto asked = boxes();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, platform::box_kind::question);
  EXPECT_NE(asked[0].text.find("changed since this window"), std::string::npos) << asked[0].text;
  // The bytes are those of the other program, with X: its save was completed and Cancel did not
  // replace it.
  EXPECT_EQ(read_bytes(shared), others);
  EXPECT_TRUE(f.list_modified());

  platform::box_queue::push(box_answer::ok);  // asked again: Overwrite
  action("Save1")->trigger();
  EXPECT_EQ(questions(), 1);
  EXPECT_EQ(read_bytes(shared), list_file_text({series("B")}));
  EXPECT_FALSE(f.list_modified());
  EXPECT_EQ(platform::box_queue::pending(), 0u);
}

// Exit marks the window as quitting even when the answer is No. From then on the close box goes
// the way of Exit and asks, although the minimize option and a tray would otherwise make it hide
// the window.
TEST_F(ListCommands, ExitAnsweredNoKeepsTheWindowAndLaterClosesAskAgain) {
  TForm1& f = start_modified();
  controls_of(f).display_options->minimize->setChecked(true);
  tray = true;
  platform::box_queue::push(box_answer::no);
  f.Exit1Click();
  EXPECT_TRUE(f.quit_requested());
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(f.list_open());
  EXPECT_FALSE(std::filesystem::exists(root + "src/options.xml"));
  // the close box now asks again instead of hiding the window
  platform::box_queue::push(box_answer::no);
  f.close();
  // Nothing was read from the record in between, so this counts both the box of Exit and the box
  // of the close request.
  EXPECT_EQ(questions(), 2);
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(controls_of(f).tray_icon, nullptr);
}

// The end of the session may ask, and then a No stops it, or it may not ask, and then the program
// ends in any case. The settings files are written exactly when the program ends, and the list
// file is left alone in all three rows.
TEST_F(ListCommands, TheEndOfTheSessionAsksAsExitAndASignalEndsWithoutAQuestion) {
  const char* settings_files[] = {"drawGrid.xml", "window.xml", "userInfo.xml", "languages.xml",
                                  "options.xml",  "layouts.xml", "recent.xml"};
  struct row {
    const char* what;
    bool may_ask;
    std::optional<box_answer> answer;  // none: nothing may be asked
    bool ends;
  };
  for (row r : {row{"logout, the list kept", true, box_answer::no, false},
                row{"logout, changes dropped", true, box_answer::ok, true},
                row{"logout without questions", false, std::nullopt, true}}) {
    SCOPED_TRACE(r.what);
    TForm1& f = start_modified();
    const std::string before = read_bytes(path);
    if (r.answer) platform::box_queue::push(*r.answer);
    bool ended = false;
    QObject::connect(&f, &TForm1::program_ends, [&] { ended = true; });
    EXPECT_EQ(f.session_end_requested(r.may_ask), r.ends);
    EXPECT_EQ(questions(), r.answer ? 1 : 0);
    EXPECT_EQ(ended, r.ends);
    // The list stays open in two rows for different reasons: after No because nothing ended, and
    // without questions because the program ends without closing the list. It is closed just where
    // the user agreed to drop the changes.
    EXPECT_EQ(f.list_open(), !r.ends || !r.may_ask);
    for (const char* name : settings_files)
      EXPECT_EQ(std::filesystem::exists(root + "src/" + name), r.ends) << name;
    EXPECT_EQ(read_bytes(path), before);
    forms.reset();
    // The settings of a row that ended would be found by the next one, so the folder is emptied
    // once the window is gone.
    std::filesystem::remove_all(root + "src");
    std::filesystem::create_directories(root + "src");
  }
}

TEST_F(ListCommands, AfterASignalTheWindowClosesWithoutAQuestion) {
  // the program's end closes its windows (the application's quit): a changed list is not
  // asked about again, and its file stays as it was
  TForm1& f = start_modified();
  const std::string before = read_bytes(path);
  f.end_without_question();
  EXPECT_TRUE(f.close());
  EXPECT_EQ(questions(), 0);
  EXPECT_EQ(read_bytes(path), before);
}

// The forms are built without start(), so the settings have not been read yet. The end must still
// be signalled, but no options file may appear.
TEST_F(ListCommands, ASignalBeforeTheSettingsWereReadWritesNone) {
  forms = std::make_unique<program_forms>(startup_setup{root, {}});
  bool ended = false;
  QObject::connect(forms->Form1.get(), &TForm1::program_ends, [&] { ended = true; });
  forms->Form1->end_without_question();
  EXPECT_TRUE(ended);
  EXPECT_FALSE(std::filesystem::exists(root + "src/options.xml"));
}

// With the minimize option and a tray, closing hides the window and keeps the list open without a
// question. Writing the settings belongs to the real end, which comes through the tray's Exit.
TEST_F(ListCommands, TrayCloseHidesAndWritesNothingThenTrayExitEnds) {
  TForm1& f = start_modified();
  controls_of(f).display_options->minimize->setChecked(true);
  tray = true;
  f.close();
  EXPECT_FALSE(f.isVisible());
  EXPECT_TRUE(f.list_open());
  EXPECT_NE(controls_of(f).tray_icon, nullptr);
  EXPECT_FALSE(std::filesystem::exists(root + "src/options.xml"));
  // restoring reads nothing again
  f.Restore1Click();
  EXPECT_TRUE(f.isVisible());
  f.close();
  // Exit from the tray with No: the window stays shown, the icon is gone
  platform::box_queue::push(box_answer::no);
  // Exit from the hidden state has to show the window again for its question. After No it stays
  // visible, so the tray icon is no longer needed.
  f.Exit2Click();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(controls_of(f).tray_icon, nullptr);
  EXPECT_TRUE(f.list_open());
  platform::box_queue::push(box_answer::ok);
  bool ended = false;
  QObject::connect(&f, &TForm1::program_ends, [&] { ended = true; });
  f.Exit2Click();
  EXPECT_TRUE(ended);
  for (const char* name :
       {"drawGrid.xml", "window.xml", "userInfo.xml", "languages.xml", "options.xml", "layouts.xml", "recent.xml"})
    EXPECT_TRUE(std::filesystem::exists(root + "src/" + name)) << name;
  EXPECT_FALSE(std::filesystem::exists(root + "src/banners.xml"));
}

// The minimize option needs a tray to hide in. Without one the same request runs as a real end: it
// asks, closes the list and writes the settings.
TEST_F(ListCommands, WithoutATrayTheCloseRequestClosesTheList) {
  TForm1& f = start_modified();
  controls_of(f).display_options->minimize->setChecked(true);
  tray = false;
  platform::box_queue::push(box_answer::ok);
  f.close();
  EXPECT_FALSE(f.isVisible());
  EXPECT_FALSE(f.list_open());
  EXPECT_TRUE(std::filesystem::exists(root + "src/options.xml"));
}

TEST_F(ListCommands, OnADesktopWithoutANotificationAreaCloseIsNeverAHiding) {
  // the real question to the desktop, which has no notification area here
  TForm1::set_tray_check([] { return QSystemTrayIcon::isSystemTrayAvailable(); });
  TForm1& f = start_modified();
  controls_of(f).display_options->minimize->setChecked(true);
  platform::box_queue::push(box_answer::ok);
  f.close();
  EXPECT_EQ(controls_of(f).tray_icon, nullptr);
  EXPECT_FALSE(f.list_open());
}

// Tool pages lie over the list without closing it, while the options window disables the main one
// until it is closed. The two menu commands open the same options window on different tabs.
TEST_F(ListCommands, ToolsOpenTheirPagesOverTheList) {
  TForm1& f = start_modified();
  f.Conversiontoolv1v2v31Click();
  EXPECT_TRUE(shown("frame_conversion1"));
  EXPECT_TRUE(f.list_open());
  f.Options1Click();
  EXPECT_FALSE(f.isEnabled());
  EXPECT_EQ(controls_of(f).display_options->PageControl1->currentWidget()->objectName(), QStringLiteral("TabSheet3"));
  controls_of(f).display_options->close();
  EXPECT_TRUE(f.isEnabled());
  f.Languages1Click();
  EXPECT_EQ(controls_of(f).display_options->PageControl1->currentWidget()->objectName(), QStringLiteral("TabSheet8"));
  controls_of(f).display_options->close();
  // Close first closes the tool page, then the list
  platform::box_queue::push(box_answer::ok);
  f.Close1Click();
  EXPECT_FALSE(shown("frame_conversion1"));
  EXPECT_FALSE(f.list_open());
}

// Paths are kept as UTF-8, but older recent files hold one byte per character. The test reads such
// an entry, adds a path that no single-byte code page could hold, and reopens both after a
// restart.
TEST_F(ListCommands, RecentPathsOutsideTheCodePageReopenAfterARestart) {
  // Cyrillic and Japanese folder names, and a Latin one that an earlier version stored as
  // Windows-1252 text
  const std::string utf8_folder = root + "\xD0\xA4\xD0\xB8\xD0\xBB\xD1\x8C\xD0\xBC\xD1\x8B/\xE6\x97\xA5\xE6\x9C\xAC/";
  std::filesystem::create_directories(utf8_folder);
  // make_list() puts the root in front of the name itself, so the root is cut off here.
  const std::string list = make_list(utf8_folder.substr(root.size()) + "list.ostrig", {series("Far")});
  std::filesystem::create_directories(root + "Caf\xC3\xA9");
  const std::string latin = make_list("Caf\xC3\xA9/old.ostrig", {series("Near")});
  // The single byte E9 is followed by a slash, which cannot be valid UTF-8. That is how the entry
  // can be told from a UTF-8 one, and it is read as the path with C3 A9.
  write_bytes(root + "src/recent.xml", "<recent>\r\n<file>" + root + "Caf\xE9/old.ostrig</file>\r\n</recent>\r\n");

  TForm1& f = start();
  ASSERT_EQ(f.settings().recent_files(), std::vector<std::string>{latin});
  platform::file_dialog_queue::push(QString::fromUtf8(list.c_str()));
  f.JvSpeedButton2Click();
  ASSERT_TRUE(f.list_open());
  EXPECT_EQ(f.list_file_name(), list);
  f.close();  // the end of the program writes recent.xml
  // Both entries are now written as UTF-8: the old one was converted when read and is not stored
  // in its former bytes again.
  EXPECT_EQ(read_bytes(root + "src/recent.xml"),
            "<recent>\r\n<file>" + list + "</file>\r\n<file>" + latin + "</file>\r\n</recent>\r\n");

  forms.reset();
  TForm1& again = start();
  EXPECT_EQ(action("N11")->text(), QStringLiteral("&1  ") + QString::fromUtf8(list.c_str()));
  // The top entry is triggered first. It is already in front, so nothing moves and N21 still names
  // the Latin path in the second round.
  for (const auto& [entry, path, title] : {std::tuple{"N11", list, "Far"}, std::tuple{"N21", latin, "Near"}}) {
    action(entry)->trigger();
    ASSERT_TRUE(again.list_open()) << entry;
    EXPECT_EQ(again.list_file_name(), path);
    EXPECT_EQ(again.series_list().at(0).get_title(), title);
  }
}

// Opening a pipe or a device could block the window for good, so the file type has to be checked
// before reading. Both paths end on the conversion page, as a missing file does.
TEST_F(ListCommands, OnlyRegularFilesAreOpened) {
  const std::string fifo = root + "pipe.ostrig";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  write_bytes(root + "src/recent.xml", "<recent>\r\n<file>/dev/zero</file>\r\n</recent>\r\n");
  TForm1& f = start();
  platform::file_dialog_queue::push(QString::fromStdString(fifo));
  f.JvSpeedButton2Click();  // would wait for a writer for ever
  EXPECT_FALSE(f.list_open());
  EXPECT_EQ(controls_of(f).frame_conversion1->Edit1->text(), QString::fromStdString(fifo));
  f.frame_conversion1JvXPButton3Click();
  action("N11")->trigger();  // would read without end
  EXPECT_FALSE(f.list_open());
  EXPECT_EQ(controls_of(f).frame_conversion1->Edit1->text(), QStringLiteral("/dev/zero"));
}

// The start folder comes from the name of the list, or is the home folder when there is none. The
// dialogs are cancelled, since their setup is recorded either way.
TEST_F(ListCommands, OpenAndSaveAsStartInTheFolderOfTheList) {
  TForm1& f = start();
  platform::file_dialog_queue::push(std::nullopt);
  f.JvSpeedButton2Click();
  EXPECT_EQ(platform::file_dialog_queue::last_setup().folder, QDir::homePath());  // no list yet

  const std::string list = make_list("lists/a.ostrig", {series("A")});
  ASSERT_TRUE(f.read_list_file(list));
  platform::file_dialog_queue::push(std::nullopt);
  f.SavelistClick();
  EXPECT_EQ(platform::file_dialog_queue::last_setup().folder, QString::fromStdString(root + "lists"));
  platform::file_dialog_queue::push(std::nullopt);
  f.JvSpeedButton2Click();  // the list closes first; its folder is still where Open starts
  EXPECT_EQ(platform::file_dialog_queue::last_setup().folder, QString::fromStdString(root + "lists"));
}

TEST_F(ListCommands, AReadOnlyListIsNotReplacedAndTheMessageNamesItsFolderAsWritten) {
  const std::string locked = make_list("Caf\xC3\xA9/locked.ostrig", {series("Kept")});
  // Just the file loses its write permission; its folder stays writable. Renaming a new file over
  // it would therefore succeed, so the refusal has to come from looking at the file itself.
  ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
  TForm1& f = start();
  ASSERT_TRUE(f.read_list_file(locked));
  f.set_list_modified(true);
  f.Save1Click();
  auto shown_boxes = boxes();
  ASSERT_EQ(shown_boxes.size(), 1u);
  EXPECT_EQ(shown_boxes[0].kind, platform::box_kind::error);
  // The box text holds the accented letter as the single byte E9, while the path on disk has the
  // two bytes C3 A9. The search has to use the form of the message.
  EXPECT_NE(shown_boxes[0].text.find("Caf\xE9/locked.ostrig"), std::string::npos) << shown_boxes[0].text;
  EXPECT_NE(shown_boxes[0].text.find("read-only"), std::string::npos);
  EXPECT_TRUE(f.list_modified());
  EXPECT_EQ(read_bytes(locked), list_file_text({series("Kept")}));
}

// The suffix a dialog adds must be lower case and match its own filter: with ostrig the filter has
// to contain (*.ostrig). Each dialog is cancelled, so the commands run as far as the setup and
// write nothing.
TEST_F(ListCommands, EverySaveDialogAddsTheExtensionItsFilterShows) {
  TForm1& f = start_modified();
  const std::pair<const char*, std::function<void()>> dialogs[] = {
      {"Save as", [&] { f.SavelistClick(); }},
      {"TXT export", [&] { f.TXT1Click(); }},
      {"XML export", [&] { f.XML1Click(); }},
      {"conversion output", [&] { controls_of(f).frame_conversion1->JvXPButton2Click(); }},
  };
  for (const auto& [what, open_dialog] : dialogs) {
    SCOPED_TRACE(what);
    platform::file_dialog_queue::push(std::nullopt);
    open_dialog();
    const platform::file_dialog_setup s = platform::file_dialog_queue::last_setup();
    EXPECT_EQ(s.default_suffix, s.default_suffix.toLower());
    EXPECT_TRUE(s.filter.contains("(*." + s.default_suffix + ")")) << s.filter.toStdString();
  }
}
