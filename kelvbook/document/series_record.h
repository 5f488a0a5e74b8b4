// The series record and its parts: one series (`object`) with its episode files and
// extras (`item`), named folders of extras (`folder`), technical rows (`techinfo`) and
// lending state (`lendings`), and the open list (`series_list`).
//
// Every record is a plain value: a series owns everything it holds and every copy is
// deep. Texts are std::string holding Windows-1252 bytes without line ends.
// Getters return copies; text getters trim every byte up to 32 from both ends (the
// screenshot name excepted); setters store exactly what they get.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelvbook {

// One technical row of a file: id code (0 play time, 1-3 stream counts, 10-16 video,
// 20+10j..24+10j audio stream j, 100+10k..102+10k text stream k) and its value.
struct techinfo {
  int id = 0;
  std::string value;
};

// One episode file or one extra file.
struct item {
  std::string crc32;  // eight upper-case hex digits, empty when not computed
  std::string name;   // file name
  std::string size;   // size text; the intake stores bytes as a decimal integer
  std::string extension;
  std::string sha1;  // twenty upper-case hex pairs separated by blanks, or empty
  int check = 0;     // a mark kept with the file
  std::string md5;   // thirty-two lower-case hex digits, or empty
  std::string title;
  std::string path;
  std::string comment;              // one line
  std::vector<techinfo> technical;  // in the order the intake produced them
};

// A named group of extra files of a series.
struct folder {
  std::string name;
  std::vector<item> extras;
};

// Lending state of a series. The return date means something only when
// has_return_date is true; a new record keeps it 0, 0, 0.
struct lendings {
  bool lent = false;
  std::string to;                     // who has the series
  std::vector<std::string> comments;  // comment lines
  bool has_return_date = false;
  int return_day = 0;
  int return_month = 0;
  int return_year = 0;
};

// A calendar date as three integers. A date added or modified whose year is 0 is absent.
struct list_date {
  int day = 0;
  int month = 0;
  int year = 0;
  friend bool operator==(const list_date&, const list_date&) = default;
};

// Today's date from the system clock (local time).
list_date system_today();

// Copy of `text` without the bytes of code 0 to 32 at both ends.
std::string trim_text(std::string_view text);
// The same as a view into `text`.
std::string_view trim_view(std::string_view text);

using text_list = std::vector<std::string>;

// One series of the list.
class object {
 public:
  object() = default;

  std::string get_title() const { return trim_text(title_); }
  void set_title(std::string v) { title_ = std::move(v); }
  // The title as stored, untrimmed (the title sort and the title search compare it).
  const std::string& stored_title() const { return title_; }

  std::string get_original() const { return trim_text(original_); }
  void set_original(std::string v) { original_ = std::move(v); }

  int get_listed() const { return listed_; }
  void set_listed(int v) { listed_ = v; }

  std::string get_quality() const { return trim_text(quality_); }
  void set_quality(std::string v) { quality_ = std::move(v); }

  int get_total() const { return total_; }
  void set_total(int v) { total_ = v; }

  std::string get_group() const { return trim_text(group_); }
  void set_group(std::string v) { group_ = std::move(v); }

  std::string get_location() const { return trim_text(location_); }
  void set_location(std::string v) { location_ = std::move(v); }

  std::string get_type() const { return trim_text(type_); }
  void set_type(std::string v) { type_ = std::move(v); }

  std::vector<item> get_files() const { return files_; }
  void set_files(std::vector<item> v) { files_ = std::move(v); }

  std::vector<folder> get_folders() const { return folders_; }
  void set_folders(std::vector<folder> v) { folders_ = std::move(v); }

  text_list get_comments() const { return comments_; }
  void set_comments(text_list v) { comments_ = std::move(v); }

  text_list get_synopsis() const { return synopsis_; }
  void set_synopsis(text_list v) { synopsis_ = std::move(v); }

  text_list get_dubs() const { return dubs_; }
  void set_dubs(text_list v) { dubs_ = std::move(v); }

  text_list get_subs() const { return subs_; }
  void set_subs(text_list v) { subs_ = std::move(v); }

