// The adding frame on the real window: drops of real media files, technical rows and
// checksums, drop acceptance, bad input, typed-in files, the folder choice for extras, Update
// files into the editor and the list file reading them back.
#include <zlib.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <sys/stat.h>

#include "kelvbook/tests/ui_intake/intake_fixture.h"
#include "kelvbook/intake/technical_codes.h"
#include "kelvbook/platform/codepage.h"
#include "kelvbook/ui/widgets/gauge.h"
#include "kelvbook/ui/options/list_display_options.h"
#include "kelvbook/tests/ui_intake/media_files.h"

using namespace kelvbook;
using namespace kelvbook::testing;
using platform::box_answer;
using platform::box_kind;
namespace fs = std::filesystem;

namespace {

// Joins the row ids in record order, each followed by a blank, so the result ends with one: rows 0
// and 1 give "0 1 ". Expected strings must carry that last blank too.
std::string ids(const std::vector<techinfo>& rows) {
  std::string out;
  for (const auto& r : rows) out += std::to_string(r.id) + " ";
  return out;
}

std::string value_of(const std::vector<techinfo>& rows, int id) {
  for (const auto& r : rows)
    if (r.id == id) return r.value;
  return "<none>";
}

// Works out the CRC32 with zlib from the file's bytes, apart from the intake's own reading, so
// both must agree on the digits and on how they are written.
std::string zlib_crc(const std::string& path) {
  std::string bytes = read_bytes(path);
  // With Z_NULL, crc32 returns the start value that the next call carries on from.
  uLong c = crc32(0L, Z_NULL, 0);
  c = crc32(c, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
  // Eight hex digits and the closing zero byte.
  char buf[9];
  // The zeros in front are kept, so a checksum of 0xAB is written as 000000AB, always eight
  // upper-case digits.
  std::snprintf(buf, sizeof buf, "%08lX", c);
  return buf;
}

// sha1sum's digest as the record keeps it: upper-case pairs separated by blanks.
std::string sha1_pairs(const std::string& hex) {
  // Takes two digits per step, so the input must have an even length. "da39a3" becomes "DA 39 A3";
  // the 40 digits of a SHA1 become 20 pairs with 19 blanks between them.
  std::string out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    if (i) out += ' ';
    out += static_cast<char>(std::toupper(hex[i]));
    out += static_cast<char>(std::toupper(hex[i + 1]));
  }
  return out;
}

// The pointer leads into the given vector and holds only until that vector changes. A further drop
// adds to the waiting files and sorts them, so look the item up again afterwards.
const item* find_item(const std::vector<item>& items, const std::string& name) {
  for (const auto& it : items)
    if (it.name == name) return &it;
  return nullptr;
}

// Adds to the shared window fixture the switches for everything the intake can record, and the
// paths of the files to drop.
class AddingFiles : public intake_test {
 protected:
  // Turns on the technical rows, which are a display option, and the three checksums, which are
  // boxes on the adding frame. Call it after the editor is open and before the drop, as the drop
  // works by these settings.
  void tick_all() {
    controls_of(form()).display_options->techInfo->setChecked(true);
    for (QCheckBox* b : {adding().crccheck, adding().md5check, adding().sha1check}) b->setChecked(true);
  }
  std::string media(const char* name) { return media_folder() + "/" + name; }
  // Writes a file that is no media at all, which must be taken in with checksums but without
  // technical rows.
  std::string text_file() {
    std::string p = root + "notes.txt";
    write_bytes(p, "not a video\n");
    return p;
  }
};

// Follows files all the way: drop, waiting list and grid, Update files, the editor, the list file
// and back. Expected sizes and checksums are worked out from the files themselves, not from the
// window.
TEST_F(AddingFiles, DropTakesInMediaFilesWithTechnicalRowsAndChecksums) {
  ASSERT_FALSE(media_folder().empty()) << "ffmpeg could not make the media files";
  TForm1& f = open_editor();
  tick_all();
  // The editor alone takes no drops; opening the adding frame turns them on.
  EXPECT_FALSE(f.drops_accepted());
  QTest::mouseClick(editor().file_add, Qt::LeftButton);
  ASSERT_TRUE(shown("adding_files1"));
  EXPECT_TRUE(f.drops_accepted());
  EXPECT_EQ(adding().cell(0, 0), QStringLiteral("File name"));
  EXPECT_EQ(adding().cell(0, 4), QStringLiteral("SHA1"));

  const std::vector<std::string> files = {media("video.avi"), media("series.mkv"), media("tone.wav"), text_file()};
  ASSERT_TRUE(drop(files));
  EXPECT_TRUE(boxes().empty());
  // The count for a drop that runs to its end with all boxes ticked. A drop that breaks off must
  // give none, as FileThatCannotBeOpenedEndsTheDropAndKeepsWhatWaits checks.
  EXPECT_EQ(beeps, 8);
  EXPECT_TRUE(f.drops_accepted());
  EXPECT_TRUE(f.isEnabled());
  EXPECT_TRUE(adding().add_files_update->isEnabled());
  EXPECT_TRUE(adding().adding_cancel->isEnabled());

  // waiting files sorted by name, grid rows in drop order
  ASSERT_EQ(f.files_to_add().size(), 4u);
  EXPECT_EQ(waiting_tree(), "Files:notes;series;tone;video;");
  std::string rows;
  // Walks the files in drop order and looks each record up by name, because the waiting list is
  // sorted and its positions differ from the grid's.
  for (const auto& p : files) {
    const item* it = find_item(f.files_to_add(), fs::path(p).filename().string());
    ASSERT_TRUE(it) << p;
    EXPECT_EQ(it->path, fs::path(p).parent_path().string() + "/") << p;
    EXPECT_EQ(it->size, std::to_string(fs::file_size(p)));
    EXPECT_EQ(it->crc32, zlib_crc(p));
    EXPECT_EQ(it->md5, md5sum_of(p));
    EXPECT_EQ(it->sha1, sha1_pairs(sha1sum_of(p)));
    // The expected grid line is built from the record just checked, so the comparison below shows
    // that grid and records agree.
    rows += it->name + "|" + it->size + "|" + it->crc32 + "|" + it->md5 + "|" + it->sha1 + ";";
  }
  EXPECT_EQ(grid_rows(), rows);
  EXPECT_EQ(adding().overall(), adding().overall_maximum());
  // One step for each file and 100 for each ticked checksum of each file: 4 + 3 * 100 * 4 = 1204,
  // whatever the sizes of the files.
  EXPECT_EQ(adding().overall_maximum(), 4 + 3 * 100 * 4);
  EXPECT_EQ(adding().file(), adding().file_maximum());
  // The display for a single file counts that file's own steps: 1 + 3 * 100 = 301. After the drop
  // it stands full for the last file.
  EXPECT_EQ(adding().file_maximum(), 301);

  const item& mkv = *find_item(f.files_to_add(), "series.mkv");
  // the container keeps no video bit rate, so the library gives none and id 16 is left out
  EXPECT_EQ(ids(mkv.technical), "0 1 2 3 10 11 12 13 14 15 20 21 22 23 24 30 31 32 33 34 100 101 102 ");
  // Rows 1, 2 and 3 count the video, audio and text streams. The id list above fits them: one
  // video block from 10, two audio blocks from 20 and 30, one text block from 100.
  EXPECT_EQ(value_of(mkv.technical, 1), "1");
  EXPECT_EQ(value_of(mkv.technical, 2), "2");
  EXPECT_EQ(value_of(mkv.technical, 3), "1");
  EXPECT_EQ(value_of(mkv.technical, 12), "320");
  EXPECT_EQ(value_of(mkv.technical, 13), "240");
  EXPECT_EQ(value_of(mkv.technical, 20), "Audio [0]");
  // The audio blocks lie ten ids apart with the same layout, so the language is row 24 for the
  // first stream and row 34 for the second.
  EXPECT_EQ(value_of(mkv.technical, 24), "en");
  EXPECT_EQ(value_of(mkv.technical, 34), "ja");
  EXPECT_EQ(value_of(mkv.technical, 100), "Text [0]");
  EXPECT_EQ(value_of(mkv.technical, 101), "fr");
  // The literal is in two parts because \x takes in every hex digit that follows; the "a" of "ais"
  // would otherwise become part of the escape.
  EXPECT_EQ(value_of(mkv.technical, 102),
            "Fran\xE7"
            "ais");  // the library's UTF-8 in the code page
  EXPECT_FALSE(value_of(mkv.technical, 11).empty());
  EXPECT_FALSE(value_of(mkv.technical, 21).empty());

  const item& avi = *find_item(f.files_to_add(), "video.avi");
  EXPECT_EQ(value_of(avi.technical, 1), "1");
  EXPECT_EQ(value_of(avi.technical, 2), "");  // no audio: the count still recorded, empty
  EXPECT_EQ(value_of(avi.technical, 12), "160");
  // The first 14 characters are exactly the ids 0, 1, 2, 3, 10 and 11 with their blanks; later
  // rows are left open here.
  EXPECT_EQ(ids(avi.technical).substr(0, 14), "0 1 2 3 10 11 ");

  const item& wav = *find_item(f.files_to_add(), "tone.wav");
  EXPECT_EQ(value_of(wav.technical, 1), "");
  EXPECT_EQ(value_of(wav.technical, 2), "1");
  // Without a video stream the whole block from 10 is left out, while the count in row 1 is still
  // recorded, empty.
  EXPECT_EQ(value_of(wav.technical, 10), "<none>");
  EXPECT_EQ(value_of(wav.technical, 20), "Audio [0]");

  EXPECT_TRUE(find_item(f.files_to_add(), "notes.txt")->technical.empty());

  // a name outside ASCII opens in the library too
  const std::string mkv_ids = ids(mkv.technical), mkv_crc = mkv.crc32;
  // The name on disk is UTF-8; the record is looked up below by the same name in the code page,
  // where each accented letter is one byte.
  const std::string accented = root + "S\xC3\xA9rie \xC3\xA0 voir.mkv";
  fs::copy_file(media("series.mkv"), accented);
  // This drop changes the waiting list, so mkv, avi and wav must not be used after it. The ids and
  // the checksum needed for the comparison were copied beforehand.
  ASSERT_TRUE(drop({accented}));
  const item* copy = find_item(f.files_to_add(), "S\xE9rie \xE0 voir.mkv");
  ASSERT_TRUE(copy);
  EXPECT_EQ(ids(copy->technical), mkv_ids);
  EXPECT_EQ(copy->crc32, mkv_crc);

  // Update files: into the editor, sorted, and the frame closed
  QTest::mouseClick(adding().add_files_update, Qt::LeftButton);
  EXPECT_FALSE(shown("adding_files1"));
  EXPECT_FALSE(f.drops_accepted());
  EXPECT_TRUE(f.files_to_add().empty());
  // The four files of the first drop and the accented copy.
  ASSERT_EQ(f.edit_files().size(), 5u);
  EXPECT_EQ(f.edit_files()[0].name, "notes.txt");
  EXPECT_TRUE(f.editor_modified());
  EXPECT_EQ(editor().files_tree->topLevelItem(0)->childCount(), 5);
  // Closing the frame also empties the grid: the headings are gone and two blank rows are left.
  EXPECT_EQ(adding().grid_row_count(), 2);
  EXPECT_EQ(adding().cell(0, 0), QString());

  // the saved list reads back the same records
  f.display_single1updateClick();
  // The editor's files have to be put into the list by the update click first, as the list is what
  // gets written.
  ASSERT_TRUE(f.write_list_file(list_path));
  const object& saved = f.series_list().front();
  series_list back;
  std::vector<std::string> groups;
  list_read_host host;
  ASSERT_TRUE(read_list_file(list_path, back, groups, host).ok());
  ASSERT_EQ(back.size(), 1u);
  const auto files_back = back.front().files();
  ASSERT_EQ(files_back.size(), 5u);
  const auto files_saved = saved.files();
  for (std::size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(files_back[k].name, files_saved[k].name);
    EXPECT_EQ(files_back[k].sha1, files_saved[k].sha1);
    EXPECT_EQ(ids(files_back[k].technical), ids(files_saved[k].technical));
    EXPECT_EQ(value_of(files_back[k].technical, 102), value_of(files_saved[k].technical, 102));
  }
}

// Goes through the states of the frame and asks in each whether a drag would be taken: closed,
// open on either tab, choosing a folder, and open again after a cancelled choice.
TEST_F(AddingFiles, DropsAreTakenOnlyWhereTheFrameSaysSo) {
  TForm1& f = open_editor();
  std::string a = root + "a.bin";
  write_bytes(a, "abc");
  EXPECT_FALSE(drag_over({a}));  // editor open, frame closed

  f.display_single1file_addClick();
  EXPECT_TRUE(drag_over({a}));
  // The second tab is for typed-in files and takes no drops, although the frame is still open.
  adding().JvgPageControl1->setCurrentIndex(1);
  EXPECT_FALSE(drag_over({a}));
  adding().JvgPageControl1->setCurrentIndex(0);
  EXPECT_TRUE(drag_over({a}));
  QTest::mouseClick(adding().adding_cancel, Qt::LeftButton);
  EXPECT_FALSE(shown("adding_files1"));
  EXPECT_FALSE(drag_over({a}));

  // extras: nothing is taken until "Go"; the folder choice's Cancel changes nothing
  f.display_single1extras_addClick();
  EXPECT_FALSE(drag_over({a}));
  // The frame is already shown but stays disabled until the folder is chosen.
  EXPECT_FALSE(adding().isEnabled());
  QTest::mouseClick(choice().cancel, Qt::LeftButton);
  EXPECT_FALSE(shown("adding_files1"));
  EXPECT_FALSE(shown("folder_select1"));
  EXPECT_FALSE(f.drops_accepted());
  f.display_single1file_addClick();
  f.display_single1extras_addClick();
  QTest::mouseClick(choice().cancel, Qt::LeftButton);
  // The frame was open for files before the extras were asked for, so Cancel goes back to that and
  // drops are taken again. In the round before, the frame had been closed and was closed again.
  EXPECT_TRUE(f.drops_accepted());

  // a drop with no box ticked keeps taking drops throughout and needs one step per file
  f.display_single1file_addClick();
  ASSERT_TRUE(drop({a}));
  EXPECT_EQ(adding().file_maximum(), 1);
  // Only name and size are filled; the three checksum columns stay empty because no box was
  // ticked.
  EXPECT_EQ(grid_rows(), "a.bin|3|||;");
  EXPECT_TRUE(f.drops_accepted());
  // the close button asks while files wait; No keeps them
  platform::box_queue::push(box_answer::no);
  QTest::mouseClick(adding().JvXPToolButton1, Qt::LeftButton);
  EXPECT_TRUE(shown("adding_files1"));
  EXPECT_EQ(f.files_to_add().size(), 1u);
  // The answer must be queued before the click, since the question comes up while the click is
  // handled. OK discards the waiting file and closes the frame.
  platform::box_queue::push(box_answer::ok);
  QTest::mouseClick(adding().JvXPToolButton1, Qt::LeftButton);
  EXPECT_FALSE(shown("adding_files1"));
  EXPECT_TRUE(f.files_to_add().empty());
  EXPECT_FALSE(f.drops_accepted());
  auto shown_boxes = boxes();
  // One question for each of the two clicks on the close button. The earlier Cancel, with nothing
  // waiting, asked nothing.
  ASSERT_EQ(shown_boxes.size(), 2u);
  EXPECT_EQ(shown_boxes[0].text, f.settings().texts()[26]);
}

TEST_F(AddingFiles, TheOldStyleGaugesShowTheProgress) {
  TForm1& f = open_editor();
  f.apply_bars("255");  // the old style in red
  f.display_single1file_addClick();
  adding().crccheck->setChecked(true);
  adding().sha1check->setChecked(true);
  std::string a = root + "a.bin", b = root + "b.bin";
  // The files are 20000 bytes and 1 byte long, yet each counts 100 steps per checksum, so the
  // displays must come out full for both.
  write_bytes(a, std::string(20000, 'a'));
  write_bytes(b, "b");
  ASSERT_TRUE(drop({a, b}));
  Tadding_files& d = adding();
  EXPECT_FALSE(d.overall_gauge->isHidden());
  EXPECT_TRUE(d.overall_bar->isHidden());
  // Two files with two checksums: 2 + 2 * 100 * 2 = 402.
  EXPECT_EQ(d.overall_gauge->maximum(), 2 + 2 * 100 * 2);
  EXPECT_EQ(d.overall_gauge->progress(), d.overall_gauge->maximum());
  EXPECT_EQ(d.file_gauge->maximum(), 201);
  EXPECT_EQ(d.file_gauge->progress(), 201);
  EXPECT_EQ(d.checksum_gauge->progress(), d.checksum_gauge->maximum());
  EXPECT_EQ(d.overall_bar->value(), 0);  // the hidden style stays where it was
  // Cancel sets all six displays back to 0
  QTest::mouseClick(d.adding_cancel, Qt::LeftButton);
  EXPECT_EQ(d.overall_gauge->progress(), 0);
  EXPECT_EQ(d.file_gauge->progress(), 0);
}

// Drops a good file, a bad one and a later one, in this order, for each kind of bad path. The good
// file stays, the later one is skipped and named in the message, and the frame can be used again.
TEST_F(AddingFiles, FileThatCannotBeOpenedEndsTheDropAndKeepsWhatWaits) {
  TForm1& f = open_editor();
  fs::create_directories(root + "a folder");
  std::string fifo = root + "pipe";
  // Opening a pipe for reading normally blocks until someone writes to it, and nobody does here;
  // an intake that simply opened it would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string later = root + "later.avi", waiting = root + "waiting.avi";
  write_bytes(later, "later");
  write_bytes(waiting, "w");
  const std::string bad_ones[] = {root + "a folder", fifo, "/dev/null", root + "missing.avi"};
  f.display_single1file_addClick();
  adding().crccheck->setChecked(true);
  ASSERT_TRUE(drop({waiting}));
  // The drop of the waiting file ended well and may have beeped, so the count starts afresh for
  // the rounds below.
  beeps = 0;
  int round = 0;
  for (const std::string& bad : bad_ones) {
    SCOPED_TRACE(bad);
    // a file of a name not taken yet, each round
    const std::string good = root + "good" + std::to_string(++round) + ".avi";
    write_bytes(good, "good");
    ASSERT_TRUE(drop({good, bad, later}));
    auto shown_boxes = boxes();
    // One box for each round, not a running total.
    ASSERT_EQ(shown_boxes.size(), 1u);
    EXPECT_EQ(shown_boxes[0].kind, box_kind::error);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the text.
    EXPECT_EQ(shown_boxes[0].text.rfind(f.settings().texts()[54], 0), 0u);
    EXPECT_NE(shown_boxes[0].text.find(bad), std::string::npos);
    // the message names what else of the drop was skipped
    EXPECT_NE(shown_boxes[0].text.find("not taken in either:\n" + later), std::string::npos) << shown_boxes[0].text;
    EXPECT_FALSE(find_item(f.files_to_add(), "later.avi"));
    EXPECT_TRUE(find_item(f.files_to_add(), "waiting.avi"));
    EXPECT_TRUE(find_item(f.files_to_add(), "good" + std::to_string(round) + ".avi"));
    EXPECT_TRUE(f.drops_accepted());
    EXPECT_TRUE(f.isEnabled());
    EXPECT_TRUE(adding().add_files_update->isEnabled());
    EXPECT_EQ(beeps, 0);
  }
}

// Removes the file from inside the running drop. The error found in the later pass must leave
// nothing half taken in, and must give back the controls, the drops and the label.
TEST_F(AddingFiles, FileThatVanishesBetweenPassesLeavesTheWindowUsable) {
  TForm1& f = open_editor();
  std::string big = root + "big.bin";
  write_bytes(big, std::string(4 << 20, 'x'));
  f.display_single1file_addClick();
  adding().crccheck->setChecked(true);
  adding().md5check->setChecked(true);
  // once the file has been looked at, before its checksums are read (the window shows the
  // checksum label and handles its events), the file goes away: it can no longer be opened
  // the window handles its events at most every few milliseconds: wait until the first step
  // of the checksums will
  ASSERT_TRUE(QTest::qWaitFor([&] { return adding().pump_due(); }));
  // A timer of 0 fires the next time events are handled, which is inside the call below. The
  // lambda refers to local variables, so it has to run before the test returns.
  QTimer::singleShot(0, [&] { fs::remove(big); });
  f.add_dropped_files({QString::fromStdString(big)});
  auto shown_boxes = boxes();
  ASSERT_EQ(shown_boxes.size(), 1u);
  EXPECT_NE(shown_boxes[0].text.find(big), std::string::npos);
  EXPECT_TRUE(f.files_to_add().empty());
  EXPECT_TRUE(f.isEnabled());
  EXPECT_TRUE(f.drops_accepted());
  EXPECT_FALSE(f.intake_busy());
  EXPECT_EQ(adding().checksum_label->text(), QStringLiteral("Checksum:"));
}

// The label shows its resting text before a drop, after one that ends well and after one that
// breaks off. Each path back to rest must use the loaded language, not the English text.
TEST_F(AddingFiles, TheChecksumLabelBetweenReadsSpeaksTheLanguageInUse) {
  TForm1& f = open_editor();
  f.load_language("german.xml");
  const QString german = QStringLiteral("Pr\u00FCfsumme:");
  EXPECT_EQ(adding().checksum_label->text(), german);
  f.display_single1file_addClick();
  adding().crccheck->setChecked(true);
  // after a read that ends well
  std::string small = root + "small.bin";
  write_bytes(small, "some bytes");
  f.add_dropped_files({QString::fromStdString(small)});
  ASSERT_EQ(f.files_to_add().size(), 1u);
  EXPECT_EQ(adding().checksum_label->text(), german);
  // and after a read that breaks off: the file goes away before its checksum is read
  std::string big = root + "big.bin";
  write_bytes(big, std::string(4 << 20, 'x'));
  ASSERT_TRUE(QTest::qWaitFor([&] { return adding().pump_due(); }));
  QTimer::singleShot(0, [&] { fs::remove(big); });
  f.add_dropped_files({QString::fromStdString(big)});
  EXPECT_EQ(boxes().size(), 1u);
  // Still only small.bin: the file that went away is not added.
  EXPECT_EQ(f.files_to_add().size(), 1u);
  EXPECT_EQ(adding().checksum_label->text(), german);
}

// Looks at the displays from a timer in the middle of the read, then checks the results. The label
// names both ticked checksums at once, and the unticked MD5 stays empty.
TEST_F(AddingFiles, OneReadGivesTheTickedChecksumsAndMovesTheDisplaysForAll) {
  TForm1& f = open_editor();
  std::string big = root + "big.bin";
  std::string bytes(8 << 20, '\0');
  // Neighbouring blocks of 512 bytes differ: byte 0 is 0, while byte 512 is the low byte of 512 *
  // 131 + 1 = 67073, which is 1.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + (i >> 9));
  write_bytes(big, bytes);
  f.display_single1file_addClick();
  adding().crccheck->setChecked(true);
  adding().sha1check->setChecked(true);
  QString label_meanwhile;
  // A start value the display cannot have: if the timer did not fire during the drop, the check
  // for at least 0 fails.
  int file_meanwhile = -1;
  ASSERT_TRUE(QTest::qWaitFor([&] { return adding().pump_due(); }));
  QTimer::singleShot(0, [&] {
    label_meanwhile = adding().checksum_label->text();
    file_meanwhile = adding().file();
  });
  f.add_dropped_files({QString::fromStdString(big)});
  EXPECT_EQ(label_meanwhile, QStringLiteral("CRC32, SHA1:"));
  EXPECT_GE(file_meanwhile, 0);
  // The file's full count is 1 + 2 * 100 = 201, so a lower value shows that the lambda ran before
  // the file was finished.
  EXPECT_LT(file_meanwhile, 201);
  EXPECT_EQ(adding().checksum_label->text(), QStringLiteral("Checksum:"));
  ASSERT_EQ(f.files_to_add().size(), 1u);
  EXPECT_EQ(f.files_to_add()[0].crc32, zlib_crc(big));
  EXPECT_EQ(f.files_to_add()[0].md5, "");
  EXPECT_EQ(f.files_to_add()[0].sha1, sha1_pairs(sha1sum_of(big)));
  EXPECT_EQ(adding().overall_maximum(), 1 + 2 * 100);
  EXPECT_EQ(adding().overall(), adding().overall_maximum());
  EXPECT_EQ(adding().file_maximum(), 201);
  EXPECT_TRUE(f.isEnabled());
  EXPECT_TRUE(f.drops_accepted());
}

// Asks the window to close from inside the drop. The window must still be there when the drop
// returns, and the checksum must cover the whole file, not the part read before the request.
TEST_F(AddingFiles, ClosingTheWindowDuringADropWaitsForItsEnd) {
  TForm1& f = open_editor();
  std::string big = root + "big.bin";
  write_bytes(big, std::string(32 << 20, 'x'));
  f.display_single1file_addClick();
  adding().md5check->setChecked(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return adding().pump_due(); }));
  QTimer::singleShot(0, [&] { f.close(); });
  f.add_dropped_files({QString::fromStdString(big)});
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(shown("adding_files1"));
  EXPECT_TRUE(shown("display_single1"));
  ASSERT_EQ(f.files_to_add().size(), 1u);
  EXPECT_EQ(f.files_to_add()[0].md5, md5sum_of(big));
}

