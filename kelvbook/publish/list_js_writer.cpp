/*
 * Builds the text of list.js from a series list and hands it to a sink in pieces. produce drives
 * the work: head writes the general variables and creates the series array, then one_series fills
 * one element per record, both appending to a shared js_out buffer. That order matters, because
 * the elements are assigned into the array that head declares. list_js_text gives produce a sink
 * that gathers a string, while the two file functions give it one that writes to a
 * safe_file_writer, which is committed after the last piece has been accepted.
 */
#include "kelvbook/publish/list_js_writer.h"

#include <charconv>
#include <cmath>

#include "kelvbook/document/list_statistics.h"
#include "kelvbook/document/number_text.h"
#include "kelvbook/document/safe_save.h"
#include "kelvbook/publish/js_literal.h"
#include "kelvbook/publish/publish_names.h"

namespace kelvbook {

namespace {

constexpr const char* crlf = "\r\n";

// The longest long long, the minimum with its sign, takes 20 characters, so the 24-byte buffer
// cannot overflow and the result's error code need not be tested.
void put_int(std::string& out, long long v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// The text of statements of one file, built in a buffer that is flushed as it grows.
class js_out {
 public:
  // Public because the functions below append their own fragments to it, and because produce
  // measures, hands on and clears it between series.
  std::string text;

  void line(std::string_view s) {
    text += s;
    text += crlf;
  }
  // start + value in single quotes + "';"
  void single(std::string_view start, std::string_view value) {
    text += start;
    // The start text has already opened the literal, as in "var userNick = '", so the quote named
    // here for escaping must be the same one.
    append_js_inside(text, value, '\'');
    text += "';";
    text += crlf;
  }
  // var + ` = "` + folded value + `";`
  void dquoted(std::string_view var, std::string_view value) {
    text += var;
    text += " = \"";
    folded(value);
    text += "\";";
    text += crlf;
  }
  void dquoted(std::string_view prefix, std::string_view property, std::string_view value) {
    text += prefix;
    text += property;
    text += " = \"";
    folded(value);
    text += "\";";
    text += crlf;
  }
  void number(std::string_view prefix, std::string_view property, long long value) {
    text += prefix;
    text += property;
    text += " = ";
    put_int(text, value);
    text += ';';
    text += crlf;
  }
  // Double quotes folded to apostrophes, then escaped for a double-quoted literal.
  void folded(std::string_view value) {
    if (value.find('"') == std::string_view::npos) {
      append_js_inside(text, value, '"');
      return;
    }
    // The value is a read-only view, so the quotes are exchanged in a copy: say "Hi" goes out as
    // say 'Hi'. Text without double quotes skips the copy.
    scratch_.assign(value);
    for (char& c : scratch_)
      if (c == '"') c = '\'';
    append_js_inside(text, scratch_, '"');
  }

 private:
  // Working copy for folded, kept as a member so that its storage can be reused; its content means
  // nothing between calls.
  std::string scratch_;
};

// The value and unit statements of a size: start + value + "';" and unit_start + unit + "';".
void size_statements(js_out& o, std::string_view value_start, std::string_view unit_start, double bytes) {
  // Both start texts must end with an opening single quote. For 1536 bytes the scaled value is 1.5
  // and the unit 1, which gives '1.50' and 'Kb'.
  const scaled_size s = scale_size(bytes);
  o.text += value_start;
  o.text += two_decimals(s.value);
  o.text += "';";
  o.text += crlf;
  const char* unit = size_unit_name(s.unit);
  // A size beyond the unit table gets its value statement but no unit statement.
  if (*unit == '\0') return;
  o.text += unit_start;
  o.text += unit;
  o.text += "';";
  o.text += crlf;
}

// A list entry that is the position of a name: the position as a whole number, or the
// stored text when it is none.
void entry_number(js_out& o, std::string_view stored) {
  // The caller writes the surrounding double quotes. Text that is no number is escaped for them
  // but not folded, so its double quotes stay double quotes.
  if (auto n = text_to_int(stored)) {
    put_int(o.text, *n);
    return;
  }
  append_js_inside(o.text, stored, '"');
}

// The array is created even for an empty list, so the property exists on the page with length 0.
void text_lines(js_out& o, const std::string& prefix, std::string_view property, const text_list& lines) {
  o.text += prefix;
  o.text += property;
  o.text += " = new Array();";
  o.text += crlf;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    o.text += prefix;
    o.text += property;
    o.text += '[';
    put_int(o.text, static_cast<long long>(k));
    o.text += "] = \"";
    // An empty line goes out as one space, which keeps its place in the array and its index.
    if (lines[k].empty())
      o.text += ' ';
    else
      o.folded(lines[k]);
    o.text += '"';
    // These element statements carry no semicolon; the line break ends them in JavaScript, so it
    // must not be dropped or replaced by a space.
    o.text += crlf;
  }
}

// The positions are written inside quotes, so the page receives strings such as "3", not numbers.
void number_entries(js_out& o, const std::string& prefix, std::string_view property, const text_list& entries) {
  o.text += prefix;
  o.text += property;
  o.text += " = new Array();";
  o.text += crlf;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    o.text += prefix;
    o.text += property;
    o.text += '[';
    put_int(o.text, static_cast<long long>(k));
    o.text += "] = \"";
    entry_number(o, entries[k]);
    o.text += '"';
    o.text += crlf;
  }
}

void genre_entries(js_out& o, const std::string& prefix, const text_list& entries,
                   const std::vector<std::string>& genres) {
  o.text += prefix;
  o.text += ".genres = new Array();";
  o.text += crlf;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    o.text += prefix;
    o.text += ".genres[";
    put_int(o.text, static_cast<long long>(k));
    o.text += "] = \"";
    const auto n = text_to_int(entries[k]);
    // A position inside the genre list is replaced by the genre's text. With three genres, 2 gives
    // the last one, while 3 or -1 falls through and is written as the number itself.
    if (n && *n >= 0 && static_cast<std::size_t>(*n) < genres.size())
      o.folded(genres[static_cast<std::size_t>(*n)]);
    else
      entry_number(o, entries[k]);
    o.text += '"';
    o.text += crlf;
  }
}

