/*
 * Formats printf-style text in two passes, one to measure and one to write, while the calling
 * thread is switched to the C locale. FormatC packs up its variable arguments and leaves the work
 * to FormatCV.
 */
#include "platform/c_format.h"

#include <clocale>
#include <cstdio>
#include <locale.h>
#include <vector>

namespace {

locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

// Switches the calling thread to the C locale for the lifetime of the guard.
class CLocaleGuard {
 public:
  // uselocale returns the locale it replaces, which the destructor puts back. If the C locale
  // could not be made, old_ stays null and nothing is switched.
  CLocaleGuard() : old_(CLocale() ? uselocale(CLocale()) : static_cast<locale_t>(nullptr)) {}
  ~CLocaleGuard() {
    if (old_) uselocale(old_);
  }
  CLocaleGuard(const CLocaleGuard&) = delete;
  CLocaleGuard& operator=(const CLocaleGuard&) = delete;

 private:
  locale_t old_;
};

}  // namespace

std::string FormatCV(std::size_t max_chars, const char* format, va_list args) {
  if (!format) return {};
  CLocaleGuard guard;
  va_list measure;
  // vsnprintf uses up the list it is given, so both passes work on copies.
  va_copy(measure, args);
  const int needed = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (needed <= 0) return {};
  std::vector<char> buffer(static_cast<std::size_t>(needed) + 1);
  va_list copy;
  va_copy(copy, args);
  std::vsnprintf(buffer.data(), buffer.size(), format, copy);
  va_end(copy);
  std::string text(buffer.data(), static_cast<std::size_t>(needed));
  if (max_chars > 0 && text.size() > max_chars) text.resize(max_chars);
  return text;
}

std::string FormatC(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatCV(0, format, args);
  va_end(args);
  return text;
}
