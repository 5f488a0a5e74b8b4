// Draws the main window with an open list and saves it as a picture in the build folder.
#include <QImage>
#include <QPixmap>
#include <QTest>

#include "kelvbook/tests/ui/form_fixture.h"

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
    object o = series(t, 10 + i, 12 + i);
    o.set_type("TV");
    o.set_year(1995 + i);
    o.set_group(i % 2 ? "Studio North" : "Studio West");
    o.set_quality("DVD");
    o.set_viewed(i % 3 == 0);
    o.set_rating(i % 6);
    ++i;
    list.push_back(o);
  }
  std::string path = make_list("collection.ostrig", list);
  TForm1& f = start({QString::fromStdString(path)});
  ASSERT_TRUE(f.list_open);
  QTest::qWait(50);
  QImage shot = f.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  const char* out_dir = std::getenv("TEST_BINARY_DIR");
  std::string out = std::string(out_dir ? out_dir : ".") + "/main_window.png";
  ASSERT_TRUE(shot.save(QString::fromStdString(out)));
  // something was drawn: the picture is not one flat colour
  QRgb first = shot.pixel(0, 0);
  bool varied = false;
  for (int y = 0; y < shot.height() && !varied; y += 7)
    for (int x = 0; x < shot.width() && !varied; x += 7) varied = shot.pixel(x, y) != first;
  EXPECT_TRUE(varied);
}
