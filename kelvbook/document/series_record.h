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
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kelvbook/document/inline_text.h"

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
// The same as a view into `text`: trim_view, which hands a text with an end to trim to
// trim_ends (most texts have none).
std::string_view trim_ends(std::string_view text);
inline std::string_view trim_view(std::string_view text) {
  if (text.empty() || (static_cast<unsigned char>(text.front()) > 32 && static_cast<unsigned char>(text.back()) > 32))
    return text;
  return trim_ends(text);
}

using text_list = std::vector<std::string>;

// One series of the list.
class object {
 public:
  object() = default;
  object(const object& other)
      : title_(other.title_), body_(other.body_ ? std::make_unique<body>(*other.body_) : nullptr) {}
  object& operator=(const object& other) {
    if (this != &other) {
      std::unique_ptr<body> copy = other.body_ ? std::make_unique<body>(*other.body_) : nullptr;
      title_ = other.title_;
      body_ = std::move(copy);
    }
    return *this;
  }
  object(object&&) noexcept = default;
  object& operator=(object&&) noexcept = default;
  ~object() = default;

  std::string get_title() const { return trim_text(title_.view()); }
  void set_title(std::string v) { title_.assign(v); }
  // The title as stored, untrimmed (the title sort and the title search compare it).
  std::string_view stored_title() const { return title_.view(); }

  std::string get_original() const { return trim_text(b().original_); }
  void set_original(std::string v) { w().original_ = std::move(v); }

  int get_listed() const { return b().listed_; }
  void set_listed(int v) { w().listed_ = v; }

  std::string get_quality() const { return trim_text(b().quality_); }
  void set_quality(std::string v) { w().quality_ = std::move(v); }

  int get_total() const { return b().total_; }
  void set_total(int v) { w().total_ = v; }

  std::string get_group() const { return trim_text(b().group_); }
  void set_group(std::string v) { w().group_ = std::move(v); }

  std::string get_location() const { return trim_text(b().location_); }
  void set_location(std::string v) { w().location_ = std::move(v); }

  std::string get_type() const { return trim_text(b().type_); }
  void set_type(std::string v) { w().type_ = std::move(v); }

  std::vector<item> get_files() const { return b().files_; }
  void set_files(std::vector<item> v) { w().files_ = std::move(v); }

  std::vector<folder> get_folders() const { return b().folders_; }
  void set_folders(std::vector<folder> v) { w().folders_ = std::move(v); }

  text_list get_comments() const { return b().comments_; }
  void set_comments(text_list v) { w().comments_ = std::move(v); }

  text_list get_synopsis() const { return b().synopsis_; }
  void set_synopsis(text_list v) { w().synopsis_ = std::move(v); }

  text_list get_dubs() const { return b().dubs_; }
  void set_dubs(text_list v) { w().dubs_ = std::move(v); }

  text_list get_subs() const { return b().subs_; }
  void set_subs(text_list v) { w().subs_ = std::move(v); }

  std::string get_link() const { return trim_text(b().link_); }
  void set_link(std::string v) { w().link_ = std::move(v); }

  text_list get_genres() const { return b().genres_; }
  void set_genres(text_list v) { w().genres_ = std::move(v); }

  bool get_viewed() const { return b().viewed_; }
  void set_viewed(bool v) { w().viewed_ = v; }

  // 0 to 5, or 9 for no rating.
  int get_rating() const { return b().rating_; }
  void set_rating(int v) { w().rating_ = v; }

  std::string get_image() const { return trim_text(b().image_); }
  void set_image(std::string v) { w().image_ = std::move(v); }

  // Not trimmed.
  std::string get_screenshot() const { return b().screenshot_; }
  void set_screenshot(std::string v) { w().screenshot_ = std::move(v); }

  list_date get_date_added() const { return b().date_added_; }
  void set_date_added(int day, int month, int year) { w().date_added_ = {day, month, year}; }

  list_date get_date_modified() const { return b().date_modified_; }
  void set_date_modified(int day, int month, int year) { w().date_modified_ = {day, month, year}; }

  int get_year() const { return b().year_; }
  void set_year(int v) { w().year_ = v; }

  bool get_ongoing() const { return b().ongoing_; }
  void set_ongoing(bool v) { w().ongoing_ = v; }

  lendings get_lending() const { return b().lending_; }
  void set_lending(lendings v) { w().lending_ = std::move(v); }

  // Read-only views for code that only looks (writer, sort, statistics), without copies.
  const std::vector<item>& files() const { return b().files_; }
  const std::vector<folder>& folders() const { return b().folders_; }
  const text_list& comments() const { return b().comments_; }
  const text_list& synopsis() const { return b().synopsis_; }
  const text_list& dubs() const { return b().dubs_; }
  const text_list& subs() const { return b().subs_; }
  const text_list& genres() const { return b().genres_; }
  const lendings& lending() const { return b().lending_; }
  const std::string& stored_group() const { return b().group_; }
  const std::string& stored_type() const { return b().type_; }
  const std::string& stored_quality() const { return b().quality_; }
  const std::string& stored_location() const { return b().location_; }
  const std::string& stored_original() const { return b().original_; }
  const std::string& stored_link() const { return b().link_; }
  const std::string& stored_image() const { return b().image_; }
  const std::string& stored_screenshot() const { return b().screenshot_; }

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
  // Everything but the title, in one block of its own: the list is sorted and searched by
  // title, which a short title keeps inside the record, and a record that is reordered moves
  // only its title and this pointer. A record without a block (new, or moved from) reads as
  // the defaults below.
  struct body {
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
  const body& b() const { return body_ ? *body_ : defaults(); }
  body& w() {
    if (!body_) body_ = std::make_unique<body>();
    return *body_;
  }
  static const body& defaults();

  inline_text title_;
  std::unique_ptr<body> body_;
};

// The open list: the order of the rows of the list grid. The main window owns one
// (declare it as `kelvbook::series_list series_list;`).
using series_list = std::vector<object>;

}  // namespace kelvbook
