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

#include "intake_fixture.h"
#include "kelvbook/intake/technical_codes.h"
#include "kelvbook/platform/codepage.h"
#include "kelvbook/ui/list_display_options.h"
#include "media_files.h"

using namespace kelvbook;
using namespace kelvbook::testing;
using platform::box_answer;
using platform::box_kind;
namespace fs = std::filesystem;

namespace {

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

std::string zlib_crc(const std::string& path) {
  std::string bytes = read_bytes(path);
  uLong c = crc32(0L, Z_NULL, 0);
  c = crc32(c, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08lX", c);
  return buf;
}

// sha1sum's digest as the record keeps it: upper-case pairs separated by blanks.
std::string sha1_pairs(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    if (i) out += ' ';
    out += static_cast<char>(std::toupper(hex[i]));
    out += static_cast<char>(std::toupper(hex[i + 1]));
  }
  return out;
}

const item* find_item(const std::vector<item>& items, const std::string& name) {
  for (const auto& it : items)
    if (it.name == name) return &it;
  return nullptr;
}

class AddingFiles : public intake_test {
 protected:
  void tick_all() {
    form().display_options->techInfo->setChecked(true);
    for (QCheckBox* b : {adding().crccheck, adding().md5check, adding().sha1check}) b->setChecked(true);
  }
  std::string media(const char* name) { return media_folder() + "/" + name; }
  std::string text_file() {
    std::string p = root + "notes.txt";
    write_bytes(p, "not a video\n");
    return p;
  }
};

TEST_F(AddingFiles, DropTakesInMediaFilesWithTechnicalRowsAndChecksums) {
  ASSERT_FALSE(media_folder().empty()) << "ffmpeg could not make the media files";
  TForm1& f = open_editor();
  tick_all();
  EXPECT_FALSE(f.drops_accepted());
  QTest::mouseClick(editor().file_add, Qt::LeftButton);
  ASSERT_TRUE(shown("adding_files1"));
  EXPECT_TRUE(f.drops_accepted());
  EXPECT_EQ(adding().cell(0, 0), QStringLiteral("  Filename"));
  EXPECT_EQ(adding().cell(0, 4), QStringLiteral("  SHA1"));

  const std::vector<std::string> files = {media("video.avi"), media("series.mkv"), media("tone.wav"), text_file()};
  ASSERT_TRUE(drop(files));
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(beeps, 8);
  EXPECT_TRUE(f.drops_accepted());
  EXPECT_TRUE(f.isEnabled());
  EXPECT_TRUE(adding().add_files_update->isEnabled());
  EXPECT_TRUE(adding().adding_cancel->isEnabled());

  // waiting files sorted by name, grid rows in drop order
  ASSERT_EQ(f.files_to_add.size(), 4u);
  EXPECT_EQ(waiting_tree(), "Files:notes;series;tone;video;");
  std::string rows;
  for (const auto& p : files) {
    const item* it = find_item(f.files_to_add, fs::path(p).filename().string());
    ASSERT_TRUE(it) << p;
    EXPECT_EQ(it->path, fs::path(p).parent_path().string() + "/") << p;
    EXPECT_EQ(it->size, std::to_string(fs::file_size(p)));
    EXPECT_EQ(it->crc32, zlib_crc(p));
    EXPECT_EQ(it->md5, md5sum_of(p));
    EXPECT_EQ(it->sha1, sha1_pairs(sha1sum_of(p)));
    rows += it->name + "|" + it->size + "|" + it->crc32 + "|" + it->md5 + "|" + it->sha1 + ";";
  }
  EXPECT_EQ(grid_rows(), rows);
  EXPECT_EQ(adding().overall(), adding().overall_maximum());
  EXPECT_EQ(adding().overall_maximum(), 4 + 3 * 100 * 4);
  EXPECT_EQ(adding().file(), adding().file_maximum());
  EXPECT_EQ(adding().file_maximum(), 301);

  const item& mkv = *find_item(f.files_to_add, "series.mkv");
  // the container keeps no video bit rate, so the library gives none and id 16 is left out
  EXPECT_EQ(ids(mkv.technical), "0 1 2 3 10 11 12 13 14 15 20 21 22 23 24 30 31 32 33 34 100 101 102 ");
  EXPECT_EQ(value_of(mkv.technical, 1), "1");
  EXPECT_EQ(value_of(mkv.technical, 2), "2");
  EXPECT_EQ(value_of(mkv.technical, 3), "1");
  EXPECT_EQ(value_of(mkv.technical, 12), "320");
  EXPECT_EQ(value_of(mkv.technical, 13), "240");
  EXPECT_EQ(value_of(mkv.technical, 20), "Audio [0]");
  EXPECT_EQ(value_of(mkv.technical, 24), "en");
  EXPECT_EQ(value_of(mkv.technical, 34), "ja");
  EXPECT_EQ(value_of(mkv.technical, 100), "Text [0]");
  EXPECT_EQ(value_of(mkv.technical, 101), "fr");
  EXPECT_EQ(value_of(mkv.technical, 102), "Francais");
  EXPECT_FALSE(value_of(mkv.technical, 11).empty());
  EXPECT_FALSE(value_of(mkv.technical, 21).empty());

  const item& avi = *find_item(f.files_to_add, "video.avi");
  EXPECT_EQ(value_of(avi.technical, 1), "1");
  EXPECT_EQ(value_of(avi.technical, 2), "");  // no audio: the count still recorded, empty
  EXPECT_EQ(value_of(avi.technical, 12), "160");
  EXPECT_EQ(ids(avi.technical).substr(0, 14), "0 1 2 3 10 11 ");

  const item& wav = *find_item(f.files_to_add, "tone.wav");
  EXPECT_EQ(value_of(wav.technical, 1), "");
  EXPECT_EQ(value_of(wav.technical, 2), "1");
  EXPECT_EQ(value_of(wav.technical, 10), "<none>");
  EXPECT_EQ(value_of(wav.technical, 20), "Audio [0]");

  EXPECT_TRUE(find_item(f.files_to_add, "notes.txt")->technical.empty());

  // Update files: into the editor, sorted, and the frame closed
  QTest::mouseClick(adding().add_files_update, Qt::LeftButton);
  EXPECT_FALSE(shown("adding_files1"));
  EXPECT_FALSE(f.drops_accepted());
  EXPECT_TRUE(f.files_to_add.empty());
  ASSERT_EQ(f.edit_files.size(), 4u);
  EXPECT_EQ(f.edit_files[0].name, "notes.txt");
  EXPECT_TRUE(f.editor_modified);
  EXPECT_EQ(editor().files_tree->topLevelItem(0)->childCount(), 4);
  EXPECT_EQ(adding().grid_row_count(), 2);
  EXPECT_EQ(adding().cell(0, 0), QString());

  // the saved list reads back the same records
  f.display_single1updateClick();
  ASSERT_TRUE(f.write_list_file(list_path));
  const object& saved = f.series_list.front();
  series_list back;
  std::vector<std::string> groups;
  list_read_host host;
  ASSERT_TRUE(read_list_file(list_path, back, groups, host).ok());
  ASSERT_EQ(back.size(), 1u);
  const auto files_back = back.front().files();
  ASSERT_EQ(files_back.size(), 4u);
  const auto files_saved = saved.files();
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(files_back[k].name, files_saved[k].name);
    EXPECT_EQ(files_back[k].sha1, files_saved[k].sha1);
    EXPECT_EQ(ids(files_back[k].technical), ids(files_saved[k].technical));
    EXPECT_EQ(value_of(files_back[k].technical, 102), value_of(files_saved[k].technical, 102));
  }
}

}  // namespace