// Starts a second drop from inside the first. It must be neither mixed into the running pass nor
// thrown away, but taken in afterwards with the same checksum ticked.
TEST_F(AddingFiles, NothingDroppedDuringADropIsLost) {
  TForm1& f = open_editor();
  std::string big = root + "big.bin", small = root + "small.bin";
  write_bytes(big, std::string(32 << 20, 'x'));
  write_bytes(small, "s");
  f.display_single1file_addClick();
  adding().md5check->setChecked(true);
  bool refused_meanwhile = false;
  ASSERT_TRUE(QTest::qWaitFor([&] { return adding().pump_due(); }));
  QTimer::singleShot(0, [&] {
    refused_meanwhile = !drag_over({small});               // the desktop's drag is refused during a pass
    f.add_dropped_files({QString::fromStdString(small)});  // a drop already on its way waits
  });
  f.add_dropped_files({QString::fromStdString(big)});
  EXPECT_TRUE(refused_meanwhile);
  // The waiting drop may still be under way when the first call returns, so events are handled
  // until the intake is idle, for 10 seconds at most.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !f.intake_busy(); }, 10000));
  ASSERT_EQ(f.files_to_add().size(), 2u);
  EXPECT_EQ(f.files_to_add()[1].name, "small.bin");
  // 32 << 20 is 33554432 bytes. Only the MD5 column is filled, and the waiting file gets the grid
  // row after the first.
  EXPECT_EQ(grid_rows(), "big.bin|33554432||" + md5sum_of(big) + "|;small.bin|1||" + md5sum_of(small) + "|;");
}

