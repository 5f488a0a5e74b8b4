// Writes list.js for a generated list of N series (F episode files each, 2 by default) into a
// folder, for timing the published page in a browser (run_page_bench.sh):
//   kelvbook_page_list_js <folder> <series> [files]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kelvbook/bench/document/generated_list.h"
#include "kelvbook/publish/list_js_writer.h"

using namespace kelvbook;

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s <folder> <series> [files]\n", argv[0]);
    return 2;
  }
  const series_list list = bench::generated_list(std::strtoul(argv[2], nullptr, 10), argc == 4 ? std::strtoul(argv[3], nullptr, 10) : 2);
  layout chosen;
  chosen.name = "clearview";
  chosen.options = {{"#1F3A5F", "Header"}, {"#F4F6F9", "Background"}, {"#C0392B", "Marks"}};
  const std::vector<user> users = {{"nick", "mail@example.org", "http://example.org/", 1}};
  list_js_input in;
  in.list = &list;
  in.chosen = &chosen;
  in.users = &users;
  for (int k = 0; k < 34; ++k) in.languages.push_back("Language " + std::to_string(k));
  for (int k = 0; k < 40; ++k) in.genres.push_back("Genre " + std::to_string(k));
  in.today = {15, 12, 2026};
  const list_js_result r = write_list_js(std::string(argv[1]) + "/list.js", in);
  if (!r) {
    std::fprintf(stderr, "%s\n", r.error.c_str());
    return 1;
  }
  return 0;
}
