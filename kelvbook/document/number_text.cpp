/*
 * Reads number texts by checking their shape character by character, and leaves fractions and
 * exponents to from_chars. The readers take a whole text or nothing: a stray character gives an
 * empty result, not a partial value. size_text_value turns that empty result into 0, so sums over
 * many sizes never have to stop.
 */
#include "kelvbook/document/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace kelvbook {

namespace {
bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::optional<int> text_to_int(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && is_blank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return std::nullopt;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (!is_digit(text[i])) return std::nullopt;
    value = value * 10 + (text[i] - '0');
    // Lets 2147483648 through because with a minus sign it is the smallest int; the range test
    // after the loop refuses it when positive. Testing at each digit also keeps value from
    // overflowing on a long text.
    if (value > 2147483648LL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<double> text_to_double(std::string_view text) {
  std::size_t b = 0;
  std::size_t e = text.size();
  while (b < e && is_blank(text[b])) ++b;
  while (e > b && is_blank(text[e - 1])) --e;
  std::string_view t = text.substr(b, e - b);
  bool negative = false;
  // The sign is taken off here because from_chars accepts no plus. A second sign, as in "+-5",
  // then fails for want of digits.
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  // Check the shape ourselves: digits, optional "." fraction, optional exponent.
  std::size_t i = 0;
  std::size_t digits = 0;
  while (i < t.size() && is_digit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && is_digit(t[i])) ++i, ++digits;
  }
  // Both "5." and ".5" pass, a lone "." does not.
  if (digits == 0) return std::nullopt;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    std::size_t exp_digits = 0;
    while (j < t.size() && is_digit(t[j])) ++j, ++exp_digits;
    if (exp_digits == 0) return std::nullopt;
    i = j;
  }
  if (i != t.size()) return std::nullopt;
  double value = 0;
  auto res = std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::general);
  // An exponent beyond a double's range, as in "1e999", ends here as no number.
  if (res.ec != std::errc() || res.ptr != t.data() + t.size() || !std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

double size_text_value(std::string_view text) { return text_to_double(text).value_or(0.0); }

std::optional<bool> plain_digits_nonzero(std::string_view text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  bool digits = true, nonzero = false;
  for (const char c : text) {
    digits = digits && c >= '0' && c <= '9';
    nonzero = nonzero || c != '0';
  }
  if (!digits) return std::nullopt;
  return nonzero;
}

std::string int_to_text(long long value) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

bool is_calendar_date(int day, int month, int year) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int length = lengths[month - 1];
  // So 2000 is a leap year and 1900 is not.
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month == 2 && leap) length = 29;
  return day <= length;
}

}  // namespace kelvbook
