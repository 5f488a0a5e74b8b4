/*
 * Builds a made-up list from one random engine with a fixed seed, so the same arguments give the
 * same list on every run of a build. Each series takes its draws from that engine in turn, first
 * for its own fields, then for its episode files and the extras of its folders. A shorter list is
 * therefore the start of a longer one with the same `files`, while another `files` count changes
 * every series after the first.
 */
#include "kelvbook/bench/document/generated_list.h"

#include <random>
#include <string>

namespace kelvbook::bench {

namespace {

// Takes two draws from the caller's engine, whatever `rows` is; an added draw would shift all
// values generated after it.
item generated_item(std::mt19937& random, std::size_t index, const std::string& stem, std::size_t rows) {
  item it{};
  it.title = stem + " " + std::to_string(index + 1);
  // Always four digits, 1000 to 9999: a draw of 9005 gives 1000 + 5 = 1005. The size below
  // likewise always has nine.
  it.name = stem + "_" + std::to_string(1000 + random() % 9000) + ".mkv";
  it.path = "/media/collection/" + stem + "/";
  it.extension = "mkv";
  it.size = std::to_string(100000000 + random() % 900000000);
  it.crc32 = "0A1B2C3D";
  it.md5 = "d41d8cd98f00b204e9800998ecf8427e";
  it.sha1 = "DA 39 A3 EE 5E 6B 4B 0D 32 55 BF EF 95 60 18 90 AF D8 07 09";
  it.check = 0;
  static const int ids[] = {0, 1, 2, 10, 11, 12, 13, 14, 20, 21, 22, 23};
  static const char* values[] = {"23mn 40s", "1",      "1",       "Matroska", "AVC",   "1280",
                                 "720",      "23.976", "English", "AAC",      "48000", "2"};
  // `ids` and `values` are read in step and hold 12 entries each, so 12 caps `rows`; 4 rows give
  // the ids 0, 1, 2 and 10.
  for (std::size_t r = 0; r < rows && r < 12; ++r) it.technical.push_back({ids[r], values[r]});
  return it;
}

}  // namespace

series_list generated_list(std::size_t series, std::size_t files) {
  std::mt19937 random(2024);
  series_list list;
  list.reserve(series);
  for (std::size_t i = 0; i < series; ++i) {
    object s;
    // Stems can repeat between series; the link and the picture names carry `i` and so stay
    // distinct.
    const std::string stem = "Series " + std::to_string(random() % 100000);
    s.set_title(stem + " The Adventure");
    s.set_original("Original " + stem);
    s.set_total(static_cast<int>(random() % 52));
    // Drawn apart from the total, so it can be the larger of the two.
    s.set_listed(static_cast<int>(random() % 52));
    s.set_group("Group " + std::to_string(random() % 200));
    s.set_type(random() % 2 ? "TV" : "OVA");
    s.set_location("Hard drive");
    s.set_quality("DvD-Rip");
    s.set_link("http://example.org/" + std::to_string(i));
    s.set_comments({"A comment line about the copy.", "", "Another comment line."});
    s.set_synopsis({"The synopsis starts here and goes on for a while,", "describing what happens in the series,", "",
                    "and ends here."});
    s.set_dubs({"0", std::to_string(random() % 30)});
    s.set_subs({std::to_string(random() % 30)});
    s.set_genres({std::to_string(random() % 40), std::to_string(random() % 40)});
    s.set_viewed(random() % 2);
    s.set_ongoing(random() % 5 == 0);
    // Gives 0 to 5, or 9. A first draw of 13 leaves 6 and gives 9 without a second draw; 8 leaves
    // 1, and a second draw of 10 then gives 4.
    s.set_rating(static_cast<int>(random() % 7 == 6 ? 9 : random() % 6));
    s.set_image("image_" + std::to_string(i) + ".jpg");
    s.set_screenshot("screenshot_" + std::to_string(i) + ".png");
    s.set_year(1980 + static_cast<int>(random() % 45));
    // Days stop at 28, so that every month has them.
    s.set_date_added(1 + static_cast<int>(random() % 28), 1 + static_cast<int>(random() % 12), 2020);
    s.set_date_modified(1 + static_cast<int>(random() % 28), 1 + static_cast<int>(random() % 12), 2024);
    if (random() % 10 == 0) {
      lendings lend;
      lend.lent = true;
      lend.to = "A friend";
      lend.has_return_date = true;
      lend.return_day = 1;
      lend.return_month = 6;
      lend.return_year = 2024;
      lend.comments = {"Lent at the club"};
      s.set_lending(lend);
    }
    std::vector<item> episode_files;
    for (std::size_t f = 0; f < files; ++f) episode_files.push_back(generated_item(random, f, "ep", 12));
    s.set_files(std::move(episode_files));
    std::vector<folder> folders(2);
    folders[0].name = "Openings";
    folders[1].name = "Endings";
    for (auto& d : folders)
      for (std::size_t x = 0; x < 2; ++x) d.extras.push_back(generated_item(random, x, "extra", 4));
    s.set_folders(std::move(folders));
    list.push_back(std::move(s));
  }
  return list;
}

}  // namespace kelvbook::bench