  std::string get_link() const { return trim_text(link_); }
  void set_link(std::string v) { link_ = std::move(v); }

  text_list get_genres() const { return genres_; }
  void set_genres(text_list v) { genres_ = std::move(v); }

  bool get_viewed() const { return viewed_; }
  void set_viewed(bool v) { viewed_ = v; }

  // 0 to 5, or 9 for no rating.
  int get_rating() const { return rating_; }
  void set_rating(int v) { rating_ = v; }

  std::string get_image() const { return trim_text(image_); }
  void set_image(std::string v) { image_ = std::move(v); }

  // Not trimmed.
  std::string get_screenshot() const { return screenshot_; }
  void set_screenshot(std::string v) { screenshot_ = std::move(v); }

  list_date get_date_added() const { return date_added_; }
  void set_date_added(int day, int month, int year) { date_added_ = {day, month, year}; }

  list_date get_date_modified() const { return date_modified_; }
  void set_date_modified(int day, int month, int year) { date_modified_ = {day, month, year}; }

  int get_year() const { return year_; }
  void set_year(int v) { year_ = v; }

  bool get_ongoing() const { return ongoing_; }
  void set_ongoing(bool v) { ongoing_ = v; }

  lendings get_lending() const { return lending_; }
  void set_lending(lendings v) { lending_ = std::move(v); }

  // Read-only views for code that only looks (writer, sort, statistics), without copies.
  const std::vector<item>& files() const { return files_; }
  const std::vector<folder>& folders() const { return folders_; }
  const text_list& comments() const { return comments_; }
  const text_list& synopsis() const { return synopsis_; }
  const text_list& dubs() const { return dubs_; }
  const text_list& subs() const { return subs_; }
  const text_list& genres() const { return genres_; }
  const lendings& lending() const { return lending_; }
  const std::string& stored_group() const { return group_; }
  const std::string& stored_type() const { return type_; }
  const std::string& stored_quality() const { return quality_; }
  const std::string& stored_location() const { return location_; }
  const std::string& stored_original() const { return original_; }
  const std::string& stored_link() const { return link_; }
  const std::string& stored_image() const { return image_; }
  const std::string& stored_screenshot() const { return screenshot_; }

  // --- statistics and tests of one series (list_statistics.cpp, series_tests.cpp) ---

  // Sum of the size texts of the episode files / of all extras, read as decimal
  // numbers with "." as separator; a text that does not read counts as 0.
  double files_size() const;
  double extras_size() const;

  // The date added / modified lies in the current month, or in the previous month
  // from today's day of month on. Only the calendar fields are compared.
  bool added_recently() const;
  bool modified_recently() const;
  bool added_recently(const list_date& today) const;
  bool modified_recently(const list_date& today) const;

  // The stored title, lower-cased (Windows-1252 rules), contains `text` as bytes.
  // An empty text is never found.
  bool title_contains(std::string_view text) const;

  // Technical lookups of one file (folder_index < 0) or of extra item_index of folder
  // folder_index. An index that does not exist gives the empty text.
  std::string play_time(int item_index, int folder_index) const;
  std::string video_codec(int item_index, int folder_index) const;
  std::string video_size(int item_index, int folder_index) const;
  std::string audio_codecs(int item_index, int folder_index) const;

 private:
  std::string title_;
  std::string original_;
  int listed_ = 0;
  std::string quality_;
  int total_ = 0;
  std::string group_;
  std::string location_;
  std::string type_;
  std::vector<item> files_;
  std::vector<folder> folders_;
  text_list comments_;
  text_list synopsis_;
  text_list dubs_;
  text_list subs_;
  std::string link_;
  text_list genres_;
  bool viewed_ = false;
  int rating_ = 9;
  std::string image_;
  std::string screenshot_;
  list_date date_added_;
  list_date date_modified_;
  int year_ = 0;
  bool ongoing_ = false;
  lendings lending_;
};

// The open list: the order of the rows of the list grid. The main window owns one
// (declare it as `kelvbook::series_list series_list;`).
using series_list = std::vector<object>;

}  // namespace kelvbook
