// Writes list.js for a generated list of N series (F episode files each, 2 by default) into a
// folder, for timing the published page in a browser (run_page_bench.sh):
//   kelvbook_page_list_js <folder> <series> [files]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kelvbook/bench/publish/generated_page.h"

using namespace kelvbook;

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s <folder> <series> [files]\n", argv[0]);
    return 2;
  }
  const bench::generated_page page(std::strtoul(argv[2], nullptr, 10),
                                   argc == 4 ? std::strtoul(argv[3], nullptr, 10) : 2);
  const list_js_result r = write_list_js(std::string(argv[1]) + "/list.js", page.in);
  if (!r) {
    std::fprintf(stderr, "%s\n", r.error.c_str());
    return 1;
  }
  return 0;
}
