/*
 * Fills a list.js input whose list, layout and users are pointers into the same object, so a copy
 * would still point at its source; labels and date are fixed.
 */
#include "kelvbook/bench/publish/generated_page.h"

namespace kelvbook::bench {

generated_page::generated_page(std::size_t series, std::size_t files, std::string banner)
    : list(generated_list(series, files)) {
  chosen.name = "clearview";
  chosen.banner = std::move(banner);
  chosen.options = {{"#1F3A5F", "Header"}, {"#F4F6F9", "Background"}, {"#C0392B", "Marks"}};
  in.list = &list;
  in.chosen = &chosen;
  in.users = &users;
  for (int k = 0; k < 34; ++k) in.languages.push_back("Language " + std::to_string(k));
  for (int k = 0; k < 40; ++k) in.genres.push_back("Genre " + std::to_string(k));
  in.today = {15, 12, 2026};
}

}  // namespace kelvbook::bench