void file_statements(js_out& o, const std::string& prefix, const object& s, const item& it, int index,
                     int folder_index) {
  // Empty fields get no statement, so the page sees the property as undefined instead of as an
  // empty string.
  if (!it.title.empty()) o.dquoted(prefix, ".title", it.title);
  if (!it.extension.empty()) o.dquoted(prefix, ".extension", it.extension);
  if (!it.crc32.empty()) o.dquoted(prefix, ".crc32", it.crc32);
  if (!it.sha1.empty()) o.dquoted(prefix, ".sha1", it.sha1);
  if (!it.md5.empty()) o.dquoted(prefix, ".md5", it.md5);
  if (!it.comment.empty()) o.dquoted(prefix, ".comment", it.comment);
  // This compares text, not numbers: an empty size and "0" are left out, and "15" passes because
  // '1' sorts after '0'.
  if (it.size > std::string_view("0")) o.dquoted(prefix, ".size", it.size);
  if (std::string v = s.play_time(index, folder_index); !v.empty()) o.dquoted(prefix, ".playtime", v);
  if (std::string v = s.video_codec(index, folder_index); !v.empty()) o.dquoted(prefix, ".videoCodec", v);
  if (std::string v = s.video_size(index, folder_index); !v.empty()) o.dquoted(prefix, ".videoWxH", v);
  if (std::string v = s.audio_codecs(index, folder_index); !v.empty()) o.dquoted(prefix, ".audioCodec", v);
}

void head(js_out& o, const list_js_input& in) {
  const series_list& list = *in.list;
  // A null user pointer is treated like an empty user list, for which user_fields supplies single
  // spaces.
  const list_js_user_fields u = user_fields(in.users ? *in.users : std::vector<user>{});
  o.single("var userNick = '", u.nick);
  o.line("var listType = ''");
  o.single("var userMail = '", u.email);
  o.single("var userWeb  = '", u.website);
  o.text += "var dateCreated ='";
  // Month, day and year in that order, without leading zeros.
  put_int(o.text, in.today.month);
  o.text += '/';
  put_int(o.text, in.today.day);
  o.text += '/';
  put_int(o.text, in.today.year);
  o.text += "';";
  o.text += crlf;
  // The start text opens the quote, so these figures reach the page as strings, unlike those
  // written by js_out::number.
  auto counted = [&o](std::string_view start, long long n) {
    o.text += start;
    put_int(o.text, n);
    o.text += "';";
    o.text += crlf;
  };
  counted("var completeSeries ='", static_cast<long long>(count_complete_series(list)));
  counted("var ongoingSeries ='", static_cast<long long>(count_ongoing_series(list)));
  counted("var episodesListed = '", sum_listed_episodes(list));
  counted("var episodesTotal = '", sum_total_episodes(list));
  counted("var extrasListed = '", static_cast<long long>(count_list_extras(list)));
  // Each sum is taken once and the total is derived from both, but the three are scaled
  // separately. Files of 700 Kb and extras of 500 Kb therefore show a total of 1.17 Mb.
  const double files = list_files_size(list);
  const double extras = list_extras_size(list);
  size_statements(o, "var totalSize = '", "var totalMedida = '", files + extras);
  size_statements(o, "var filesSize = '", "var filesMedida = '", files);
  size_statements(o, "var extrasSize = '", "var extrasMedida = '", extras);
  o.single("var banner = '", in.chosen ? in.chosen->banner : std::string());
  // Without a chosen layout or without options, lytOpts is not declared at all, whereas banner is
  // still declared, as an empty string.
  if (in.chosen && !in.chosen->options.empty()) {
    o.line("var lytOpts = new Array();");
    for (std::size_t k = 0; k < in.chosen->options.size(); ++k) {
      std::string start = "lytOpts[" + int_to_text(static_cast<long long>(k)) + "] = '";
      o.single(start, in.chosen->options[k].code);
    }
  }
  o.line("var langs = new Array();");
  for (std::size_t k = 0; k < in.languages.size(); ++k) {
    std::string start = "langs [" + int_to_text(static_cast<long long>(k)) + "] = '";
    o.single(start, in.languages[k]);
  }
  o.line("");
  o.line("var series = new Array();");
  o.line("");
}

