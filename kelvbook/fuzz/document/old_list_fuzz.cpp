// Any bytes as an old list must convert without a crash, and what the conversion writes
// must open as a list holding exactly the series it reports.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "kelvbook/document/list_file.h"
#include "kelvbook/document/old_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvbook;
  const list_date today{1, 2, 2025};
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  old_list_version(bytes);
  old_list_conversion c = convert_old_list(bytes, today);
  series_list list;
  std::vector<std::string> groups;
  list_read_host host;
  list_read_result r = read_list_bytes(c.text, "fuzz.ostrig", list, groups, host, today);
  if (!r.ok() || list.size() != static_cast<std::size_t>(c.series_written)) std::abort();
  return 0;
}