// A file that becomes shorter during the read is not an error like one that cannot be opened:
// there is no box, the file is kept, and the MD5 is left empty instead of covering only part of
// it.
TEST_F(AddingFiles, FileThatShrinksWhileHashedIsTakenInWithoutThatChecksum) {
  TForm1& f = open_editor();
  std::string big = root + "big.bin";
  write_bytes(big, std::string(32 << 20, 'x'));
  std::string empty = root + "empty.bin";
  write_bytes(empty, "");
  f.display_single1file_addClick();
  adding().md5check->setChecked(true);
  adding().sha1check->setChecked(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return adding().pump_due(); }));
  // Cuts the file from 32 MiB to 1000 bytes while the drop is handling events.
  QTimer::singleShot(0, [&] { fs::resize_file(big, 1000); });
  f.add_dropped_files({QString::fromStdString(big), QString::fromStdString(empty)});
  EXPECT_TRUE(boxes().empty());
  const item* b = find_item(f.files_to_add(), "big.bin");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->md5, "");
  const item* e = find_item(f.files_to_add(), "empty.bin");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->size, "0");
  // The fixed MD5 of no bytes at all. An empty file still has checksums, so an empty field means
  // that none was obtained.
  EXPECT_EQ(e->md5, "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(e->sha1, "DA 39 A3 EE 5E 6B 4B 0D 32 55 BF EF 95 60 18 90 AF D8 07 09");
  EXPECT_TRUE(f.isEnabled());
}

