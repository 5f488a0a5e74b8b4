// Writing a list file. Every line ends in CR LF; the series, their lines, files, folders
// and extras go out in memory order.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "kelvbook/document/list_file.h"
#include "kelvbook/document/number_text.h"
#include "kelvbook/document/safe_save.h"
#include "kelvbook/document/text_emitter.h"

namespace kelvbook {

namespace {

// Turns a series list into the tagged text of the list file, as one string or straight into a
// file. Both entry points send the head, each series and the closing root line through one
// emitter, so the text is the same either way. When writing a file, the buffer is handed on
// between series once it is large enough, and the commit comes only after the last write
// succeeded. Many empty or zero values are left out, so a reader has to supply them itself.
constexpr std::size_t writer_flush_size = 1 << 20;

// The list file's lines: an element's value goes in as it is, but a line end inside a value
// would break the file apart, so each CR or LF in a value goes out as a blank.
class emitter : public text_emitter {
 public:
  using text_emitter::text_emitter;

  // The room is claimed in one step and the end pointer is not handed back, so the sum must match
  // the bytes written exactly; the 7 are the five bracket and slash characters plus CR LF. Depth
  // 1, tag "count", value "12": 1 + 10 + 2 + 7 = 20 bytes.
  void element(int depth, std::string_view tag, std::string_view value) {
    char* p = grow(static_cast<std::size_t>(depth) + 2 * tag.size() + value.size() + 7);
    p = put_tabs(p, depth);
    *p++ = '<';
    p = put(p, tag);
    *p++ = '>';
    char* v = p;
    p = put(p, value);
    // Works on the copy in the buffer, one byte for one, so the claimed length still holds:
    // "a\r\nb" becomes a, two blanks, b.
    for (; v != p; ++v) {
      const char c = *v;
      *v = c == '\r' || c == '\n' ? ' ' : c;
    }
    *p++ = '<';
    *p++ = '/';
    p = put(p, tag);
    p[0] = '>';
    p[1] = '\r';
    p[2] = '\n';
  }