void one_series(js_out& o, const object& s, std::size_t i, const list_js_input& in) {
  // This prefix, such as series[4], starts the statements of the series; episodes and extras
  // extend it, as in series[4].extras[0].items[1].
  std::string p = "series[";
  put_int(p, static_cast<long long>(i));
  p += ']';
  o.text += p;
  o.text += " = new Object();";
  o.text += crlf;
  o.text += p;
  o.text += ".idx = ";
  put_int(o.text, static_cast<long long>(i));
  o.text += crlf;
  // Surrounding blanks are trimmed first, so a field holding nothing else counts as empty and gets
  // no statement.
  auto text_field = [&](std::string_view property, std::string_view stored) {
    const std::string_view v = trim_view(stored);
    if (!v.empty()) o.dquoted(p, property, v);
  };
  text_field(".title", s.stored_title());
  text_field(".original", s.stored_original());
  o.number(p, ".current", s.get_listed());
  o.number(p, ".total", s.get_total());
  text_field(".quality", s.stored_quality());
  text_field(".group", s.stored_group());
  text_field(".location", s.stored_location());
  text_field(".type", s.stored_type());
  text_field(".link", s.stored_link());
  o.number(p, ".viewed", s.get_viewed() ? 1 : 0);
  // A rating of 9 is left out, so the page finds no rating property for that series.
  if (s.get_rating() != 9) o.number(p, ".rating", s.get_rating());
  // a picture name that is no plain file name names no file of the published pages
  const std::string_view image = trim_view(s.stored_image());
  if (!image.empty() && is_plain_file_name(image)) o.dquoted(p, ".image", image);
  // Tested and written as stored, without the trimming that the image name gets.
  const std::string& shot = s.stored_screenshot();
  if (!shot.empty() && is_plain_file_name(shot)) o.dquoted(p, ".screenshot", shot);
  if (s.get_year() != 0) o.number(p, ".year", s.get_year());
  o.number(p, ".ongoing", s.get_ongoing() ? 1 : 0);

  const double files = s.files_size();
  const double extras = s.extras_size();
  // A series whose total is zero gets no size statements. Otherwise each part is tested by itself,
  // so one with extras alone gets the total and the extras but no filesSize.
  if (scale_size(files + extras).value > 0) {
    size_statements(o, p + ".totalSize = '", p + ".totalMedida = '", files + extras);
    if (scale_size(files).value > 0) size_statements(o, p + ".filesSize = '", p + ".filesMedida = '", files);
    if (scale_size(extras).value > 0) size_statements(o, p + ".extrasSize = '", p + ".extrasMedida = '", extras);
  }
  number_entries(o, p, ".dubs", s.dubs());
  number_entries(o, p, ".subs", s.subs());
  text_lines(o, p, ".comments", s.comments());
  text_lines(o, p, ".synopsis", s.synopsis());
  genre_entries(o, p, s.genres(), in.genres);

  o.text += p;
  o.text += ".episodes = new Array();";
  o.text += crlf;
  const auto& files_list = s.files();
  for (std::size_t j = 0; j < files_list.size(); ++j) {
    std::string fp = p + ".episodes[";
    put_int(fp, static_cast<long long>(j));
    fp += ']';
    // The object has to be created before its properties are assigned, since JavaScript throws on
    // setting a property of undefined. The folders and their items below keep the same order.
    o.text += fp;
    o.text += " = new Object();";
    o.text += crlf;
    // The folder index -1 tells the lookups in file_statements that j counts in the series' own
    // files; for extras it is the folder's position.
    file_statements(o, fp, s, files_list[j], static_cast<int>(j), -1);
  }
  o.text += p;
  o.text += ".extras = new Array();";
  o.text += crlf;
  const auto& folders = s.folders();
  for (std::size_t f = 0; f < folders.size(); ++f) {
    std::string dp = p + ".extras[";
    put_int(dp, static_cast<long long>(f));
    dp += ']';
    o.text += dp;
    o.text += " = new Object();";
    o.text += crlf;
    if (!folders[f].name.empty()) o.dquoted(dp, ".name", folders[f].name);
    o.text += dp;
    o.text += ".items = new Array();";
    o.text += crlf;
    for (std::size_t e = 0; e < folders[f].extras.size(); ++e) {
      std::string ep = dp + ".items[";
      put_int(ep, static_cast<long long>(e));
      ep += ']';
      o.text += ep;
      o.text += " = new Object;";
      o.text += crlf;
      file_statements(o, ep, s, folders[f].extras[e], static_cast<int>(e), static_cast<int>(f));
    }
  }
  o.text += crlf;
}

