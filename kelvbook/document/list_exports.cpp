// The TXT listing and the XML export of the open list.
#include "kelvbook/document/list_exports.h"

#include <charconv>
#include <string_view>

#include "kelvbook/document/number_text.h"
#include "kelvbook/document/safe_save.h"
#include "kelvbook/document/text_emitter.h"
#include "kelvbook/document/text_helpers.h"

namespace kelvbook {

namespace {

// Turns a series list into a plain text listing or an XML document, either as one string in memory
// or straight to a file. Both forms build one series at a time through txt_series or xml_series,
// so the in-memory and file versions share their formatting. The file versions run through
// write_export, which collects output in a buffer, empties it to the file in large pieces and
// commits at the end. TXT resolves genre, dub and sub entries to names, while XML writes the
// entries themselves. Fields holding their empty value are mostly left out.
constexpr std::string_view crlf = "\r\n";

// ---- TXT ----

void txt_line(std::string& out, std::string_view label, std::string_view value) {
  out += label;
  out += value;
  out += crlf;
}

// An empty value drops the whole line, label included, so a reader of the listing can't count on a
// fixed number of lines per series.
void txt_text_if(std::string& out, std::string_view label, const std::string& value) {
  if (!value.empty()) txt_line(out, label, value);
}

// The first line carries the label and later ones a tab and ten spaces, the width of "Synopsis: ",
// so the text stays in one column. An empty list writes nothing, but an empty line inside the list
// still gets its own row.
void txt_lines(std::string& out, std::string_view first_label, const text_list& lines) {
  bool first = true;
  for (const std::string& l : lines) {
    txt_line(out, first ? first_label : std::string_view("\t          "), l);
    first = false;
  }
}

// Keeps the order of the entries and any duplicates. An entry that names no position in `names`
// appears as its own trimmed text, so the count printed beside the dubs and subs matches the
// number of names joined here.
std::string names_of(const text_list& entries, const std::vector<std::string>& names) {
  std::vector<std::string> found;
  found.reserve(entries.size());
  for (const std::string& e : entries) found.push_back(export_name_of(e, names));
  return join_export_names(found);
}

// `index` is the zero-based position in the list, so the first series is numbered 0.
void txt_series(std::string& out, std::size_t index, const object& s, const export_names& names) {
  std::string number = int_to_text(static_cast<long long>(index));
  // Pads the number to four characters so titles line up: 7 becomes "7" and three spaces, then the
  // separating space. A number of five digits is not cut and only shifts its own title. The test
  // also guards the subtraction, which is unsigned and would wrap for longer numbers.
  if (number.size() < 4) number.append(4 - number.size(), ' ');
  out += number;
  out += ' ';
  out += s.get_title();
  if (s.get_viewed()) out += " (seen)";
  if (s.get_ongoing()) out += " (ongoing)";
  out += crlf;

  txt_text_if(out, "\tOriginal: ", s.get_original());
  txt_text_if(out, "\tGroup   : ", s.get_group());
  if (!s.genres().empty()) txt_line(out, "\tGenres  : ", names_of(s.genres(), names.genres));
  // A rating of 9 is the one value that writes no line, here and in the XML; 0 is printed as
  // "0/5".
  if (s.get_rating() != 9) txt_line(out, "\tRating  : ", int_to_text(s.get_rating()) + "/5");
  if (s.get_year() != 0) txt_line(out, "\tYear    : ", int_to_text(s.get_year()));
  txt_text_if(out, "\tType    : ", s.get_type());
  txt_text_if(out, "\tQuality : ", s.get_quality());
  txt_text_if(out, "\tLocation: ", s.get_location());
  txt_text_if(out, "\tLink    : ", s.get_link());
  txt_lines(out, "\tSynopsis: ", s.synopsis());
  txt_lines(out, "\tComments: ", s.comments());
  // The label ends inside the bracket and the value begins with the count, so two entries come out
  // as "Dubs [2]: A & B".
  if (!s.dubs().empty())
    txt_line(out, "\tDubs [",
             int_to_text(static_cast<long long>(s.dubs().size())) + "]: " + names_of(s.dubs(), names.dubs));
  if (!s.subs().empty())
    txt_line(out, "\tSubs [",
             int_to_text(static_cast<long long>(s.subs().size())) + "]: " + names_of(s.subs(), names.subs));
  // Written for every series, even as "0/0", unlike the optional lines above it.
  txt_line(out, "\tEpisodes: ", int_to_text(s.get_listed()) + "/" + int_to_text(s.get_total()));
  // Title and extension are joined with nothing between them, so a dot appears only if one of the
  // two texts holds it.
  for (const item& f : s.files()) txt_line(out, "\t   -> ", trim_text(f.title) + trim_text(f.extension));
  if (!s.folders().empty()) {
    // The number counts the folders, not the extras inside them.
    txt_line(out, "\tExtras  : ", int_to_text(static_cast<long long>(s.folders().size())));
    for (const folder& d : s.folders()) {
      txt_line(out, "\t   -> ", trim_text(d.name));
      for (const item& x : d.extras) txt_line(out, "\t\t --> ", trim_text(x.title) + trim_text(x.extension));
    }
  }
}

// ---- XML ----

// The one namespace name that every prefix of the export is declared with.
constexpr std::string_view export_namespace = "http://";

// Callers hand in finished markup. Text from the list goes through xml_text instead, which takes
// care of escaping.
void xml_line(text_emitter& e, int depth, std::string_view text) { e.line(depth, text); }

// `<tag>` (or `</tag>` after `mark`) on a line of its own, with the tag given in up to two
// parts (a prefix and the rest of the name).
void xml_mark_line(text_emitter& e, int depth, std::string_view mark, std::string_view tag, std::string_view rest) {
  // The size has to match what is written below to the byte: one per tab, the three texts, and 3
  // for ">", CR and LF. Anyone adding a character here must raise the sum too, since the writes go
  // through a bare pointer.
  char* p = e.grow(static_cast<std::size_t>(depth) + mark.size() + tag.size() + rest.size() + 3);
  p = text_emitter::put_tabs(p, depth);
  p = text_emitter::put(text_emitter::put(text_emitter::put(p, mark), tag), rest);
  p[0] = '>';
  p[1] = '\r';
  p[2] = '\n';
}

void xml_tag_line(text_emitter& e, int depth, std::string_view tag, std::string_view rest = {}) {
  xml_mark_line(e, depth, "<", tag, rest);
}

void xml_close_line(text_emitter& e, int depth, std::string_view tag, std::string_view rest = {}) {
  xml_mark_line(e, depth, "</", tag, rest);
}

// An element whose value goes in as it stands; the tag as xml_tag_line takes it.
void xml_element(text_emitter& e, int depth, std::string_view tag, std::string_view rest, std::string_view value) {
  // Tag and rest are written twice, in the opening and the closing tag, hence the doubling below.
  const std::size_t name = tag.size() + rest.size();
  // The 7 covers "<", ">", "<", "/", ">", CR and LF. For "series:year" with value "2004" at depth
  // 3 that is 3 + 2 * 11 + 4 + 7 = 36 bytes.
  char* p = e.grow(static_cast<std::size_t>(depth) + 2 * name + value.size() + 7);
  p = text_emitter::put_tabs(p, depth);
  *p++ = '<';
  p = text_emitter::put(text_emitter::put(p, tag), rest);
  *p++ = '>';
  p = text_emitter::put(p, value);
  *p++ = '<';
  *p++ = '/';
  p = text_emitter::put(text_emitter::put(p, tag), rest);
  p[0] = '>';
  p[1] = '\r';
  p[2] = '\n';
}

// An element with an escaped text.
void xml_text(text_emitter& e, int depth, std::string_view tag, std::string_view value, std::string_view rest = {}) {
  if (plain_xml_text(value)) {  // the usual case
    xml_element(e, depth, tag, rest, value);
    return;
  }
  // One scratch string per thread, reused between calls. It must be cleared first because
  // append_xml_text adds to what is there, and its content is copied into the emitter before this
  // function returns.
  thread_local std::string escaped;
  escaped.clear();
  append_xml_text(escaped, value);
  xml_element(e, depth, tag, rest, escaped);
}

// Tests the value as given, so callers trim first where a text of blanks should count as empty.
void xml_text_if(text_emitter& e, int depth, std::string_view tag, std::string_view value,
                 std::string_view rest = {}) {
  if (!value.empty()) xml_text(e, depth, tag, value, rest);
}

void xml_number(text_emitter& e, int depth, std::string_view tag, long long value, std::string_view rest = {}) {
  // The longest 64-bit value, with its sign, takes 20 characters, so to_chars can't run out of
  // room. It writes no terminating zero, which is why the view is built from the end pointer.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  xml_element(e, depth, tag, rest, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

// Numbers are not padded: the fifth of March gives day 5 and month 3. Callers decide beforehand
// whether there is a date at all.
void xml_date(text_emitter& e, int depth, int day, int month, int year) {
  xml_line(e, depth, "<date>");
  xml_number(e, depth + 1, "date:day", day);
  xml_number(e, depth + 1, "date:month", month);
  xml_number(e, depth + 1, "date:year", year);
  xml_line(e, depth, "</date>");
}

// `prefix` is "file" or "extra"; the fields' tags are that prefix with ":title" and so on.
void xml_item(text_emitter& e, int depth, const item& it, std::string_view prefix) {
  // The fields sit one level inside the item's own element. Passing prefix and ":title" separately
  // lets one function serve both kinds of item without building a joined tag string.
  const int d = depth + 1;
  xml_tag_line(e, depth, prefix);
  xml_text_if(e, d, prefix, trim_view(it.title), ":title");
  xml_text_if(e, d, prefix, trim_view(it.name), ":name");
  xml_text_if(e, d, prefix, trim_view(it.path), ":path");
  xml_text_if(e, d, prefix, trim_view(it.extension), ":extension");
  const std::string_view size = trim_view(it.size);
  // A size text that is no number is still the file's own text: it is kept, not dropped.
  const std::optional<bool> plain = plain_digits_nonzero(size);
  // The floating-point reading is tried only when the plain-digit test gives no answer.
  const std::optional<double> size_value = plain ? std::nullopt : text_to_double(size);
  // The first reading that succeeds decides: "0" and "0.0" are dropped, "700" is kept. When
  // neither reads a number, any non-empty text is kept. The trimmed text itself is written, never
  // the converted number.
  if (plain ? *plain : size_value ? *size_value != 0 : !size.empty()) xml_text(e, d, prefix, size, ":size");
  xml_text_if(e, d, prefix, trim_view(it.crc32), ":crc32");
  xml_text_if(e, d, prefix, trim_view(it.sha1), ":sha1");
  xml_text_if(e, d, prefix, trim_view(it.md5), ":md5");
  xml_text_if(e, d, prefix, trim_view(it.comment), ":comment");
  if (it.check != 0) xml_number(e, d, prefix, it.check, ":check");
  // Rows inside are written even when their value is empty, since the id alone still carries
  // information.
  if (!it.technical.empty()) {
    xml_tag_line(e, d, prefix, ":technical");
    for (const techinfo& row : it.technical) {
      xml_line(e, d + 1, "<techinfo>");
      xml_number(e, d + 2, "techinfo:id", row.id);
      xml_text(e, d + 2, "techinfo:value", trim_view(row.value));
      xml_line(e, d + 1, "</techinfo>");
    }
    xml_close_line(e, d, prefix, ":technical");
  }
  xml_close_line(e, depth, prefix);
}

// Leaves the root element open; whoever calls this must write "</Kelvara>" after the last series.
// Each prefix used in a tag elsewhere must be declared here, or namespace-aware XML parsers reject
// the document.
void xml_head(text_emitter& e) {
  auto declare = [](std::string& out, std::string_view prefix) {
    out += "xmlns:";
    out += prefix;
    out += "=\"";
    out += export_namespace;
    out += '"';
  };
  // the texts are the list's own Windows-1252 bytes: the declaration says so, or XML
  // tools would take them for UTF-8 and refuse every accented title
  xml_line(e, 0, "<?xml version=\"1.0\" encoding=\"windows-1252\"?>");
  xml_line(e, 1, "<!DOCTYPE Kelvara>");
  // The root's start tag spans two lines: this one has no ">", and the second group of
  // declarations below closes it. Nothing may be written between the two.
  std::string root = "<Kelvara";
  for (std::string_view p : {"series", "lent", "date"}) {
    root += ' ';
    declare(root, p);
  }
  xml_line(e, 1, root);
  std::string more;
  for (std::string_view p : {"file", "folder", "extra", "techinfo"}) {
    // The first declaration needs no leading space because the line break before it already
    // separates the attributes.
    if (!more.empty()) more += ' ';
    declare(more, p);
  }
  more += '>';
  xml_line(e, 2, more);
  xml_line(e, 2, "<version>3.0.1</version>");
}

// The order of the elements is fixed by the order of these calls. Most single texts are trimmed
// and skipped when empty.
void xml_series(text_emitter& e, const object& s) {
  xml_line(e, 2, "<series>");
  xml_text_if(e, 3, "series:title", trim_view(s.stored_title()));
  xml_text_if(e, 3, "series:original", trim_view(s.stored_original()));
  if (s.get_total() != 0) xml_number(e, 3, "series:total", s.get_total());
  if (s.get_listed() != 0) xml_number(e, 3, "series:listed", s.get_listed());
  xml_text_if(e, 3, "series:group", trim_view(s.stored_group()));
  xml_text_if(e, 3, "series:type", trim_view(s.stored_type()));
  xml_text_if(e, 3, "series:location", trim_view(s.stored_location()));
  xml_text_if(e, 3, "series:quality", trim_view(s.stored_quality()));
  xml_text_if(e, 3, "series:link", trim_view(s.stored_link()));
  // Uses xml_text rather than xml_text_if, so a blank line becomes an empty element and paragraphs
  // keep their spacing.
  for (const std::string& l : s.comments()) xml_text(e, 3, "series:comment", l);
  for (const std::string& l : s.synopsis()) xml_text(e, 3, "series:synopsis", l);
  // Entries are written as the list holds them, so an entry that is a position stays a number
  // here, whereas the TXT listing shows its name.
  for (const std::string& dub : s.dubs()) xml_text(e, 3, "series:dub", trim_view(dub));
  for (const std::string& sub : s.subs()) xml_text(e, 3, "series:sub", trim_view(sub));
  for (const std::string& genre : s.genres()) xml_text(e, 3, "series:genre", genre);
  if (s.get_viewed()) xml_line(e, 3, "<series:viewed>yes</series:viewed>");
  if (s.get_ongoing()) xml_line(e, 3, "<series:ongoing>yes</series:ongoing>");
  if (s.get_rating() != 9) xml_number(e, 3, "series:rating", s.get_rating());
  xml_text_if(e, 3, "series:image", trim_view(s.stored_image()));
  xml_text_if(e, 3, "series:screenshot", s.stored_screenshot());
  if (s.get_year() != 0) xml_number(e, 3, "series:year", s.get_year());

  const lendings& lend = s.lending();
  if (lend.lent) {
    xml_line(e, 3, "<series:lent>");
    xml_line(e, 4, "<lent>");
    // Written even when the name is empty, so a lent series always has this element; the return
    // date appears only if one is set.
    xml_text(e, 5, "lent:to", trim_view(lend.to));
    if (lend.has_return_date) {
      xml_line(e, 5, "<lent:date>");
      xml_date(e, 6, lend.return_day, lend.return_month, lend.return_year);
      xml_line(e, 5, "</lent:date>");
    }
    for (const std::string& c : lend.comments) xml_text(e, 5, "lent:comment", c);
    xml_line(e, 4, "</lent>");
    xml_line(e, 3, "</series:lent>");
  }
  const list_date added = s.get_date_added();
  // The year alone decides: with year 0 the whole date is left out, whatever day and month hold.
  if (added.year != 0) {
    xml_line(e, 3, "<series:date_added>");
    xml_date(e, 4, added.day, added.month, added.year);
    xml_line(e, 3, "</series:date_added>");
  }
  const list_date modified = s.get_date_modified();
  if (modified.year != 0) {
    xml_line(e, 3, "<series:date_modified>");
    xml_date(e, 4, modified.day, modified.month, modified.year);
    xml_line(e, 3, "</series:date_modified>");
  }
  if (!s.files().empty()) {
    xml_line(e, 3, "<series:files>");
    for (const item& f : s.files()) xml_item(e, 4, f, "file");
    xml_line(e, 3, "</series:files>");
  }
  if (!s.folders().empty()) {
    xml_line(e, 3, "<series:folders>");
    for (const folder& d : s.folders()) {
      xml_line(e, 4, "<folder>");
      xml_text_if(e, 5, "folder:name", trim_view(d.name));
      // A folder without extras still gets its own element, just without this inner list.
      if (!d.extras.empty()) {
        xml_line(e, 5, "<folder:extras>");
        for (const item& x : d.extras) xml_item(e, 6, x, "extra");
        xml_line(e, 5, "</folder:extras>");
      }
      xml_line(e, 4, "</folder>");
    }
    xml_line(e, 3, "</series:folders>");
  }
  xml_line(e, 2, "</series>");
}

// 1,048,576 bytes. Because the size is checked after a whole series, the buffer can exceed this by
// up to the length of that series.
constexpr std::size_t flush_size = 1 << 20;

// These two overloads let write_export handle a string and an emitter alike. The view refers to
// the buffer's own bytes, so it has to be used before the buffer is cleared or grows.
std::string_view bytes_of(const std::string& text) { return text; }
std::string_view bytes_of(const text_emitter& text) { return text.text(); }

// Writes the head, the series and the tail through `buffer` (a string or an emitter), which
// is written out and cleared whenever it holds flush_size bytes or more.
template <typename Buffer, typename Head, typename Series, typename Tail>
export_result write_export(const std::string& path, const series_list& list, list_write_host& host, Buffer& buffer,
                           Head head, Series series, Tail tail) {
  export_result result;
  safe_file_writer file;
  // Fails before the progress display is shown, so this early return has nothing to hide.
  if (!file.open(path)) {
    result.message = "The file could not be written: " + file.error();
    return result;
  }
  host.progress_show(clamp_to_int(list.size()));
  host.progress_position(0);
  head(buffer);
  bool ok = true;
  // A failed write clears `ok`, which ends the loop and skips the tail and the commit below.
  for (std::size_t i = 0; i < list.size() && ok; ++i) {
    series(buffer, i, list[i]);
    if (buffer.size() >= flush_size) {
      ok = file.write(bytes_of(buffer));
      buffer.clear();
    }
    host.progress_position(clamp_to_int(i + 1));
  }
  if (ok) {
    tail(buffer);
    // Writes what is left since the last flush, then commits only if that write succeeded. An
    // empty TXT list therefore still commits, with no content.
    ok = file.write(bytes_of(buffer)) && file.commit();
  }
  // Runs on success and failure alike, before the result is decided, so the display never stays up
  // after an error.
  host.progress_hide();
  if (!ok) {
    file.abandon();
    // The reason is read after abandon(), so abandon() must leave it in place.
    result.message = "The file could not be written: " + file.error();
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace

// Joins with commas and puts " & " before the last name: "A", "A & B", "A, B & C". No names give
// an empty text.
std::string join_export_names(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? " & " : ", ";
    out += names[i];
  }
  return out;
}

// An entry is either a zero-based position in `names` or a name itself. With three names, "2"
// gives the third, while "3", "-1" and "Drama" fall through and come back as trimmed text.
std::string export_name_of(const std::string& entry, const std::vector<std::string>& names) {
  const std::optional<int> position = text_to_int(trim_view(entry));
  if (position && *position >= 0 && static_cast<std::size_t>(*position) < names.size())
    return names[static_cast<std::size_t>(*position)];
  return trim_text(entry);
}

std::string txt_export_text(const series_list& list, const export_names& names) {
  std::string out;
  for (std::size_t i = 0; i < list.size(); ++i) txt_series(out, i, list[i], names);
  return out;
}

// Holds the whole document in memory; write_xml_export produces the same head, series and closing
// line in pieces.
std::string xml_export_text(const series_list& list) {
  text_emitter e(1 << 16);
  xml_head(e);
  for (const object& s : list) xml_series(e, s);
  xml_line(e, 1, "</Kelvara>");
  return e.take();
}

// Head and tail do nothing because the listing has neither. The lambda captures `names` by
// reference, which is fine as write_export calls it only before returning.
export_result write_txt_export(const std::string& path, const series_list& list, const export_names& names,
                               list_write_host& host) {
  std::string buffer;
  return write_export(
      path, list, host, buffer, [](std::string&) {},
      [&](std::string& out, std::size_t i, const object& s) { txt_series(out, i, s, names); }, [](std::string&) {});
}

// Needs no export_names, since the XML keeps entries unresolved.
export_result write_xml_export(const std::string& path, const series_list& list, list_write_host& host) {
  text_emitter buffer(flush_size + (1 << 16));
  return write_export(
      path, list, host, buffer, [](text_emitter& e) { xml_head(e); },
      [](text_emitter& e, std::size_t, const object& s) { xml_series(e, s); },
      [](text_emitter& e) { xml_line(e, 1, "</Kelvara>"); });
}

}  // namespace kelvbook