TEST_F(AddingFiles, NamesOfTheCodePageAreStoredAndReopenTheFile) {
  TForm1& f = open_editor();
  // every byte from 0x80 to 0xFF that the code page maps, in two names (a name holds 255 bytes)
  const std::string undefined = "\x81\x8D\x8F\x90\x9D";
  std::string low, high;
  // The counter is an int because an unsigned char would wrap from 0xFF to 0 and the loop would
  // not end.
  for (int b = 0x80; b <= 0xFF; ++b) {
    if (undefined.find(static_cast<char>(b)) != std::string::npos) continue;
    (b < 0xC0 ? low : high) += static_cast<char>(b);
  }
  // The length comes from many folders of 50 letters, since a single name may not be longer than
  // 255 bytes.
  std::string deep = root;
  while (deep.size() < 700) deep += std::string(50, 'd') + "/";  // longer than 500 characters
  std::vector<std::string> paths;
  for (const std::string& cp : {low + ".avi", high + ".mkv"}) {
    fs::path p = fs::path(deep) / platform::fs_path(cp);
    fs::create_directories(p.parent_path());
    // Each file holds its own code page name as content, so reading it back through the stored
    // path proves that the right file was found.
    write_bytes(p.string(), cp);
    paths.push_back(p.string());
  }
  // a name outside the code page is refused by name; the others are taken
  std::string foreign = root + "\xE6\x97\xA5\xE6\x9C\xAC.avi";
  write_bytes(foreign, "x");
  paths.push_back(foreign);

  f.display_single1file_addClick();
  ASSERT_TRUE(drop(paths));
  auto shown_boxes = boxes();
  ASSERT_EQ(shown_boxes.size(), 1u);
  EXPECT_EQ(platform::from_cp1252(shown_boxes[0].text).contains(QString::fromUtf8("\xE6\x97\xA5")), false);
  // Each of the two characters outside the code page appears as one question mark, so the message
  // still shows the ending of the refused name.
  EXPECT_NE(shown_boxes[0].text.find("??.avi"), std::string::npos);
  ASSERT_EQ(f.files_to_add().size(), 2u);
  for (const item& it : f.files_to_add()) {
    SCOPED_TRACE(it.name);
    EXPECT_TRUE(it.name == low + ".avi" || it.name == high + ".mkv");
    EXPECT_EQ(it.path, platform::cp1252_name(deep));
    // the stored path and name find the same file again
    EXPECT_EQ(read_bytes(platform::fs_path(it.path + it.name).string()), it.name);
  }
  // Row 0 holds the headings, so the first dropped file is in row 1.
  EXPECT_EQ(adding().cell(1, 0), platform::from_cp1252(low + ".avi"));
}