// Runs the writer, handing the text on in pieces of about `chunk` bytes.
bool produce(const list_js_input& in, const std::function<void()>& series_written, std::size_t chunk,
             const std::function<bool(std::string_view)>& sink) {
  js_out o;
  head(o, in);
  const series_list& list = *in.list;
  for (std::size_t i = 0; i < list.size(); ++i) {
    one_series(o, list[i], i, in);
    // Called once the series' text is in the buffer, which may be before that text reaches the
    // sink.
    if (series_written) series_written();
    // The size is checked between series only, so a piece can exceed the chunk by the text of a
    // whole series.
    if (o.text.size() >= chunk) {
      if (!sink(o.text)) return false;
      o.text.clear();
    }
  }
  // Hands on the remainder, which may be empty. For an empty list this is the sole sink call and
  // carries the head.
  return sink(o.text);
}

}  // namespace

scaled_size scale_size(double bytes) {
  scaled_size s{bytes, 0};
  // The factor is 1/1024 and the comparison is strict: 1024 stays 1024 Bytes, 1025 becomes 1.00
  // Kb. Infinity would never shrink, so the finiteness test ends the loop for it.
  while (s.value > 1024 && std::isfinite(s.value)) {
    s.value *= 0.0009765625;
    ++s.unit;
  }
  return s;
}

const char* size_unit_name(int unit) {
  static constexpr const char* names[] = {"Bytes", "Kb", "Mb", "Gb", "Tb", "Pb"};
  return unit >= 0 && unit <= 5 ? names[unit] : "";
}

std::string two_decimals(double value) {
  // The largest double has 309 digits before the point; sign, point and two decimals still fit in
  // 400 bytes.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
  if (r.ec != std::errc()) return "0.00";
  return std::string(buf, r.ptr);
}

list_js_user_fields user_fields(const std::vector<user>& users) {
  if (users.empty()) return {" ", " ", " "};
  list_js_user_fields f;
  // The last user marked as default wins. When users exist but none is marked, the three fields
  // stay empty, not the single spaces of an empty list.
  for (const user& u : users)
    if (u.default_ == 1) f = {u.nick, u.email, u.website};
  return f;
}

std::string list_js_text(const list_js_input& in, const std::function<void()>& series_written) {
  std::string all;
  // No buffer reaches the largest size_t, so the whole text arrives in one sink call at the end.
  produce(in, series_written, static_cast<std::size_t>(-1), [&all](std::string_view piece) {
    all += piece;
    return true;
  });
  return all;
}

namespace {

list_js_result write_list_js_to(safe_file_writer& out, const list_js_input& in,
                                const std::function<void()>& series_written) {
  const bool written =
      produce(in, series_written, std::size_t{1} << 20, [&out](std::string_view piece) { return out.write(piece); });
  // A refused write skips the commit, and in both cases the writer supplies the reason.
  if (!written || !out.commit()) return {false, out.error()};
  return {true, {}};
}

}  // namespace

list_js_result write_list_js(const std::string& path, const list_js_input& in,
                             const std::function<void()>& series_written) {
  safe_file_writer out;
  if (!out.open(path)) return {false, out.error()};
  return write_list_js_to(out, in, series_written);
}

list_js_result write_list_js_in(int dir, const std::string& name, const std::string& shown, const list_js_input& in,
                                const std::function<void()>& series_written) {
  safe_file_writer out;
  if (!out.open_in(dir, name, shown)) return {false, out.error()};
  return write_list_js_to(out, in, series_written);
}

}  // namespace kelvbook
