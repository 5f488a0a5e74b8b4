// Draws the main window with an open list and saves it as a picture in the build folder.
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <algorithm>
#include <QTest>

#include "kelvbook/tests/ui_main_form/form_fixture.h"

using namespace kelvbook;
using namespace kelvbook::testing;

class Screenshot : public form_test {};

TEST_F(Screenshot, MainWindowWithAnOpenList) {
  install_english();
  series_list list;
  const char* titles[] = {"Blue Harbour", "Clockwork Garden", "Ember Road",  "Glass Tide",
                          "Iron Lantern", "Moonlit Archive",  "Quiet Orbit", "Silver Meadow"};
  int i = 0;
  for (const char* t : titles) {
    // The index varies the rows: titles 0 to 7 alternate between the two groups, titles 0, 3 and 6
    // are marked viewed, and the rating runs from 0 to 5, then 0 and 1 again for the last two.
    object o = series(t, 10 + i, 12 + i);
    o.set_type("TV");
    o.set_year(1995 + i);
    o.set_group(i % 2 ? "Studio North" : "Studio West");
    o.set_quality("DVD");
    o.set_viewed(i % 3 == 0);
    o.set_rating(i % 6);
    o.set_genres({"0", std::to_string(i + 1)});
    o.set_dubs({"5"});
    o.set_subs({"5", "9"});
    o.set_location("Shelf " + std::to_string(i));
    ++i;
    list.push_back(o);
  }
  std::string path = make_list("collection.ostrig", list);
  const char* src = std::getenv("TEST_SOURCE_DIR");
  // The copy has to be in place before start() creates the form. Without overwrite_existing,
  // copy_file throws when the target is already there.
  std::filesystem::copy_file(std::string(src) + "/../../data/src/drawGrid.xml", root + "src/drawGrid.xml",
                             std::filesystem::copy_options::overwrite_existing);
  TForm1& f = start({QString::fromStdString(path)});
  ASSERT_TRUE(f.list_open());
  settle(&f);
  QImage shot = f.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  const char* out_dir = std::getenv("TEST_BINARY_DIR");
  std::string out = std::string(out_dir ? out_dir : ".") + "/main_window.png";
  ASSERT_TRUE(shot.save(QString::fromStdString(out)));
  // something was drawn: the picture is not one flat colour
  QRgb first = shot.pixel(0, 0);
  bool varied = false;
  // Every seventh pixel in each direction is compared with the top left one; both loop conditions
  // test varied, so the first difference ends the whole scan.
  for (int y = 0; y < shot.height() && !varied; y += 7)
    for (int x = 0; x < shot.width() && !varied; x += 7) varied = shot.pixel(x, y) != first;
  EXPECT_TRUE(varied);
}

namespace {
// The mean distance of a picture's pixels from grey, and their mean opacity.
std::pair<double, double> colour_and_opacity(const QImage& img) {
  double colour = 0, alpha = 0;
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      QColor c = img.pixelColor(x, y);
      // Fully transparent pixels are left out of the count, so an icon's empty border does not
      // pull either mean down.
      if (c.alpha() == 0) continue;
      // The spread between the strongest and the weakest channel: a pure grey gives 0, while red
      // 200, green 120, blue 40 gives 160.
      colour += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
      alpha += c.alpha();
      ++n;
    }
  // A picture without a single visible pixel gives two zeros instead of a division by zero.
  return n ? std::pair{colour / n, alpha / n} : std::pair{0.0, 0.0};
}
}  // namespace

TEST_F(Screenshot, SpeedButtonsLookPlainlyDifferentGreyedAndAvailable) {
  TForm1& f = start();
  settle(&f);
  const QImage greyed = controls_of(f).JvSpeedBar1->grab().toImage();
  std::vector<std::pair<double, double>> greyed_icons;
  // The second loop below must name the buttons in this same order, since k pairs each with its
  // greyed icon by position alone.
  for (int n : {3, 4, 5, 6, 7}) {
    ASSERT_TRUE(button(n)->greyed());
    greyed_icons.push_back(colour_and_opacity(button(n)->icon().pixmap(24, 24).toImage()));
  }
  // These steps take the form from no list to a new one with a series in it, after which the same
  // five buttons must no longer be greyed.
  f.New1Click();
  f.commands_list_changed();
  f.series_owner().add(series("A"));
  f.commands_editor_left();
  settle(&f);
  const QImage available = controls_of(f).JvSpeedBar1->grab().toImage();
  int k = 0;
  for (int n : {3, 4, 5, 6, 7}) {
    SCOPED_TRACE(n);
    ASSERT_FALSE(button(n)->greyed());
    auto [colour, opacity] = colour_and_opacity(button(n)->icon().pixmap(24, 24).toImage());
    auto [grey_colour, grey_opacity] = greyed_icons[static_cast<std::size_t>(k++)];
    // the available look has colour, the greyed look is grey and faint
    EXPECT_GT(colour, 40.0);
    EXPECT_LT(grey_colour, 8.0);
    // The limit is relative to the same icon's available look: with a mean opacity of 200 there,
    // the greyed one must stay below 120.
    EXPECT_LT(grey_opacity, opacity * 0.6);
  }

  QImage both(greyed.width() + available.width() + 10, std::max(greyed.height(), available.height()),
              QImage::Format_ARGB32);
  // A new QImage has undefined pixels, so the gap of 10 and the space under the lower strip need
  // the fill.
  both.fill(Qt::white);
  QPainter p(&both);
  p.drawImage(0, 0, greyed);
  p.drawImage(greyed.width() + 10, 0, available);
  p.end();
  const char* out_dir = std::getenv("TEST_BINARY_DIR");
  ASSERT_TRUE(both.save(QString::fromStdString(std::string(out_dir ? out_dir : ".") + "/speed_buttons.png")));
}
