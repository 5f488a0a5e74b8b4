/*
 * Byte-wise text work on Windows-1252: lower-casing, filtering of names and titles, XML escaping
 * with accents folded to plain letters, and base64 decoding. Tables built at compile time say
 * which bytes may stay, what a byte folds to and what a base64 digit is worth. The lower-casing
 * and XML paths look at whole words first and go byte by byte only where a word holds something to
 * change. Both rely on bytes below 128 having their top bit clear.
 */
#include "kelvbook/document/text_helpers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kelvbook {

namespace {

using byte_set = std::array<bool, 256>;

constexpr byte_set make_name_set() {
  byte_set set{};
  for (int c = 'a'; c <= 'z'; ++c) set[c] = true;
  for (int c = 'A'; c <= 'Z'; ++c) set[c] = true;
  for (int c = '0'; c <= '9'; ++c) set[c] = true;
  // The Windows-1252 codes of the acute vowels and n with tilde, small and capital.
  for (unsigned char c : {0xE1, 0xE9, 0xED, 0xF1, 0xF3, 0xFA, 0xC1, 0xC9, 0xCD, 0xD1, 0xD3, 0xDA}) set[c] = true;
  for (char c : {'_', '-', '&', '.', '\'', '(', ')'}) set[static_cast<unsigned char>(c)] = true;
  return set;
}

// Everything a name may hold, plus the blank and more punctuation, so a title filter never drops a
// byte that the name filter keeps.
constexpr byte_set make_title_set() {
  byte_set set = make_name_set();
  for (char c : {' ', '!', ':', '@', '#', '$', '%', '^', '*', '=', '?', '<', '>'})
    set[static_cast<unsigned char>(c)] = true;
  return set;
}

constexpr byte_set name_set = make_name_set();
constexpr byte_set title_set = make_title_set();

// Starts as the identity, so a byte not listed below maps to itself. append_xml_text takes
// fold_table[c] == c to mean that nothing changes.
constexpr std::array<unsigned char, 256> make_fold_table() {
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
  auto fold = [&t](std::initializer_list<int> bytes, char to) {
    for (int b : bytes) t[b] = static_cast<unsigned char>(to);
  };
  fold({0xE1, 0xE2, 0xE0, 0xE5, 0xE3, 0xE4}, 'a');
  fold({0xC1, 0xC2, 0xC0, 0xC5, 0xC3, 0xC4}, 'A');
  fold({0xE8, 0xE9, 0xEA, 0xEB}, 'e');
  fold({0xC8, 0xC9, 0xCA, 0xCB}, 'E');
  fold({0xEC, 0xED, 0xEE, 0xEF}, 'i');
  fold({0xCC, 0xCD, 0xCE, 0xCF}, 'I');
  fold({0xF2, 0xF3, 0xF4, 0xF5, 0xF6}, 'o');
  fold({0xD2, 0xD3, 0xD4, 0xD5, 0xD6}, 'O');
  fold({0xF9, 0xFA, 0xFB, 0xFC}, 'u');
  fold({0xD9, 0xDA, 0xDB, 0xDC}, 'U');
  fold({0xF1}, 'n');
  return t;
}

constexpr std::array<unsigned char, 256> fold_table = make_fold_table();

constexpr std::array<unsigned char, 256> make_base64_table() {
  std::array<unsigned char, 256> t{};
  // 0xFF marks bytes that are no base64 digit; real digits are worth 0 to 63.
  for (auto& v : t) v = 0xFF;
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = static_cast<unsigned char>(i);
  return t;
}

constexpr std::array<unsigned char, 256> base64_table = make_base64_table();

// Filters in place, which works because `out` never passes `i`. The first byte stays whether or
// not it is in the set; the filter starts at the second. With the name set, "#A b!" becomes "#ab".
void sanitize(std::string& text, const byte_set& set) {
  if (!text.empty()) {
    std::size_t out = 1;
    for (std::size_t i = 1; i < text.size(); ++i)
      if (set[static_cast<unsigned char>(text[i])]) text[out++] = text[i];
    text.resize(out);
  }
  for (char& c : text) c = cp1252_lower_char(c);
}

}  // namespace