// Fills in the second tab as a user would: when the button is enabled, what is refused, how title,
// extension and size are tidied, and how typed files mix with dropped ones.
TEST_F(AddingFiles, TypedFiles) {
  TForm1& f = open_editor();
  f.display_single1file_addClick();
  Tadding_files& a = adding();
  a.JvgPageControl1->setCurrentIndex(1);
  EXPECT_FALSE(a.add_single_file->isEnabled());
  // Blanks alone do not count as a title. They stay in the field, so the next typing makes it "
  // Zeta".
  QTest::keyClicks(a.add_single_title, "  ");
  EXPECT_FALSE(a.add_single_file->isEnabled());
  QTest::keyClicks(a.add_single_title, "Zeta");
  EXPECT_TRUE(a.add_single_file->isEnabled());

  // the found-file note follows path + name as typed
  std::string there = root + "there.avi";
  write_bytes(there, "x");
  QTest::keyClicks(a.add_single_path, QString::fromStdString(root));
  // The path alone names an existing folder, but the note waits for a file.
  EXPECT_FALSE(a.Label6->isVisibleTo(&a));
  QTest::keyClicks(a.add_single_filename, "there.avi");
  EXPECT_TRUE(a.Label6->isVisibleTo(&a));

  // a size that is no whole number of bytes is refused and nothing is added
  QTest::keyClicks(a.add_single_extension, "avi");
  QTest::keyClicks(a.add_single_size, "12.5 MB");
  QTest::mouseClick(a.add_single_file, Qt::LeftButton);
  auto shown_boxes = boxes();
  ASSERT_EQ(shown_boxes.size(), 1u);
  EXPECT_EQ(shown_boxes[0].kind, box_kind::error);
  EXPECT_NE(shown_boxes[0].text.find("12.5 MB"), std::string::npos);
  EXPECT_TRUE(f.files_to_add().empty());
  // After the refusal the fields keep what was typed, so only the size has to be corrected.
  EXPECT_EQ(a.add_single_title->text(), QStringLiteral("  Zeta"));

  // Blanks around the number are accepted and dropped from the record.
  a.add_single_size->setText(QStringLiteral(" 734003200 "));
  QTest::mouseClick(a.add_single_file, Qt::LeftButton);
  ASSERT_EQ(f.files_to_add().size(), 1u);
  EXPECT_EQ(f.files_to_add()[0].title, "Zeta");
  // The dot was added to the typed "avi"; the ".ogm" below already has one and gets no second.
  EXPECT_EQ(f.files_to_add()[0].extension, ".avi");
  EXPECT_EQ(f.files_to_add()[0].size, "734003200");
  EXPECT_EQ(a.add_single_title->text(), QString());
  EXPECT_FALSE(a.add_single_file->isEnabled());
  EXPECT_TRUE(a.add_files_update->isEnabled());

  // not sorted in until a drop sorts the whole list; its grid row stays empty
  QTest::keyClicks(a.add_single_title, "Alpha");
  QTest::keyClicks(a.add_single_extension, ".ogm");
  QTest::mouseClick(a.add_single_file, Qt::LeftButton);
  EXPECT_EQ(waiting_tree(), "Files:Zeta;Alpha;");
  EXPECT_EQ(f.files_to_add()[1].extension, ".ogm");
  // A size left blank is stored as "0.0", not as an empty text.
  EXPECT_EQ(f.files_to_add()[1].size, "0.0");
  // Back to the first tab, as drops are refused on the second.
  a.JvgPageControl1->setCurrentIndex(0);
  std::string m = root + "Middle.avi";
  write_bytes(m, "m");
  ASSERT_TRUE(drop({m}));
  EXPECT_EQ(waiting_tree(), "Files:Alpha;Middle;Zeta;");
  // Two blank rows for the typed files come first, then the dropped one. The grid keeps the order
  // of adding even though the list was sorted.
  EXPECT_EQ(grid_rows(), "||||;||||;Middle.avi|1|||;");
}

