/*
 * Checks the conversions between text and numbers against tables of accepted and refused texts.
 * The parsers return an empty optional for text they refuse, while size_text_value turns such text
 * into 0. The last test repeats some decimal cases under a locale with a decimal comma, which it
 * builds where none is installed and resets at the end, since the locale belongs to the whole
 * process.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>

#include "kelvbook/document/list_file.h"
#include "kelvbook/document/number_text.h"
#include "kelvbook/tests/test_support.h"

namespace kelvbook {
namespace {

TEST(NumberText, WholeNumbers) {
  EXPECT_EQ(text_to_int("0"), 0);
  EXPECT_EQ(text_to_int("-12"), -12);
  EXPECT_EQ(text_to_int("+7"), 7);
  EXPECT_EQ(text_to_int("  42"), 42);
  EXPECT_EQ(text_to_int("2147483647"), 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int.
  EXPECT_EQ(text_to_int("-2147483648"), -2147483647 - 1);
  for (const char* bad :
       {"", " ", "-", "2147483648", "-2147483649", "12a", "1 ", "0.0", "0x10", "99999999999999999999"})
    EXPECT_FALSE(text_to_int(bad).has_value()) << bad;
}

TEST(NumberText, DecimalSizes) {
  EXPECT_EQ(text_to_double("0.0"), 0.0);
  EXPECT_EQ(text_to_double("1.5"), 1.5);
  EXPECT_EQ(text_to_double(" -2.5e2 "), -250.0);
  EXPECT_EQ(text_to_double("5."), 5.0);
  EXPECT_EQ(text_to_double(".5"), 0.5);
  EXPECT_EQ(text_to_double("+3"), 3.0);
  EXPECT_EQ(text_to_double("18446744073709551616"), 18446744073709551616.0);
  // The C library's strtod takes inf, nan and hexadecimal, and the leading part of 1,5 or 1.5x.
  // Here the whole text must be a decimal number in range, so 1e999 fails too.
  for (const char* bad : {"", "abc", "1,5", "1e", "e5", ".", "inf", "nan", "0x1p3", "1.5x", "--1", "1e999"})
    EXPECT_FALSE(text_to_double(bad).has_value()) << bad;
  EXPECT_EQ(size_text_value("abc"), 0.0);
  EXPECT_EQ(size_text_value(""), 0.0);
}

// The writers' shortcut for sizes must say what the conversion says, for every text it takes.
TEST(NumberText, PlainDigitsAreNonzeroExactlyWhenTheirValueIs) {
  // Eighteen digits are the longest text here that gets an answer; the nineteen of
  // 1000000000000000000 below get none, although they are plain digits.
  for (const char* plain : {"0", "000", "007", "10", "1", "999999999999999999", "000000000000000000"}) {
    const std::optional<bool> nonzero = plain_digits_nonzero(plain);
    ASSERT_TRUE(nonzero.has_value()) << plain;
    EXPECT_EQ(*nonzero, size_text_value(plain) != 0) << plain;
  }
  for (const char* other : {"", " 1", "1 ", "+1", "-0", "0.0", "1e3", "1,5", "abc", "1000000000000000000"})
    EXPECT_FALSE(plain_digits_nonzero(other).has_value()) << other;
}

TEST(NumberText, CalendarDates) {
  EXPECT_TRUE(is_calendar_date(29, 2, 2024));
  EXPECT_FALSE(is_calendar_date(29, 2, 2023));
  EXPECT_TRUE(is_calendar_date(29, 2, 2000));
  EXPECT_FALSE(is_calendar_date(29, 2, 1900));
  EXPECT_FALSE(is_calendar_date(31, 4, 2024));
  EXPECT_FALSE(is_calendar_date(0, 1, 2024));
  EXPECT_FALSE(is_calendar_date(1, 0, 2024));
  EXPECT_FALSE(is_calendar_date(1, 1, 0));
}

// Builds a locale whose decimal separator is a comma into a private folder.
bool use_comma_locale(const std::filesystem::path& folder) {
  if (std::setlocale(LC_ALL, "de_DE.UTF-8")) return true;
  const std::string command = "localedef -i de_DE -f UTF-8 '" + (folder / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return false;
  ::setenv("LOCPATH", folder.c_str(), 1);
  // glibc looks in LOCPATH during this call, so the variable has to be set before it.
  return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

TEST(NumberText, CommaLocaleDoesNotChangeTheProgramsNumbers) {
  testing::temp_folder dir;
  if (!use_comma_locale(dir.path())) GTEST_SKIP() << "no locale with a decimal comma";
  const std::string point = std::localeconv()->decimal_point;
  // Without a comma in force, the checks below would prove nothing.
  EXPECT_EQ(point, ",");
  EXPECT_EQ(text_to_double("0.0"), 0.0);
  EXPECT_EQ(text_to_double("1.5"), 1.5);
  EXPECT_FALSE(text_to_double("1,5").has_value());
  // 1572864 / 1048576 = 1.5, and the text keeps its point.
  EXPECT_EQ(list_size_text(1572864), "1.5 Mb");
  std::setlocale(LC_ALL, "C");
  ::unsetenv("LOCPATH");
}

}  // namespace
}  // namespace kelvbook
