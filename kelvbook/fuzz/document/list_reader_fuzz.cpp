// Any bytes as a list file must give a list or a clear error. A list that was read must
// write out and read back; from the second round on the bytes must stay the same (the
// first round may still reorder series whose stored titles had outer blanks, since the
// writer trims them). Lists whose written lines exceed the reader's limit are skipped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "kelvbook/document/line_reader.h"
#include "kelvbook/document/list_file.h"

namespace {

using namespace kelvbook;

class counting_host : public list_read_host {
 public:
  void progress_show(int maximum) override {
    if (maximum < 0) std::abort();
  }
  void refill_grid(const series_list& list) override { rows = list.size(); }
  std::size_t rows = 0;
};

bool lines_within_limit(std::string_view text) {
  text_lines lines(text);
  std::string_view line;
  while (lines.next(line))
    if (lines.last_was_cut()) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // The line splitter on every line, with both limits.
  for (std::size_t limit : {line_limit_default, line_limit_short, std::size_t{3}}) {
    text_lines lines(bytes, limit);
    std::string_view line;
    while (lines.next(line)) {
      if (line.size() > limit) std::abort();
      std::string tag, value;
      parse_xml_line(std::string(line), tag, value);
      std::string_view vt, vv;
      parse_xml_line_view(line, vt, vv);
      if (vt != tag || vv != value) std::abort();
    }
  }

  series_list list;
  std::vector<std::string> groups;
  counting_host host;
  const list_date today{15, 6, 2025};
  list_read_result result = read_list_bytes(bytes, "fuzz.ostrig", list, groups, host, today);
  if (!result.ok()) {
    if (!list.empty()) std::abort();
    if (result.status != list_read_status::not_a_list && result.message.empty()) std::abort();
    return 0;
  }
  if (host.rows != list.size()) std::abort();

  const std::string once = list_file_text(list);
  if (!lines_within_limit(once)) return 0;
  series_list again;
  std::vector<std::string> groups_again;
  counting_host host_again;
  if (!read_list_bytes(once, "fuzz.ostrig", again, groups_again, host_again, today).ok()) std::abort();
  if (again.size() != list.size()) std::abort();
  const std::string twice = list_file_text(again);
  series_list third;
  if (!read_list_bytes(twice, "fuzz.ostrig", third, groups_again, host_again, today).ok()) std::abort();
  if (list_file_text(third) != twice) std::abort();
  return 0;
}