TEST_F(AddingFiles, ExtrasIntoANewFolderOrAnExistingOne) {
  TForm1& f = open_editor();
  // a series without folders: only "Create a new folder" is offered
  QTest::mouseClick(editor().extras_add, Qt::LeftButton);
  ASSERT_TRUE(shown("folder_select1"));
  EXPECT_TRUE(choice().RadioButton2->isChecked());
  EXPECT_FALSE(choice().RadioButton1->isEnabled());
  EXPECT_FALSE(choice().folder_selecter->isEnabled());
  EXPECT_TRUE(choice().folder_create->isEnabled());
  EXPECT_EQ(adding().cell(0, 2), QStringLiteral("CRC32"));

  // a blank name is refused
  QTest::keyClicks(choice().folder_create, "  ");
  QTest::mouseClick(choice().go, Qt::LeftButton);
  auto shown_boxes = boxes();
  ASSERT_EQ(shown_boxes.size(), 1u);
  EXPECT_EQ(shown_boxes[0].kind, box_kind::warning);
  EXPECT_EQ(shown_boxes[0].text, f.settings().texts()[31]);
  EXPECT_TRUE(shown("folder_select1"));
  // The refusal comes before anything is created.
  EXPECT_TRUE(f.edit_folders().empty());

  // "Go" with a name, then Cancel: the new, still empty folder goes again
  choice().folder_create->setText(QStringLiteral(" Songs "));
  QTest::mouseClick(choice().go, Qt::LeftButton);
  EXPECT_FALSE(shown("folder_select1"));
  // The folder exists in the editor from "Go" on, before any file is added, which is why Cancel
  // has to take it away again.
  ASSERT_EQ(f.edit_folders().size(), 1u);
  // The blanks only matter for the test of an empty name; the name itself is kept as typed.
  EXPECT_EQ(f.edit_folders()[0].name, " Songs ");
  EXPECT_TRUE(adding().isEnabled());
  EXPECT_TRUE(f.drops_accepted());
  QTest::mouseClick(adding().adding_cancel, Qt::LeftButton);
  EXPECT_TRUE(f.edit_folders().empty());

  // into a new folder for real
  QTest::mouseClick(editor().extras_add, Qt::LeftButton);
  choice().folder_create->setText(QStringLiteral("Songs"));
  QTest::mouseClick(choice().go, Qt::LeftButton);
  std::string op = root + "op.mkv";
  write_bytes(op, "opening");
  ASSERT_TRUE(drop({op}));
  QTest::mouseClick(adding().add_files_update, Qt::LeftButton);
  ASSERT_EQ(f.edit_folders().size(), 1u);
  ASSERT_EQ(f.edit_folders()[0].extras.size(), 1u);
  EXPECT_EQ(f.edit_folders()[0].extras[0].name, "op.mkv");
  EXPECT_EQ(editor().extras_tree->topLevelItem(0)->childCount(), 1);
  EXPECT_EQ(f.add_files_target(), 1);
}

