/*
 * Gives the series record its trimming of bytes up to 32, the one default body that all records
 * without a block share, and the local calendar date.
 */
#include "kelvbook/document/series_record.h"

#include <ctime>

namespace kelvbook {

std::string_view trim_ends(std::string_view text) {
  std::size_t b = 0;
  std::size_t e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
  return text.substr(b, e - b);
}

std::string trim_text(std::string_view text) { return std::string(trim_view(text)); }

const object::body& object::defaults() {
  static const body none;
  return none;
}

list_date system_today() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  // std::tm counts months from 0 and years from 1900.
  return {parts.tm_mday, parts.tm_mon + 1, parts.tm_year + 1900};
}

}  // namespace kelvbook
