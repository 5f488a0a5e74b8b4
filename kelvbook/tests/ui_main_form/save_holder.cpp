// Another program's save of a list file that is under way: it opens the save, writes the bytes
// of a file, says "held" on standard output, waits the given milliseconds and puts the file in
// place. Usage: save_holder <list file> <file with the new bytes> <milliseconds>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "kelvbook/document/safe_save.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  std::ifstream in(argv[2], std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  kelvbook::safe_file_writer w;
  if (!w.open(argv[1]) || !w.write(bytes)) {
    std::fprintf(stderr, "%s\n", w.error().c_str());
    return 1;
  }
  if (::write(1, "held\n", 5) != 5) return 1;
  std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[3])));
  if (!w.commit()) {
    std::fprintf(stderr, "%s\n", w.error().c_str());
    return 1;
  }
  return 0;
}