char cp1252_lower_char(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 32);
  // Capitals lie 32 below their small letters here too, except that 0xD7 is the multiplication
  // sign and must stay. The range stops before 0xDF, the sharp s, which has no capital in this
  // code page.
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char>(u + 32);
  switch (u) {
    case 0x8A:
      return static_cast<char>(0x9A);  // Š
    case 0x8C:
      return static_cast<char>(0x9C);  // Œ
    case 0x8E:
      return static_cast<char>(0x9E);  // Ž
    case 0x9F:
      return static_cast<char>(0xFF);  // Ÿ
    default:
      return c;
  }
}

// Writes exactly text.size() bytes and no terminating zero; `out` must have room for them.
void cp1252_lower_to(std::string_view text, char* out) {
  // Filled once, on the first call, from cp1252_lower_char, so both ways of lower-casing agree on
  // every byte.
  static const std::array<char, 256> lower = [] {
    std::array<char, 256> table{};
    for (int u = 0; u < 256; ++u) table[static_cast<std::size_t>(u)] = cp1252_lower_char(static_cast<char>(u));
    return table;
  }();
  constexpr std::uint64_t ones = 0x0101010101010101ull;
  constexpr std::uint64_t tops = 0x8080808080808080ull;
  const char* p = text.data();
  const std::size_t n = text.size();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    // A word with any byte of 128 or more goes through the table. This also protects the sums
    // below: with bytes of at most 0x7F, no addition carries into the neighbouring byte.
    if (w & tops) {
      for (std::size_t k = i; k < i + 8; ++k) out[k] = lower[static_cast<unsigned char>(p[k])];
      continue;
    }
    // Below 128 only A-Z change: their top bit is set by adding up to 'A' and not past 'Z'.
    const std::uint64_t from_a = w + (0x80 - 'A') * ones;
    const std::uint64_t past_z = w + (0x80 - 'Z' - 1) * ones;
    // For 'A' (0x41) the sums are 0x80 and 0x66: only the first has its top bit, which shifted
    // right by 2 is 0x20 and gives 0x61, 'a'. For '[' (0x5B) the second sum reaches 0x80 too, so
    // the byte stays.
    w |= (from_a & ~past_z & tops) >> 2;  // sets 0x20 of each capital
    std::memcpy(out + i, &w, 8);
  }
  for (; i < n; ++i) out[i] = lower[static_cast<unsigned char>(p[i])];
}

std::string cp1252_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = cp1252_lower_char(c);
  return out;
}

void sanitize_name(std::string& text) { sanitize(text, name_set); }

void sanitize_title(std::string& text) { sanitize(text, title_set); }

std::string quotes_to_apostrophes(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '"') c = '\'';
  return out;
}

std::string escape_xml_text(std::string_view text) {
  std::string out;
  append_xml_text(out, text);
  return out;
}

namespace {

// True when none of the bytes of the word at `p` (four or eight of them) is changed by the XML
// text: no '&', '<' or '>' and no byte of 128 or more (the only ones the fold table changes).
template <typename Word>
bool plain_xml_word(const char* p) {
  Word v;
  std::memcpy(&v, p, sizeof v);
  constexpr Word ones = static_cast<Word>(0x0101010101010101u), highs = static_cast<Word>(0x8080808080808080u);
  // The xor turns a byte equal to the mark into zero, and subtracting 1 from zero sets its top
  // bit. A borrow can wrongly flag the byte above, but only when a real zero lies below it, so the
  // answer for the whole word is right.
  const auto has_zero = [](Word x) { return static_cast<Word>((x - ones) & ~x & highs); };
  return ((v & highs) | has_zero(v ^ (ones * '&')) | has_zero(v ^ (ones * '<')) | has_zero(v ^ (ones * '>'))) == 0;
}

#ifdef __SSE2__
// The same for the 16 bytes at `p`.
bool plain_xml_16(const char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i marks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('&')), _mm_cmpeq_epi8(v, _mm_set1_epi8('<'))),
                                     _mm_cmpeq_epi8(v, _mm_set1_epi8('>')));
  return _mm_movemask_epi8(_mm_or_si128(marks, v)) == 0;  // v's top bits: the bytes of 128 or more
}
#endif

}  // namespace

