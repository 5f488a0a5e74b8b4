// Any bytes as a Jet database: opening it and reading the two tables of the List Maker
// Pro import must end without a crash, whatever the pages hold. The reading runs in this
// process (no reading process per input), so that a crash in it is the fuzzer's to see.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "kelvbook/document/import_jet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvbook;
  const int fd = ::memfd_create("jet", 0);
  if (fd < 0) return 0;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  std::string error;
  if (auto catalog = open_jet_database_in_process("/proc/self/fd/" + std::to_string(fd), error)) {
    for (const char* table : {"TablaAnimes", "TablaFicheros"}) {
      if (auto rows = catalog->open_table(table, error))
        for (; !rows->eof(); rows->move_next()) (void)rows->row();
    }
  }
  ::close(fd);
  return 0;
}
