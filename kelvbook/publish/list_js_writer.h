#pragma once
// list.js: the script of plain variable assignments that carries the list, its figures and
// the chosen layout's colour options to the published pages. Every line ends with CR LF;
// the text is Windows-1252, like the list. Every value is a JavaScript string literal that
// reads back as the value written (see js_literal.h).
#include <functional>
#include <string>
#include <vector>

#include "kelvbook/document/series_record.h"
#include "kelvbook/settings/settings_records.h"

namespace kelvbook {

struct list_js_input {
  const series_list* list = nullptr;
  const layout* chosen = nullptr;
  const std::vector<user>* users = nullptr;
  std::vector<std::string> languages;  // the series editor's language list, by position
  std::vector<std::string> genres;     // the series editor's genre list, by position
  list_date today;
};

// A size as the pages show it: the value with two decimals and its unit number (0 'Bytes'
// to 5 'Pb'; above 5 the pages get no unit).
struct scaled_size {
  double value = 0;
  int unit = 0;
};
scaled_size scale_size(double bytes);
// The unit text of a unit number, empty above 5.
const char* size_unit_name(int unit);
// Fixed-point with exactly two decimals and "." whatever the locale.
std::string two_decimals(double value);

// The nick, mail and web page that the head carries.
struct list_js_user_fields {
  std::string nick, email, website;
};
list_js_user_fields user_fields(const std::vector<user>& users);

// The whole file; `series_written` is called after each series.
std::string list_js_text(const list_js_input& in, const std::function<void()>& series_written = {});

struct list_js_result {
  bool ok = false;
  std::string error;  // what failed, English, with the system's reason
  explicit operator bool() const { return ok; }
};

// Writes the file at `path` (a file-system path) through a temporary file in the same folder
// that replaces the old file only when complete.
list_js_result write_list_js(const std::string& path, const list_js_input& in,
                             const std::function<void()>& series_written = {});
// The same into the file `name` of the open folder `dir` (`shown` is its path for messages);
// a link at that name is replaced, never followed.
list_js_result write_list_js_in(int dir, const std::string& name, const std::string& shown, const list_js_input& in,
                                const std::function<void()>& series_written = {});

}  // namespace kelvbook