// The counterpart to the new folder that Cancel removes: an empty folder the series already had
// must stay.
TEST_F(AddingFiles, CancelKeepsAFolderTheSeriesHadAndTypedNamesChooseNoFolder) {
  TForm1& f = open_editor({kelvbook::folder{"Empty", {}}, kelvbook::folder{"Songs", {}}});
  f.display_single1extras_addClick();
  EXPECT_TRUE(choice().RadioButton1->isChecked());
  EXPECT_EQ(choice().folder_selecter->count(), 2);
  EXPECT_EQ(choice().folder_selecter->currentText(), QStringLiteral("Empty"));

  // text typed into the list that names no folder
  choice().folder_selecter->setEditText(QStringLiteral("Nowhere"));
  // The field can be edited, so its text may match no folder; "Go" then gives the same message as
  // for a blank new name.
  QTest::mouseClick(choice().go, Qt::LeftButton);
  auto shown_boxes = boxes();
  ASSERT_EQ(shown_boxes.size(), 1u);
  EXPECT_EQ(shown_boxes[0].text, f.settings().texts()[31]);
  EXPECT_TRUE(shown("folder_select1"));

  // Choosing an entry again replaces the text that matched nothing.
  choice().folder_selecter->setCurrentIndex(0);
  QTest::mouseClick(choice().go, Qt::LeftButton);
  EXPECT_EQ(f.extras_folder_index(), 0);
  QTest::mouseClick(adding().adding_cancel, Qt::LeftButton);
  // the folder was the series' own: it stays, although it holds no extras
  ASSERT_EQ(f.edit_folders().size(), 2u);
  EXPECT_EQ(f.edit_folders()[0].name, "Empty");
}

}  // namespace
