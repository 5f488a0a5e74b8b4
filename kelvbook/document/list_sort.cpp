#include "kelvbook/document/list_sort.h"
#include "kelvbook/document/sort_scratch_buffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>


namespace kelvbook {

namespace {

using sort_detail::scratch_buffer;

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

// Reaches for the memory of a record ahead of its use: the cycles below visit records in
// the order of the sort, which is no order in memory, and a large list is far bigger than
// the processor's caches.
// A record need not begin on a cache line (a series is 64 bytes, a large list's memory is not
// aligned to 64), so its last byte's line is fetched too.
template <typename T>
inline void prefetch_record(const T* record) {
  const char* p = reinterpret_cast<const char*>(record);
  for (std::size_t at = 0; at < sizeof(T); at += 64) __builtin_prefetch(p + at, 1);
  __builtin_prefetch(p + sizeof(T) - 1, 1);
}

// Puts the records in the order of `order` (a permutation of their positions) in place,
// following its cycles, so that no second copy of the list is needed. Each record is moved
// once; the next records of a cycle are fetched while the current one moves.
template <typename T>
void apply_order(std::vector<T>& records, std::uint32_t* o) {
  constexpr int lead = 4;  // records of the cycle fetched ahead of the one that moves
  T* const r = records.data();
  const std::size_t n = records.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (o[i] == i) continue;
    std::size_t ahead = o[i];
    for (int k = 0; k < lead && ahead != i; ++k, ahead = o[ahead]) prefetch_record(r + ahead);
    T held = std::move(r[i]);
    std::size_t j = i;
    std::size_t from = o[j];
    while (from != i) {
      if (ahead != i) {
        prefetch_record(r + ahead);
        ahead = o[ahead];
      }
      const std::size_t after = o[from];
      r[j] = std::move(r[from]);
      o[j] = static_cast<std::uint32_t>(j);
      j = from;
      from = after;
    }
    r[j] = std::move(held);
    o[j] = static_cast<std::uint32_t>(j);
  }
}

// Keys and positions sit side by side, so the sort walks memory in order instead of chasing
// one allocation per key. The first sixteen key bytes (upper-cased) are held in the entry as
// big-endian numbers, zero-padded; the rest of each key lies upper-cased in one buffer, and
// only keys equal in their first sixteen bytes are compared there. A zero pad never decides
// wrongly: where a shorter key's pad meets a real byte, the shorter key is a prefix of the
// other, which sorts first.
struct text_entry {
  std::uint64_t head0;
  std::uint64_t head1;
  std::uint32_t size;
  std::uint32_t index;  // the record's position; where its bytes after the sixteenth begin is
                        // kept apart (only runs of equal heads look there)
};

// The key rule (a-z to A-Z, every other byte unchanged) on eight bytes at once: a byte is
// a lower-case letter when its top bit is clear and its low seven bits lie in 'a'..'z'.
inline std::uint64_t upper_case_word(std::uint64_t w) {
  constexpr std::uint64_t ones = 0x0101010101010101ull;
  constexpr std::uint64_t tops = 0x8080808080808080ull;
  const std::uint64_t low7 = w & ~tops;
  const std::uint64_t from_a = low7 + (0x80 - 'a') * ones;      // top bit: at least 'a'
  const std::uint64_t past_z = low7 + (0x80 - 'z' - 1) * ones;  // top bit: beyond 'z'
  const std::uint64_t lower = from_a & ~past_z & ~w & tops;
  return w ^ (lower >> 2);  // clears 0x20 of each lower-case letter
}

// Up to eight bytes at `p` (n of them), upper-cased, as a big-endian number padded with zeros.
inline std::uint64_t big_endian_head(const char* p, std::size_t n) {
  std::uint64_t w = 0;
  if (n >= 8)
    std::memcpy(&w, p, 8);
  else
    for (std::size_t i = 0; i < n; ++i) w |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  return __builtin_bswap64(upper_case_word(w));
}

inline std::uint64_t load_word(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

inline void store_word(char* p, std::uint64_t w) { std::memcpy(p, &w, 8); }

// The key bytes after the sixteenth (size - 16 of them at text + 16), upper-cased, to `out`,
// eight at a time. Up to seven bytes beyond the last are written with zeros: `out` needs
// that room behind it.
inline void copy_upper_tail(const char* text, std::size_t size, char* out) {
  const std::size_t n = size - 16;
  std::size_t k = 0;
  for (; k + 8 <= n; k += 8) store_word(out + k, upper_case_word(load_word(text + 16 + k)));
  // The last one to seven bytes end the eight bytes that end the key (a key this long has
  // them): shifted down to the front, zeros behind.
  if (k < n) store_word(out + k, upper_case_word(load_word(text + size - 8) >> (8 * (8 - (n - k)))));
}

// Compares the first n bytes at a and at b as unsigned bytes, eight at a time; both may be
// read up to seven bytes beyond. Negative, zero or positive.
inline int compare_bytes(const char* a, const char* b, std::size_t n) {
  std::size_t k = 0;
  for (; k + 8 <= n; k += 8) {
    const std::uint64_t x = load_word(a + k), y = load_word(b + k);
    if (x != y) return __builtin_bswap64(x) < __builtin_bswap64(y) ? -1 : 1;
  }
  if (k == n) return 0;
  const unsigned drop = static_cast<unsigned>(8 * (8 - (n - k)));
  const std::uint64_t x = __builtin_bswap64(load_word(a + k)) >> drop, y = __builtin_bswap64(load_word(b + k)) >> drop;
  return x == y ? 0 : (x < y ? -1 : 1);
}

constexpr std::size_t radix_threshold = 512;  // below it, merging costs less

struct number_entry {
  int key;
  std::uint32_t index;
};

// A key's bytes where the record holds them, and where its bytes after the sixteenth lie in
// the sort's key buffer.
struct key_source {
  const char* data;
  std::uint32_t size;
  std::uint32_t tail;
};

// The working memory of the sorts, kept from call to call: the reader sorts the files of
// every series it reads, and a large list's buffers would otherwise be fresh memory (and
// page faults) on every header click.
struct sort_scratch {
  scratch_buffer<key_source> sources;
  scratch_buffer<char> key_bytes;
  scratch_buffer<text_entry> text_entries;
  scratch_buffer<number_entry> number_entries;
  scratch_buffer<std::uint32_t> order;
};

sort_scratch& scratch() {
  thread_local sort_scratch s;
  return s;
}

// Stable merge sort of the n entries at `a`, using `b` (room for n) as the other half of
// each merge: short runs by insertion first, then merges of doubling width. Returns
// whichever of the two holds the result.
template <typename E, typename Less>
E* stable_sort_entries(E* a, E* b, std::size_t n, Less less) {
  constexpr std::size_t run = 16;
  for (std::size_t s = 0; s < n; s += run) {
    const std::size_t e = std::min(n, s + run);
    for (std::size_t i = s + 1; i < e; ++i) {
      const E x = a[i];
      std::size_t j = i;
      for (; j > s && less(x, a[j - 1]); --j) a[j] = a[j - 1];
      a[j] = x;
    }
  }
  E* from = a;
  E* to = b;
  for (std::size_t width = run; width < n; width *= 2) {
    for (std::size_t s = 0; s < n; s += 2 * width) {
      const std::size_t m = std::min(n, s + width);
      const std::size_t e = std::min(n, s + 2 * width);
      std::size_t i = s, j = m, k = s;
      // The right run's entry goes first only when strictly before: equal keys keep their order.
      // The choice picks a source rather than a branch: the keys come in no predictable order.
      while (i < m && j < e) {
        const bool right = less(from[j], from[i]);
        to[k++] = *(right ? from + j : from + i);
        j += right;
        i += !right;
      }
      while (i < m) to[k++] = from[i++];
      while (j < e) to[k++] = from[j++];
    }
    std::swap(from, to);
  }
  return from;
}

// Byte k of an entry's sixteen head bytes, counted from the last (k = 0) to the first.
inline unsigned head_byte(const text_entry& e, unsigned k) {
  return static_cast<unsigned>((k < 8 ? e.head1 >> (8 * k) : e.head0 >> (8 * (k - 8))) & 0xFF);
}

// Stable order of the n entries at `a` by their head bytes alone, a byte a pass from the last
// to the first, using `b` (room for n) as the other side of each pass; descending turns every
// byte's order round. Passes where all entries share the byte are skipped. Returns whichever
// of the two holds the result.
text_entry* radix_sort_heads(text_entry* a, text_entry* b, std::size_t n, bool ascending) {
  std::uint32_t counts[16][256] = {};
  const unsigned flip = ascending ? 0 : 0xFF;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t h0 = a[i].head0, h1 = a[i].head1;
    for (unsigned k = 0; k < 8; ++k) {
      ++counts[k][((h1 >> (8 * k)) & 0xFF) ^ flip];
      ++counts[k + 8][((h0 >> (8 * k)) & 0xFF) ^ flip];
    }
  }
  text_entry* from = a;
  text_entry* to = b;
  for (unsigned k = 0; k < 16; ++k) {
    std::uint32_t* const count = counts[k];
    if (count[head_byte(from[0], k) ^ flip] == n) continue;
    std::uint32_t at = 0;
    for (unsigned d = 0; d < 256; ++d) {
      const std::uint32_t c = count[d];
      count[d] = at;
      at += c;
    }
    for (std::size_t i = 0; i < n; ++i) to[count[head_byte(from[i], k) ^ flip]++] = from[i];
    std::swap(from, to);
  }
  return from;
}

// The positions of the sorted entries, in the scratch order buffer.
template <typename E>
std::uint32_t* positions_of(const E* entries, std::size_t n) {
  std::uint32_t* order = scratch().order.get(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = entries[i].index;
  return order;
}

// Stable order of the records by their text keys (unsigned bytes, a prefix first).
template <typename T, typename Source>
std::uint32_t* order_by_text(const std::vector<T>& records, Source source, bool ascending) {
  sort_scratch& work = scratch();
  const std::size_t n = records.size();
  key_source* const sources = work.sources.get(n);
  std::size_t tails = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::string_view text = source(records[i]);
    sources[i] = {text.data(), static_cast<std::uint32_t>(text.size()), static_cast<std::uint32_t>(tails)};
    if (text.size() > 16) tails += text.size() - 16;
  }
  char* const bytes = work.key_bytes.get(tails + 8);  // room for whole words at the end
  text_entry* const entries = work.text_entries.get(2 * n);
  constexpr std::size_t ahead = 16;  // keys fetched ahead: they may lie anywhere in memory
  for (std::size_t i = 0; i < n; ++i) {
    if (i + ahead < n) __builtin_prefetch(sources[i + ahead].data);
    const char* text = sources[i].data;
    const std::size_t size = sources[i].size;
    entries[i] = {big_endian_head(text, size), size > 8 ? big_endian_head(text + 8, size - 8) : 0,
                  static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(i)};
    if (size > 16) copy_upper_tail(text, size, bytes + sources[i].tail);
  }
  // Keys of equal heads: both longer than sixteen bytes, compared beyond them.
  auto compare_tails = [bytes, sources](const text_entry& a, const text_entry& b) {
    const std::uint32_t m = (a.size < b.size ? a.size : b.size) - 16;
    return compare_bytes(bytes + sources[a.index].tail, bytes + sources[b.index].tail, m);
  };
  auto less = [&compare_tails](const text_entry& a, const text_entry& b) {
    if (a.head0 != b.head0) return a.head0 < b.head0;
    if (a.head1 != b.head1) return a.head1 < b.head1;
    if (a.size <= 16 || b.size <= 16) return a.size < b.size;
    const int c = compare_tails(a, b);
    return c < 0 || (c == 0 && a.size < b.size);
  };
  auto more = [&less](const text_entry& a, const text_entry& b) { return less(b, a); };
  text_entry* sorted;
  if (n < radix_threshold) {
    sorted = ascending ? stable_sort_entries(entries, entries + n, n, less)
                       : stable_sort_entries(entries, entries + n, n, more);
  } else {
    // By the heads first; then each run of equal heads by whole keys (the bytes beyond the
    // sixteenth and the length).
    sorted = radix_sort_heads(entries, entries + n, n, ascending);
    text_entry* const other = sorted == entries ? entries + n : entries;
    for (std::size_t s = 0; s < n;) {
      // A run needs ordering only where its keys differ: in their length or beyond the
      // sixteenth byte. Equal keys are already in their first order (each pass kept it).
      const text_entry& first = sorted[s];
      bool differ = false;
      std::size_t e = s + 1;
      for (; e < n && sorted[e].head0 == first.head0 && sorted[e].head1 == first.head1; ++e)
        differ = differ || sorted[e].size != first.size || (first.size > 16 && compare_tails(sorted[e], first) != 0);
      if (differ) {
        text_entry* run = ascending ? stable_sort_entries(sorted + s, other + s, e - s, less)
                                    : stable_sort_entries(sorted + s, other + s, e - s, more);
        if (run != sorted + s) std::copy(run, run + (e - s), sorted + s);
      }
      s = e;
    }
  }
  return positions_of(sorted, n);
}

std::uint32_t* order_by_number(const series_list& list, int column, bool ascending) {
  const std::size_t n = list.size();
  number_entry* const entries = scratch().number_entries.get(2 * n);
  for (std::size_t i = 0; i < n; ++i) entries[i] = {number_key(list[i], column), static_cast<std::uint32_t>(i)};
  const number_entry* sorted =
      ascending ? stable_sort_entries(entries, entries + n, n,
                                      [](const number_entry& a, const number_entry& b) { return a.key < b.key; })
                : stable_sort_entries(entries, entries + n, n,
                                      [](const number_entry& a, const number_entry& b) { return a.key > b.key; });
  return positions_of(sorted, n);
}

bool is_identity(const std::uint32_t* order, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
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
  std::uint32_t* order = kind == key_kind::number
                             ? order_by_number(list, column, ascending)
                             : order_by_text(
                                   list, [column](const object& s) { return text_source(s, column); }, ascending);
  if (!is_identity(order, list.size())) apply_order(list, order);
}

void sort_items_by_name(std::vector<item>& items) {
  if (items.size() < 2) return;
  std::uint32_t* order = order_by_text(
      items, [](const item& i) { return std::string_view(i.name); }, true);
  if (!is_identity(order, items.size())) apply_order(items, order);
}

}  // namespace kelvbook
