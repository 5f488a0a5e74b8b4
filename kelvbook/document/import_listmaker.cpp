// The List Maker Pro import: one series element per row of TablaAnimes, its files from
// the rows of TablaFicheros with the series' key, every line in the list file's convention.
#include "kelvbook/document/import_listmaker.h"

#include <sys/stat.h>

#include <array>

#include "kelvbook/document/import_jet.h"
#include "kelvbook/document/number_text.h"
#include "kelvbook/document/old_list.h"
#include "kelvbook/document/safe_save.h"
#include "kelvbook/document/text_helpers.h"

namespace kelvbook {

namespace {

// Turns an open database into list text in one forward pass over the series, holding little more
// than the current rows and a text buffer. The file entry point checks the paths and opens the
// database. The importer then walks the rows and cleans the values, while list_out gathers the
// lines and hands them to the caller's sink in large pieces. The sink is not called before there
// is text, so a source without series leaves the target untouched. A sink that returns false ends
// the run after the series in hand, and the final status decides whether the new file is committed
// or abandoned.
constexpr const char* series_table = "TablaAnimes";
constexpr const char* files_table = "TablaFicheros";
constexpr const char* files_key = "Cod_Anime";

// One output number and the word stems that select it. A stem matches anywhere in the lower-cased
// text, so "acci" is enough for any ending. The stems have to be lower case and hold only bytes
// that survive listmaker_series_text, or they can never match.
struct keyword_row {
  std::initializer_list<const char*> keywords;
  int number;
};

// Positions in the program's spoken-language list.
const std::array<keyword_row, 8> language_rows = {{
    {{"esp", "spanish", "sudamericano"}, 31},
    {{"ingl", "english"}, 8},
    {{"jap"}, 19},
    {{"italia"}, 18},  // the entry before Japanese in the alphabetical list
    {{"catal"}, 2},
    {{"gal"}, 12},
    {{"alem", "german"}, 13},
    {{"franc", "french"}, 11},
}};

// Positions in the program's genre list.
const std::array<keyword_row, 11> genre_rows = {{
    {{"acci"}, 0},
    {{"hentai"}, 19},
    {{"shnen"}, 28},
    {{"shjo"}, 27},
    {{"mech"}, 22},
    {{"avent"}, 1},
    {{"anima"}, 2},
    {{"comed"}, 4},
    {{"deporte"}, 12},
    {{"romance"}, 10},
    {{"ciencia"}, 11},
}};

// A whole number as the list file reads it: digits only (leading zeros dropped), at most
// `max_digits` of them; nothing for any other text.
std::optional<std::string> whole_number(std::string_view text, std::size_t max_digits) {
  // a number column formatted as "26" or "734003200"; a float column may give "26.0"
  if (const auto dot = text.find('.'); dot != std::string_view::npos) {
    // Only zeros may follow the first dot: "26.0" and "26." go on as "26", while "26.5" and
    // "1.0.0" are refused rather than rounded.
    for (std::size_t i = dot + 1; i < text.size(); ++i)
      if (text[i] != '0') return std::nullopt;
    text = text.substr(0, dot);
  }
  // Reached with no digits by an empty text and also by ".0", whose part before the dot is empty.
  if (text.empty()) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
  // Measured after the leading zeros are gone, so "0000000026" passes a limit of 9 digits, and
  // "000" has become "0".
  if (text.size() > max_digits) return std::nullopt;
  return std::string(text);
}

// A file-row value: the text as it stands, without line ends (a CR or LF would split the
// element's line).
std::string file_text(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

// Collects output lines and passes them to the sink once 1 MiB has gathered. Values are written as
// they come, without escaping, so the caller has to strip line ends first. A failed sink is
// remembered and not called again.
class list_out {
 public:
  list_out(const std::function<bool(std::string_view)>& sink) : sink_(sink) {}

  void line(int depth, std::string_view text) {
    buffer_.append(static_cast<std::size_t>(depth), '\t');
    buffer_ += text;
    buffer_ += "\r\n";
    if (buffer_.size() >= (1u << 20)) flush();
  }
  void element(int depth, std::string_view tag, std::string_view value) {
    buffer_.append(static_cast<std::size_t>(depth), '\t');
    buffer_ += '<';
    buffer_ += tag;
    buffer_ += '>';
    buffer_ += value;
    buffer_ += "</";
    buffer_ += tag;
    buffer_ += ">\r\n";
    if (buffer_.size() >= (1u << 20)) flush();
  }
  // Takes lines that already carry their tabs and line ends, such as the text of a lines_aside.
  void append(const std::string& lines) {
    buffer_ += lines;
    if (buffer_.size() >= (1u << 20)) flush();
  }
  // The buffer is emptied even after a failure, so a run that is still finishing its series cannot
  // pile up text. An empty buffer does not reach the sink. The answer covers the whole run so far,
  // not just this piece.
  bool flush() {
    if (!failed_ && !buffer_.empty() && !sink_(buffer_)) failed_ = true;
    buffer_.clear();
    return !failed_;
  }
  bool failed() const { return failed_; }

 private:
  // Held by reference: the function given to the constructor has to outlive this object.
  const std::function<bool(std::string_view)>& sink_;
  std::string buffer_;
  bool failed_ = false;
};

// Lines built aside (the technical block of a file row).
class lines_aside {
 public:
  void line(int depth, std::string_view text) {
    text_.append(static_cast<std::size_t>(depth), '\t');
    text_ += text;
    text_ += "\r\n";
  }
  void element(int depth, std::string_view tag, std::string_view value) {
    line(depth, "<" + std::string(tag) + ">" + std::string(value) + "</" + std::string(tag) + ">");
  }
  const std::string& text() const { return text_; }
  bool empty() const { return text_.empty(); }

 private:
  std::string text_;
};

// Meant for a single run: the count of unreadable file rows is not reset. Catalog, host and output
// are borrowed and must outlive it; the date is copied.
class importer {
 public:
  importer(import_catalog& catalog, const list_date& today, listmaker_import_host& host, list_out& out)
      : catalog_(catalog), today_(today), host_(host), out_(out) {}

  listmaker_import_result run() {
    listmaker_import_result result;
    std::string error;
    std::unique_ptr<import_recordset> series = catalog_.open_table(series_table, error);
    if (!series) {
      host_.message("Could not open - List Maker Pro File", error);
      result.status = listmaker_import_status::no_series;
      result.reason = error;
      return result;
    }
    // The count is written ahead of the series, so it comes from the record count and not from the
    // rows walked below.
    const int n = clamp_to_int(series->record_count());
    host_.series_progress(0, n);
    // The status is still `empty` here, and no line has been added, so the sink stays uncalled.
    if (n == 0 || series->eof()) return result;  // empty: nothing written
    out_.line(0, "<Ostrig>");
    out_.line(1, "<version>3.0</version>");
    out_.element(1, "count", int_to_text(n));
    int position = 0;
    while (!series->eof() && !out_.failed()) {
      read_field(*series);
      ++result.series;
      host_.series_progress(++position, n);
      host_.episodes_progress(0, episodes_maximum_);
      series->move_next();
    }
    // Both gauges are set to full here, since the episodes gauge was put back to 0 after the last
    // series and the rows walked may differ from the count.
    host_.series_progress(n, n);
    host_.episodes_progress(episodes_maximum_, episodes_maximum_);
    out_.line(0, "</Ostrig>");
    result.unreadable_files = unreadable_files_;
    // This last flush sends what is left below 1 MiB and also reports a failure from any earlier
    // piece.
    result.status = out_.flush() ? listmaker_import_status::written : listmaker_import_status::not_saved;
    return result;
  }

 private:
  void write_date(std::string_view tag) {
    out_.line(2, "<" + std::string(tag) + ">");
    out_.line(3, "<date>");
    out_.element(4, "date:day", int_to_text(today_.day));
    out_.element(4, "date:month", int_to_text(today_.month));
    out_.element(4, "date:year", int_to_text(today_.year));
    out_.line(3, "</date>");
    out_.line(2, "</" + std::string(tag) + ">");
  }

  // Writes one element per matching row, in table order. A text naming several languages gives
  // several elements, but the break keeps two stems of one row, such as "esp" and "spanish", from
  // giving the same number twice.
  void keyword_elements(std::string_view tag, const keyword_row* rows, std::size_t count, const std::string& text) {
    const std::string lower = cp1252_lower(text);
    for (std::size_t r = 0; r < count; ++r) {
      for (const char* keyword : rows[r].keywords) {
        if (lower.find(keyword) != std::string::npos) {
          out_.element(2, tag, int_to_text(rows[r].number));
          break;
        }
      }
    }
  }

  void read_field(const import_recordset& series) {
    const std::vector<std::string>& columns = series.columns();
    const std::vector<import_cell>& row = series.row();
    out_.line(1, "<series>");
    write_date("series:date_added");
    write_date("series:date_modified");
    for (std::size_t i = 0; i < columns.size(); ++i) {
      // The first column holds the series' key. Its files are written before the named elements,
      // and before the empty-cell test below, so every series gets its files block and its listed
      // count.
      if (i == 0) {
        out_.line(2, "<series:files>");
        read_extended(row[0]);
        out_.line(2, "</series:files>");
        out_.element(2, "series:listed", int_to_text(file_rows_));
        // Cleared for the next series: read_extended returns without setting it when the rows
        // cannot be opened, and that series must then show 0.
        file_rows_ = 0;
      }
      const import_cell& cell = row[i];
      if (!cell || cell->empty()) continue;
      const std::string text = listmaker_series_text(*cell);
      const std::string& name = columns[i];
      if (name == "Nombre")
        out_.element(2, "series:title", text);
      else if (name == "Tipo")
        out_.element(2, "series:type", text);
      else if (name == "Num_Eps") {
        // Nine digits at most, so the number stays within a 32-bit int; other texts leave the
        // element out.
        if (auto number = whole_number(text, 9)) out_.element(2, "series:total", *number);
      } else if (name == "Dub_Lang")
        keyword_elements("series:dub", language_rows.data(), language_rows.size(), text);
      else if (name == "Sub_Lang")
        keyword_elements("series:sub", language_rows.data(), language_rows.size(), text);
      else if (name == "Genero" || name == "SubGenero")
        keyword_elements("series:genre", genre_rows.data(), genre_rows.size(), text);
      else if (name == "Fan_Name")
        out_.element(2, "series:group", text);
      else if (name == "Comments")
        out_.element(2, "series:comment", text);
    }
    out_.line(1, "</series>");
  }

  void read_extended(const import_cell& key) {
    std::string error;
    std::unique_ptr<import_recordset> files = catalog_.open_rows_where(files_table, files_key, key, error);
    if (!files) {
      // the same reason would come again for every series: tell it once per import
      if (unreadable_files_++ == 0) host_.message("Could not open TablaFicheros", error);
      return;
    }
    const int m = clamp_to_int(files->record_count());
    episodes_maximum_ = m;
    host_.episodes_progress(0, m);
    file_rows_ = m;
    int position = 0;
    while (!files->eof()) {
      read_field2(*files);
      host_.episodes_progress(++position, m);
      files->move_next();
    }
  }

  void read_field2(const import_recordset& files) {
    // Indexed by column position, not name: column 5 gives id 11 and column 15 gives id 0, while
    // -1 marks a column without an entry. Inserting or moving a table column shifts the meaning.
    static constexpr std::array<int, 16> technical_ids = {-1, -1, -1, -1, -1, 11, -1, 16,
                                                          12, 13, 15, -1, -1, -1, -1, 0};
    const std::vector<std::string>& columns = files.columns();
    const std::vector<import_cell>& row = files.row();
    out_.line(3, "<file>");
    lines_aside technical;
    auto techinfo = [&](int id, std::string_view value) {
      technical.line(5, "<techinfo>");
      technical.element(6, "techinfo:id", int_to_text(id));
      technical.element(6, "techinfo:value", value);
      technical.line(5, "</techinfo>");
    };
    for (std::size_t j = 0; j < columns.size(); ++j) {
      const import_cell& cell = row[j];
      if (!cell || cell->empty()) continue;
      const std::string text = file_text(*cell);
      const std::string& name = columns[j];
      if (name == "Nombre") {
        out_.element(4, "file:title", text);
        out_.element(4, "file:name", text);
      } else if (name == "Carpeta") {
        out_.element(4, "file:path", text);
      } else if (name == "Tama\xF1o") {
        if (auto number = whole_number(text, 18)) out_.element(4, "file:size", *number);
      } else if (name == "Formato") {
        out_.element(4, "file:extension", "." + text);
      } else if (j >= 5) {
        // The first filled column from position 5 on that has no name above starts the block with
        // four fixed entries. Column 6 does so too, although its own value is not written.
        if (technical.empty()) {
          techinfo(1, "1");
          techinfo(2, "0");
          techinfo(3, "0");
          techinfo(10, "Video");
        }
        if (j < technical_ids.size() && technical_ids[j] >= 0) techinfo(technical_ids[j], text);
      }
    }
    // after every named element, so that none of them lands inside the technical block
    if (!technical.empty()) {
      out_.line(4, "<file:technical>");
      out_.append(technical.text());
      out_.line(4, "</file:technical>");
    }
    out_.line(3, "</file>");
  }

  import_catalog& catalog_;
  list_date today_;
  listmaker_import_host& host_;
  list_out& out_;
  int file_rows_ = 0;
  int episodes_maximum_ = 0;
  int unreadable_files_ = 0;
};

}  // namespace

std::string listmaker_series_text(std::string_view value) {
  // The title set, tested from the first byte on: a value that begins with a line end or
  // another byte outside the set loses it like any other.
  std::string text = " " + std::string(value);
  sanitize_title(text);
  text.erase(0, 1);
  return text;
}

listmaker_import_result import_listmaker(import_catalog& catalog, const list_date& today, listmaker_import_host& host,
                                         const std::function<bool(std::string_view)>& sink) {
  list_out out(sink);
  return importer(catalog, today, host, out).run();
}

listmaker_import_result import_listmaker_text(import_catalog& catalog, const list_date& today,
                                              listmaker_import_host& host, std::string& text) {
  text.clear();
  return import_listmaker(catalog, today, host, [&text](std::string_view piece) {
    text += piece;
    return true;
  });
}

listmaker_import_result import_listmaker_file(const std::string& source, const std::string& target,
                                              const list_date& today, listmaker_import_host& host) {
  listmaker_import_result result;
  struct stat st {};
  if (source.empty() || ::stat(source.c_str(), &st) != 0) {
    host.message("File is not exist", "");
    result.status = listmaker_import_status::no_source;
    return result;
  }
  // Checked before anything is opened.
  if (same_file(source, target)) {
    // the list would replace the database it is read from
    result.status = listmaker_import_status::not_saved;
    result.reason = "The database and the new list are the same file.";
    return result;
  }
  std::string error;
  std::unique_ptr<import_catalog> catalog = open_jet_database(source, error);
  if (!catalog) {
    result.status = listmaker_import_status::no_database;
    result.reason = error;
    return result;
  }
  safe_file_writer writer;
  bool opened = false;
  result = import_listmaker(*catalog, today, host, [&](std::string_view piece) {
    if (!opened) {
      // the target is only created once there is a list to write
      if (!writer.open(target)) return false;
      opened = true;
    }
    return writer.write(piece);
  });
  // Commit runs only for a complete list; if it fails, the status changes and the block below
  // cleans up as for a failed write.
  if (result.status == listmaker_import_status::written && !writer.commit())
    result.status = listmaker_import_status::not_saved;
  if (result.status == listmaker_import_status::not_saved) {
    result.reason = writer.error();
    writer.abandon();
  }
  return result;
}

}  // namespace kelvbook