// True promises that append_xml_text would copy the text unchanged. False promises less: a byte of
// 128 or more that the fold table leaves alone also gives false.
bool plain_xml_text(std::string_view text) {
  // Whole words, the last one reaching back over bytes already looked at.
  const std::size_t n = text.size();
  const char* p = text.data();
#ifdef __SSE2__
  if (n >= 16) {
    // The strict < leaves the last block to the return below. For 20 bytes the loop checks 0 to 15
    // and the return 4 to 19, so nothing is read past the end.
    for (std::size_t i = 0; i + 16 < n; i += 16)
      if (!plain_xml_16(p + i)) return false;
    return plain_xml_16(p + n - 16);
  }
#endif
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 < n; i += 8)
      if (!plain_xml_word<std::uint64_t>(p + i)) return false;
    return plain_xml_word<std::uint64_t>(p + n - 8);
  }
  if (n >= 4) return plain_xml_word<std::uint32_t>(p) && plain_xml_word<std::uint32_t>(p + n - 4);
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (c >= 128 || c == '&' || c == '<' || c == '>') return false;
  }
  return true;
}

void append_xml_text(std::string& out, std::string_view text) {
  // Bytes that stay as they are go in as whole runs, found eight at a time; only the others one
  // by one.
  static_assert(
      [] {
        for (int c = 0; c < 128; ++c)
          if (fold_table[static_cast<std::size_t>(c)] != c) return false;
        return true;
      }(),
      "the fold table changes only bytes of 128 or more");
  const std::size_t n = text.size();
  // Start of the bytes not yet written. For "a<b", the '<' at 1 flushes "a", adds its entity and
  // moves run to 2; the append after the loop writes "b".
  std::size_t run = 0;
  for (std::size_t i = 0; i < n;) {
    if (n - i >= 8 && plain_xml_word<std::uint64_t>(text.data() + i)) {
      i += 8;
      continue;
    }
    // Steps through at most eight bytes, then lets the word test try again, so one special byte
    // does not slow down the rest of a long text.
    for (const std::size_t end = std::min(n, i + 8); i < end; ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      const char* entity = c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : nullptr;
      if (entity == nullptr && fold_table[c] == c) continue;
      out.append(text.data() + run, i - run);
      if (entity != nullptr)
        out += entity;
      else
        out += static_cast<char>(fold_table[c]);
      run = i + 1;
    }
  }
  out.append(text.data() + run, n - run);
}

// Turns each group of four digits into up to three bytes and stops at '=' in the third or fourth
// place. "TWE=" has the values 19, 22 and 4: 19 * 4 + 1 is 77, 'M', then 96 + 1 is 97, 'a', and
// the '=' ends it.
std::string base64_decode(std::string_view text) {
  const std::size_t n = text.size();
  auto value = [&](std::size_t i) -> unsigned {
    // Past the end stands the terminating zero byte, which has no value.
    return i < n ? base64_table[static_cast<unsigned char>(text[i])] : 0xFFu;
  };
  std::string out;
  out.reserve(n / 4 * 3 + 3);
  std::size_t i = 0;
  while (i < n) {
    unsigned a = value(i);
    unsigned b = value(i + 1);
    out += static_cast<char>(((a << 2) | ((b >> 4) & 0x03)) & 0xFF);
    i += 2;
    if (i >= n) break;
    if (text[i] == '=') break;
    unsigned c = value(i);
    // The mask drops the upper bits of b, which already went into the byte before.
    out += static_cast<char>((((b << 4) & 0xFF) | ((c >> 2) & 0x0F)) & 0xFF);
    i += 1;
    if (i >= n) break;
    if (text[i] == '=') break;
    unsigned d = value(i);
    out += static_cast<char>((((c << 6) & 0xFF) | d) & 0xFF);
    i += 1;
  }
  return out;
}

}  // namespace kelvbook
