// printf-style formatting that always uses the C locale, whatever locale the
// user runs under: numbers in settings, messages and status texts must read
// "1.5", never "1,5".
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

// Formats like vsnprintf; the result holds at most max_chars characters
// (longer texts are cut, never overrun). max_chars 0 means no bound.
std::string FormatCV(std::size_t max_chars, const char* format, va_list args);

// Unbounded convenience form.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