  void number(int depth, std::string_view tag, long long value) {
    // The longest long long, with its sign, takes 20 characters, so the conversion cannot run out
    // of room and its error code needs no look.
    char digits[24];
    auto res = std::to_chars(digits, digits + sizeof digits, value);
    element(depth, tag, std::string_view(digits, static_cast<std::size_t>(res.ptr - digits)));
  }
};

// The opening and closing entries carry their own angle brackets because they go out as whole
// lines; the other tags are bare, since element() adds the brackets.
struct item_tags {
  std::string_view open, close;
  std::string_view title, name, path, extension, size, crc32, sha1, md5, comment, check;
  std::string_view technical_open, technical_close;
  // When set, a techinfo row without a value is written as "0", and so reads back as "0" rather
  // than empty.
  bool empty_value_as_zero;
};

// Filled by position: the texts must follow the member order, and two swapped tags would still
// compile.
constexpr item_tags file_tags{"<file>",         "</file>",    "file:title",       "file:name",         "file:path",
                              "file:extension", "file:size",  "file:crc32",       "file:sha1",         "file:md5",
                              "file:comment",   "file:check", "<file:technical>", "</file:technical>", true};
constexpr item_tags extra_tags{
    "<extra>",         "</extra>",    "extra:title",       "extra:name",         "extra:path",
    "extra:extension", "extra:size",  "extra:crc32",       "extra:sha1",         "extra:md5",
    "extra:comment",   "extra:check", "<extra:technical>", "</extra:technical>", false};

// size_text_value(text) != 0, without a conversion for the usual plain digits.
bool size_is_nonzero(std::string_view text) {
  if (const std::optional<bool> plain = plain_digits_nonzero(text)) return *plain;
  return size_text_value(text) != 0;
}

// An item with nothing set still yields its opening and closing lines, so the number of items
// survives a save and a read.
void write_item(emitter& e, int depth, const item& it, const item_tags& t) {
  e.line(depth, t.open);
  const int d = depth + 1;
  if (!it.title.empty()) e.element(d, t.title, it.title);
  if (!it.name.empty()) e.element(d, t.name, it.name);
  if (!it.path.empty()) e.element(d, t.path, it.path);
  if (!it.extension.empty()) e.element(d, t.extension, it.extension);
  // A zero size can be left out because the parser starts a file at "0" and an extra at "0.0"
  // before reading its lines.
  if (size_is_nonzero(it.size)) e.element(d, t.size, it.size);
  if (!it.crc32.empty()) e.element(d, t.crc32, it.crc32);
  if (!it.sha1.empty()) e.element(d, t.sha1, it.sha1);
  if (!it.md5.empty()) e.element(d, t.md5, it.md5);
  if (!it.comment.empty()) e.element(d, t.comment, it.comment);
  if (it.check != 0) e.number(d, t.check, it.check);
  if (!it.technical.empty()) {
    e.line(d, t.technical_open);
    for (const techinfo& row : it.technical) {
      e.line(d + 1, "<techinfo>");
      e.number(d + 2, "techinfo:id", row.id);
      if (row.value.empty() && t.empty_value_as_zero)
        e.element(d + 2, "techinfo:value", "0");
      else
        e.element(d + 2, "techinfo:value", row.value);
      e.line(d + 1, "</techinfo>");
    }
    e.line(d, t.technical_close);
  }
  e.line(depth, t.close);
}

void write_date_parts(emitter& e, int depth, int day, int month, int year) {
  e.line(depth, "<date>");
  e.number(depth + 1, "date:day", day);
  e.number(depth + 1, "date:month", month);
  e.number(depth + 1, "date:year", year);
  e.line(depth, "</date>");
}

// Text of blanks alone counts as empty and is left out. The depth is fixed at 2, so this suits
// direct children of a series only.
void write_text_if(emitter& e, std::string_view tag, std::string_view stored) {
  const std::string_view trimmed = trim_view(stored);
  if (!trimmed.empty()) e.element(2, tag, trimmed);
}

// Each entry gives one element, in order; an empty one goes out as a single blank instead of being
// dropped.
void write_lines(emitter& e, std::string_view tag, const text_list& lines) {
  for (const std::string& l : lines) e.element(2, tag, l.empty() ? std::string_view(" ") : l);
}

void write_series(emitter& e, const object& s) {
  e.line(1, "<series>");
  write_text_if(e, "series:title", s.stored_title());
  write_text_if(e, "series:original", s.stored_original());
  if (s.get_total() != 0) e.number(2, "series:total", s.get_total());
  if (s.get_listed() != 0) e.number(2, "series:listed", s.get_listed());
  write_text_if(e, "series:group", s.stored_group());
  write_text_if(e, "series:type", s.stored_type());
  write_text_if(e, "series:location", s.stored_location());
  write_text_if(e, "series:quality", s.stored_quality());
  write_text_if(e, "series:link", s.stored_link());
  write_lines(e, "series:comment", s.comments());
  write_lines(e, "series:synopsis", s.synopsis());
  // Unlike the single texts above, a dub or sub that trims to nothing still gets its element.
  for (const std::string& d : s.dubs()) e.element(2, "series:dub", trim_view(d));
  for (const std::string& d : s.subs()) e.element(2, "series:sub", trim_view(d));
  for (const std::string& g : s.genres()) e.element(2, "series:genre", g);
  if (s.get_viewed()) e.line(2, "<series:viewed>yes</series:viewed>");
  if (s.get_ongoing()) e.line(2, "<series:ongoing>yes</series:ongoing>");
  // The value left out here is 9, not 0: a rating of 0 is written. The parser sets a rating only
  // when it meets this element.
  if (s.get_rating() != 9) e.number(2, "series:rating", s.get_rating());
  write_text_if(e, "series:image", s.stored_image());
  if (!s.stored_screenshot().empty()) e.element(2, "series:screenshot", s.stored_screenshot());
  if (s.get_year() != 0) e.number(2, "series:year", s.get_year());

  const lendings& lend = s.lending();
  // The borrower, return date and comments are saved only while the series is lent. A return date
  // must be a real calendar date, as the parser rejects the file otherwise.
  if (lend.lent) {
    e.line(2, "<series:lent>");
    e.line(3, "<lent>");
    e.element(4, "lent:to", lend.to);
    if (lend.has_return_date) {
      e.line(4, "<lent:date>");
      write_date_parts(e, 5, lend.return_day, lend.return_month, lend.return_year);
      e.line(4, "</lent:date>");
    }
    for (const std::string& c : lend.comments) e.element(4, "lent:comment", c);
    e.line(3, "</lent>");
    e.line(2, "</series:lent>");
  }
  const list_date added = s.get_date_added();  // plain values: copies are cheap
  // Year 0 means no date: the whole block is dropped, whatever day and month hold.
  if (added.year != 0) {
    e.line(2, "<series:date_added>");
    write_date_parts(e, 3, added.day, added.month, added.year);
    e.line(2, "</series:date_added>");
  }
  const list_date modified = s.get_date_modified();
  if (modified.year != 0) {
    e.line(2, "<series:date_modified>");
    write_date_parts(e, 3, modified.day, modified.month, modified.year);
    e.line(2, "</series:date_modified>");
  }
  if (!s.files().empty()) {
    e.line(2, "<series:files>");
    for (const item& f : s.files()) write_item(e, 3, f, file_tags);
    e.line(2, "</series:files>");
  }
  if (!s.folders().empty()) {
    e.line(2, "<series:folders>");
    // A folder without name or extras is still written, as an empty pair of lines.
    for (const folder& d : s.folders()) {
      e.line(3, "<folder>");
      if (!d.name.empty()) e.element(4, "folder:name", d.name);
      if (!d.extras.empty()) {
        e.line(4, "<folder:extras>");
        for (const item& x : d.extras) write_item(e, 5, x, extra_tags);
        e.line(4, "</folder:extras>");
      }
      e.line(3, "</folder>");
    }
    e.line(2, "</series:folders>");
  }
  e.line(1, "</series>");
}

void write_head(emitter& e, std::size_t count) {
  e.line(0, "<Ostrig>");
  e.line(1, "<version>3.0</version>");
  e.number(1, "count", static_cast<long long>(count));
}

}  // namespace

std::string list_file_text(const series_list& list) {
  emitter e(1 << 16);
  write_head(e, list.size());
  for (const object& s : list) write_series(e, s);
  e.line(0, "</Ostrig>");
  return e.take();
}

list_write_result write_list_file(const std::string& path, const series_list& list, list_write_host& host,
                                  const file_stamp& known) {
  list_write_result result;
  safe_file_writer file;
  file.replace_only(known);
  if (!file.open(path)) {
    result.message = "The list could not be saved: " + file.error();
    return result;
  }
  // The size is checked only after a whole series, so the buffer can overshoot the limit; the
  // extra 64 KiB absorbs that for series up to about that length.
  emitter e(writer_flush_size + (1 << 16));
  write_head(e, list.size());
  // Shown only after the file has opened, so the early return above has no progress display to
  // hide.
  host.progress_show(clamp_to_int(list.size()));
  host.progress_position(0);
  bool ok = true;
  std::size_t done = 0;
  for (const object& s : list) {
    write_series(e, s);
    if (e.size() >= writer_flush_size) {
      ok = file.write(e.text());
      e.clear();
      // Leaves ok false, which skips the closing root line and the commit below.
      if (!ok) break;
    }
    host.progress_position(clamp_to_int(++done));
  }
  if (ok) {
    e.line(0, "</Ostrig>");
    // The remainder may be just the closing line. The && keeps a failed write from being
    // committed.
    ok = file.write(e.text()) && file.commit();
  }
  host.progress_hide();
  if (!ok) {
    // The error text and the changed and found details are read after abandon(), so it must leave
    // them intact.
    file.abandon();
    result.message = "The list could not be saved: " + file.error();
    result.changed = file.changed();
    result.found = file.found();
    return result;
  }
  result.ok = true;
  result.written = file.written();
  result.ui_text_slot = ui_slot_list_saved;
  return result;
}

list_write_result write_list_file(const std::string& path, const series_list& list) {
  list_write_host quiet;
  return write_list_file(path, list, quiet);
}

}  // namespace kelvbook
