// Pictures of the list view and of the editor with a filled series, saved as PNG files in
// the build tree for a look by eye.
#include <QImage>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include "kelvbook/tests/ui_editor/editor_fixture.h"
#include "kelvbook/ui/editor/editor_pages.h"

using namespace kelvbook;
using namespace kelvbook::testing;
namespace fs = std::filesystem;

namespace {

// Builds six series in memory, opens them in the main window and saves pictures of the list, of a
// search and of four states of the editor. One long run does it all, and each picture shows what
// the steps before it left behind, so moving a step changes the later pictures. Events are
// processed before each picture so that pending layout and painting are done. The few assertions
// only make sure that the editor really shows the filled series.
class Screenshots : public editor_test {};

TEST_F(Screenshots, ListViewAndEditor) {
  install_english();
  // The cover must be on disk before the editor opens, under the very name that the first series
  // stores as its image.
  QImage cover(120, 160, QImage::Format_RGB32);
  cover.fill(QColor(70, 110, 170));
  fs::create_directories(root + "img");
  ASSERT_TRUE(cover.save(QString::fromStdString(root + "img/image_orbit&stars.png")));

  list_date today = system_today();
  series_list list;
  const char* titles[] = {"Orbit", "Harbour Lights", "Quiet <Days> & Nights", "Red Sky", "Winter Tale", ""};
  // The index varies the rows: groups alternate between Moon and Stars, ratings run from 1 to 5
  // and end with 9, only the fourth series is ongoing, and the last title is empty.
  for (int i = 0; i < 6; ++i) {
    object o = series(titles[i], 8 + i, 12);
    o.set_year(1998 + i);
    o.set_type("TV");
    o.set_group(i % 2 ? "Stars" : "Moon");
    o.set_quality("DVD");
    o.set_location("Shelf " + std::to_string(i + 1));
    o.set_rating(i < 5 ? i + 1 : 9);
    o.set_viewed(i % 2 == 0);
    o.set_ongoing(i == 3);
    o.set_dubs({std::to_string(i), "8"});
    o.set_subs({"11"});
    o.set_genres({"0", std::to_string(i + 2), "3"});
    if (i == 1) o.set_listed(12);
    if (i < 2) o.set_date_added(today.day, today.month, today.year);
    list.push_back(o);
  }
  // The loop gave index 0 the group Moon; Stars makes the record agree with the group part of its
  // picture name.
  list[0].set_group("Stars");
  list[0].set_image("image_orbit&stars.png");
  list[0].set_synopsis({"A crew far from home.", "Twelve episodes."});
  item ep;
  ep.title = "Orbit 01";
  ep.name = "orbit01.mkv";
  ep.path = "/videos/orbit/";
  ep.size = "734003200";
  ep.crc32 = "1A2B3C4D";
  ep.technical = {{0, "23mn 50s"},  {1, "1"},          {2, "2"},    {3, "1"},          {10, "Video"},
                  {11, "AVC"},      {12, "1280"},      {13, "720"}, {20, "Audio [0]"}, {21, "AAC"},
                  {24, "Japanese"}, {30, "Audio [1]"}, {31, "AAC"}, {100, "Text [0]"}, {101, "English"}};
  list[0].set_files({ep});

  TForm1& f = open(list);
  settings_of(f).set_series_colours({0x00008000, 0x000000C0, 0x00C06000});
  const int widths[15] = {30, 60, 180, 150, 50, 45, 70, 50, 60, 60, 50, 45, 70, 45, 45};
  for (int k = 0; k < 15; ++k) view().set_column_width(k, widths[k]);
  f.resize(1100, 620);
  f.show();
  view().repaint_grids();
  QApplication::processEvents();
  save_screenshot(&f, "list_view.png");

  view().search->setText(QStringLiteral("or"));
  QApplication::processEvents();
  save_screenshot(&f, "list_view_search.png");
  view().JvXPToolButton1Click();

  // Orbit was pushed first but sits in row 2, because by title the empty one and Harbour Lights
  // come before it.
  view().select_row(2);  // Orbit
  f.display_list1JvLabel2Click();
  ASSERT_FALSE(editor().isHidden());
  ASSERT_EQ(editor().title->text(), QStringLiteral("Orbit"));
  QApplication::processEvents();
  save_screenshot(&f, "editor_main.png");
  Tdisplay_single& d = editor();
  d.JvgPageControl1->setCurrentIndex(1);
  QTreeWidgetItem* file = d.files_tree->topLevelItem(0)->child(0);
  d.files_tree->setCurrentItem(file);
  // Setting the current item does not emit itemClicked, so the signal is sent by hand to run what
  // a click on the file would run.
  emit d.files_tree->itemClicked(file, 0);
  QApplication::processEvents();
  save_screenshot(&f, "editor_files.png");
  d.TabSheet2->findChild<QTabWidget*>()->setCurrentIndex(1);
  QApplication::processEvents();
  save_screenshot(&f, "editor_technical.png");
  d.JvgPageControl1->setCurrentIndex(3);
  QApplication::processEvents();
  save_screenshot(&f, "editor_pictures.png");
}

}  // namespace
