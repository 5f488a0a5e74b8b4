#include "kelvbook/document/list_sort.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kelvbook {

namespace {

enum class key_kind { none, number, text };

key_kind kind_of(int column) {
  switch (column) {
    case column_row:
    case column_added:
    case column_modified:
      return key_kind::none;
    case column_rating:
    case column_year:
    case column_listed:
      return key_kind::number;
    default:
      return key_kind::text;
  }
}

std::string_view first_or_zzz(const text_list& list) {
  return list.empty() ? std::string_view("ZZZ") : std::string_view(list.front());
}

// The field a text key is made from (not yet upper-cased); "0"/"Z" for the viewed mark.
std::string_view text_source(const object& s, int column) {
  switch (column) {
    case column_genre:
      return first_or_zzz(s.genres());
    case column_type:
      return s.stored_type();
    case column_dub:
      return first_or_zzz(s.dubs());
    case column_sub:
      return first_or_zzz(s.subs());
    case column_group:
      return s.stored_group();
    case column_quality:
      return s.stored_quality();
    case column_viewed:
      return s.get_viewed() ? std::string_view("0") : std::string_view("Z");
    case column_location:
      return s.stored_location();
    default:
      return s.stored_title();
  }
}

int number_key(const object& s, int column) {
  switch (column) {
    case column_rating:
      return s.get_rating();
    case column_year:
      return s.get_year();
    default:
      return s.get_listed();
  }
}

// Puts the records in the order of `order` (a permutation of their positions) in place,
// following its cycles, so that no second copy of the list is needed.
template <typename T>
void apply_order(std::vector<T>& records, std::vector<std::size_t>& order) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (order[i] == i) continue;
    T held = std::move(records[i]);
    std::size_t j = i;
    while (order[j] != i) {
      const std::size_t from = order[j];
      records[j] = std::move(records[from]);
      order[j] = j;
      j = from;
    }
    records[j] = std::move(held);
    order[j] = j;
  }
}

// Keys and positions sit side by side and all key bytes lie in one buffer, so the sort
// walks memory in order instead of chasing one allocation per key. The first sixteen
// key bytes are held in the entry as big-endian numbers (zero-padded); only keys equal
// there are compared further in the buffer. A zero pad never decides wrongly: where a
// shorter key's pad meets a real byte, that byte is above zero and the shorter key is a
// prefix, which sorts first.
struct text_entry {
  std::uint64_t head0;
  std::uint64_t head1;
  std::uint32_t offset;
  std::uint32_t size;
  std::uint32_t index;
};

std::uint64_t big_endian_head(const char* p, std::size_t n) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < 8; ++i) v = (v << 8) | (i < n ? static_cast<unsigned char>(p[i]) : 0u);
  return v;
}

struct number_entry {
  int key;
  std::uint32_t index;
};

// Stable order of the records by their text keys (unsigned bytes, a prefix first).
template <typename T, typename Source>
std::vector<std::size_t> order_by_text(const std::vector<T>& records, Source source, bool ascending) {
  std::size_t total = 0;
  for (const T& r : records) total += source(r).size();
  std::string arena(total, '\0');
  std::vector<text_entry> entries(records.size());
  std::size_t at = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string_view text = source(records[i]);
    char* out = arena.data() + at;
    for (std::size_t k = 0; k < text.size(); ++k) {
      const char c = text[k];
      out[k] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    }
    const std::size_t n = text.size();
    entries[i] = {big_endian_head(out, n), big_endian_head(out + (n > 8 ? 8 : n), n > 8 ? n - 8 : 0),
                  static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(i)};
    at += n;
  }
  const char* base = arena.data();
  auto less = [base](const text_entry& a, const text_entry& b) {
    if (a.head0 != b.head0) return a.head0 < b.head0;
    if (a.head1 != b.head1) return a.head1 < b.head1;
    if (a.size <= 16 || b.size <= 16) return a.size < b.size;
    const std::uint32_t n = (a.size < b.size ? a.size : b.size) - 16;
    const int c = std::memcmp(base + a.offset + 16, base + b.offset + 16, n);
    return c < 0 || (c == 0 && a.size < b.size);
  };
  if (ascending)
    std::stable_sort(entries.begin(), entries.end(), less);
  else
    std::stable_sort(entries.begin(), entries.end(),
                     [&less](const text_entry& a, const text_entry& b) { return less(b, a); });
  std::vector<std::size_t> order;
  order.reserve(entries.size());
  for (const text_entry& e : entries) order.push_back(e.index);
  return order;
}

std::vector<std::size_t> order_by_number(const series_list& list, int column, bool ascending) {
  std::vector<number_entry> entries;
  entries.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i)
    entries.push_back({number_key(list[i], column), static_cast<std::uint32_t>(i)});
  if (ascending)
    std::stable_sort(entries.begin(), entries.end(),
                     [](const number_entry& a, const number_entry& b) { return a.key < b.key; });
  else
    std::stable_sort(entries.begin(), entries.end(),
                     [](const number_entry& a, const number_entry& b) { return a.key > b.key; });
  std::vector<std::size_t> order;
  order.reserve(entries.size());
  for (const number_entry& e : entries) order.push_back(e.index);
  return order;
}

bool is_identity(const std::vector<std::size_t>& order) {
  for (std::size_t i = 0; i < order.size(); ++i)
    if (order[i] != i) return false;
  return true;
}

}  // namespace

std::string sort_key_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

void sort_list(series_list& list, int column, int direction) {
  key_kind kind = kind_of(column);
  if (kind == key_kind::none || list.size() < 2) return;
  const bool ascending = direction == 0;
  std::vector<std::size_t> order =
      kind == key_kind::number ? order_by_number(list, column, ascending)
                               : order_by_text(
                                     list, [column](const object& s) { return text_source(s, column); }, ascending);
  if (!is_identity(order)) apply_order(list, order);
}

void sort_items_by_name(std::vector<item>& items) {
  if (items.size() < 2) return;
  std::vector<std::size_t> order = order_by_text(
      items, [](const item& i) { return std::string_view(i.name); }, true);
  if (!is_identity(order)) apply_order(items, order);
}

}  // namespace kelvbook
