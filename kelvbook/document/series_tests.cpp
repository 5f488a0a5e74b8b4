// The per-series tests of the list view (recent marks, title search) and the technical
// lookups of the web page data.
#include "kelvbook/document/number_text.h"
#include "kelvbook/document/series_record.h"
#include "kelvbook/document/text_helpers.h"

namespace kelvbook {

namespace {

// Recent means the same month and year as today, on whatever day, or the month before from today's
// day number on. For today 15.3.2024, 15.2.2024 passes and 14.2.2024 does not.
bool is_recent(const list_date& stored, const list_date& today) {
  const int D = stored.day, M = stored.month, Y = stored.year;
  const int d = today.day, m = today.month, y = today.year;
  if (D == 0 && M == 0 && Y == 0) return false;
  if (M == m && Y == y) return true;
  if (M == m - 1 && Y == y && D >= d) return true;
  // January has its own case because month - 1 gives 0 there: for today 10.1.2024, 20.12.2023
  // still counts.
  if (m == 1 && M == 12 && Y == y - 1 && D >= d) return true;
  return false;
}

// Points into the series' own vectors, so the result holds only until its files or folders change.
// A negative item index must be turned away before the cast, which would make it a huge number.
const item* find_item(const object& s, int item_index, int folder_index) {
  if (item_index < 0) return nullptr;
  const std::size_t i = static_cast<std::size_t>(item_index);
  if (folder_index < 0) return i < s.files().size() ? &s.files()[i] : nullptr;
  const std::size_t f = static_cast<std::size_t>(folder_index);
  if (f >= s.folders().size()) return nullptr;
  const auto& extras = s.folders()[f].extras;
  return i < extras.size() ? &extras[i] : nullptr;
}

// The first row with the id wins. A null item, from an index that find_item could not resolve,
// gives the empty text.
std::string first_value(const item* it, int id) {
  if (!it) return {};
  for (const techinfo& row : it->technical)
    if (row.id == id) return row.value;
  return {};
}

}  // namespace

bool object::added_recently(const list_date& today) const { return is_recent(b().date_added_, today); }
bool object::modified_recently(const list_date& today) const { return is_recent(b().date_modified_, today); }
bool object::added_recently() const { return added_recently(system_today()); }
bool object::modified_recently() const { return modified_recently(system_today()); }

// Only the title is lower-cased, so `text` must already be lower case to match capitals in it.
// Lower-casing keeps the length, so a longer text can be refused at once.
bool object::title_contains(std::string_view text) const {
  const std::string_view title = title_.view();
  if (text.empty() || text.size() > title.size()) return false;
  // A search calls this for every series in turn: a title kept in the record is lower-cased
  // on the stack, a longer one into a buffer that is kept.
  char local[inline_text::local_capacity];
  // One buffer per thread, so searches on several threads do not overwrite each other's bytes.
  thread_local std::string longer;
  char* lowered = local;
  if (title.size() > sizeof local) {
    longer.resize(title.size());
    lowered = longer.data();
  }
  cp1252_lower_to(title, lowered);
  return std::string_view(lowered, title.size()).find(text) != std::string_view::npos;
}

std::string object::play_time(int item_index, int folder_index) const {
  return first_value(find_item(*this, item_index, folder_index), 0);
}

std::string object::video_codec(int item_index, int folder_index) const {
  return first_value(find_item(*this, item_index, folder_index), 11);
}

std::string object::video_size(int item_index, int folder_index) const {
  const item* it = find_item(*this, item_index, folder_index);
  std::string out;
  if (!it) return out;
  // Row 12 starts the text afresh and row 13 adds to it, so 12 has to come first: values 640 and
  // then 480 give "640x480".
  for (const techinfo& row : it->technical) {
    if (row.id == 12)
      out = row.value + "x";
    else if (row.id == 13)
      out += row.value;
  }
  return out;
}

std::string object::audio_codecs(int item_index, int folder_index) const {
  const item* it = find_item(*this, item_index, folder_index);
  std::string out;
  if (!it) return out;
  long long n = 1;
  for (const techinfo& row : it->technical) {
    // Lets through 21, 31 and so on up to 91. The numbers shown count the rows found, not the ids:
    // rows 21 and 31 are labelled 1 and 2.
    if (row.id < 21 || row.id > 91 || row.id % 10 != 1) continue;
    if (row.id != 21) out += "&nbsp;&nbsp;&nbsp;||&nbsp;&nbsp;&nbsp;";
    out += int_to_text(n) + ": " + row.value;
    ++n;
  }
  return out;
}

}  // namespace kelvbook
