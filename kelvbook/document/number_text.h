// Number conversions of the program's text files, independent of the user's locale.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelvbook {

// A decimal integer: optional leading blanks, optional sign, digits, within 32 bits.
// Nothing else may follow. Empty when the text is no such number.
std::optional<int> text_to_int(std::string_view text);

// A decimal number: optional blanks around it, optional sign, digits with an optional
// fraction after ".", an optional exponent. Empty when the text is no such number.
std::optional<double> text_to_double(std::string_view text);

// The value of an item size text; a text that does not read (empty, "abc") is 0.
double size_text_value(std::string_view text);
// For a text of 1 to 18 plain digits (which no conversion can take to zero or overflow),
// whether its number is other than zero; nothing for any other text.
std::optional<bool> plain_digits_nonzero(std::string_view text);

// An integer as decimal text.
std::string int_to_text(long long value);

// A count as an int for progress displays, held at the largest int.
inline int clamp_to_int(std::size_t n) { return n > 2147483647u ? 2147483647 : static_cast<int>(n); }

// True when day, month and year name a real calendar date (years 1 to 9999).
bool is_calendar_date(int day, int month, int year);

}  // namespace kelvbook
