// The parser of the list file's lines, from the file level down. The file is read line by
// line with no look-ahead; each block is read until its closing line. A closing line of an
// enclosing block also ends the inner blocks (so one missing closing line does not swallow the
// following series), and the end of the lines inside any block marks the list as damaged.
#include "kelvbook/document/list_piece.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <unordered_set>

#include "kelvbook/document/list_sort.h"
#include "kelvbook/document/number_text.h"

namespace kelvbook::list_reading {

namespace {

// Thrown inside the parser at the first failure of the file.
struct read_failure {
  list_read_status status;
  std::string detail;
  std::size_t line;
};

// Byte equality of two short texts (the tags and names of the file) without a library call
// for each: up to sixteen bytes are compared as two overlapping words.
inline bool equal(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  const char* p = a.data();
  const char* q = b.data();
  if (n > 16) return std::memcmp(p, q, n) == 0;
  auto word = [](const char* at, std::size_t bytes) {
    std::uint64_t w = 0;
    std::memcpy(&w, at, bytes);
    return w;
  };
  if (n >= 8) return word(p, 8) == word(q, 8) && word(p + n - 8, 8) == word(q + n - 8, 8);
  if (n >= 4) return word(p, 4) == word(q, 4) && word(p + n - 4, 4) == word(q + n - 4, 4);
  for (std::size_t i = 0; i < n; ++i)
    if (p[i] != q[i]) return false;
  return true;
}

bool before(const list_date& a, const list_date& b) {
  if (a.year != b.year) return a.year < b.year;
  if (a.month != b.month) return a.month < b.month;
  return a.day < b.day;
}

class list_parser {
 public:
  list_parser(line_source& lines, bool last, const list_date& today, const std::atomic<bool>* stop,
              list_piece& piece)
      : lines_(lines), last_(last), stop_(stop), piece_(piece), list_(piece.series), sizes_(piece.sizes),
        today_(today) {}

  // Reads the file level up to its closing line or the end of the lines.
  void run() {
    closers_.push_back("/Ostrig");
    while (true) {
      if (stop_ != nullptr && stop_->load(std::memory_order_relaxed)) {
        piece_.end = piece_end::abandoned;
        return;
      }
      if (!next()) {
        // Outside any block: a piece that is not the last ends here, as it should.
        if (last_) damaged("/Ostrig");
        piece_.end = piece_end::boundary;
        return;
      }
      if (equal(tag_, "/Ostrig")) {
        piece_.end = piece_end::root_closed;
        return;
      }
      if (equal(tag_, "count")) {
        piece_.counts.push_back({list_.size(), to_int()});
      } else if (equal(tag_, "series")) {
        read_series();
      }
    }
  }

 private:
  // Next line into tag_ and value_; false at the end of the data.
  bool next() {
    if (pushed_back_) {
      pushed_back_ = false;
      return true;
    }
    return lines_.next_element(tag_, value_);
  }

  bool closes_enclosing() const {
    if (tag_.empty() || tag_[0] != '/') return false;  // only closing lines can
    for (std::size_t i = 0; i + 1 < closers_.size(); ++i)
      if (equal(tag_, closers_[i])) return true;
    return false;
  }

  [[noreturn]] void damaged(std::string_view close) {
    throw read_failure{list_read_status::damaged, std::string(close), current_line()};
  }

  std::size_t current_line() const { return lines_.line_number(); }

  [[noreturn]] void bad_value(std::string_view what) {
    throw read_failure{list_read_status::bad_value, std::string(what), current_line()};
  }

  int to_int() {
    // Up to nine plain digits, the usual case, read here; every other text as text_to_int does.
    if (!value_.empty() && value_.size() <= 9) {
      int n = 0;
      bool digits = true;
      for (const char c : value_) {
        if (c < '0' || c > '9') {
          digits = false;
          break;
        }
        n = n * 10 + (c - '0');
      }
      if (digits) return n;
    }
    auto v = text_to_int(value_);
    if (!v)
      bad_value("\"" + std::string(value_.substr(0, 60)) + "\" where a whole number belongs (<" + std::string(tag_) +
                ">)");
    return *v;
  }

  // Reads lines until `close`, handing every other line to `handle`. A closing line of
  // an enclosing block ends this block too and is read again by the enclosing one.
  template <typename F>
  void block(std::string_view close, F&& handle) {
    closers_.push_back(close);
    while (true) {
      if (!next()) damaged(close);
      if (equal(tag_, close)) break;
      if (closes_enclosing()) {
        pushed_back_ = true;
        break;
      }
      handle();
    }
    closers_.pop_back();
  }

  // A record whose first line is the current one (a file, an extra, a row, a folder).
  template <typename F>
  void record(std::string_view close, F&& handle) {
    if (equal(tag_, close)) return;
    handle();
    block(close, handle);
  }

  void read_date(int& day, int& month, int& year) {
    block("/date", [&] {
      if (equal(tag_, "date:day"))
        day = to_int();
      else if (equal(tag_, "date:month"))
        month = to_int();
      else if (equal(tag_, "date:year"))
        year = to_int();
    });
  }

  void read_date_block(std::string_view close, object& s, bool added) {
    int day = 0, month = 0, year = 0;
    closers_.push_back(close);
    read_date(day, month, year);
    closers_.pop_back();
    if (added)
      s.set_date_added(day, month, year);
    else
      s.set_date_modified(day, month, year);
    block(close, [] {});
  }

  void read_lending(object& s) {
    lendings lend;
    lend.lent = true;
    text_list& comments = gathered_[lending_comments];
    comments.clear();
    closers_.push_back("/series:lent");
    block("/lent", [&] {
      if (equal(tag_, "lent:to")) {
        lend.to = std::string(value_);
      } else if (equal(tag_, "lent:date")) {
        closers_.push_back("/lent:date");
        read_date(lend.return_day, lend.return_month, lend.return_year);
        closers_.pop_back();
        lend.has_return_date = true;
      } else if (equal(tag_, "lent:comment")) {
        comments.emplace_back(value_);
      }
    });
    closers_.pop_back();
    append_exact(lend.comments, comments);
    if (lend.has_return_date) {
      if (!is_calendar_date(lend.return_day, lend.return_month, lend.return_year))
        bad_value("a return date that is no calendar date (" + int_to_text(lend.return_day) + "." +
                  int_to_text(lend.return_month) + "." + int_to_text(lend.return_year) + ")");
      if (before({lend.return_day, lend.return_month, lend.return_year}, today_)) ++piece_.overdue;
    }
    s.set_lending(std::move(lend));
    block("/series:lent", [] {});
  }

  // One element of a file or an extra; `prefix` is "file:" or "extra:".
  void item_line(item& it, std::string_view prefix, std::string_view technical_close) {
    if (tag_.size() <= prefix.size() || !equal(tag_.substr(0, prefix.size()), prefix)) return;
    const std::string_view name = tag_.substr(prefix.size());
    // Dispatch on the first letter before comparing whole names.
    switch (name[0]) {
      case 't':
        if (equal(name, "title"))
          it.title = value_;
        else if (equal(name, "technical"))
          read_technical(it, technical_close);
        break;
      case 'n':
        if (equal(name, "name")) it.name = value_;
        break;
      case 'p':
        if (equal(name, "path")) it.path = value_;
        break;
      case 'e':
        if (equal(name, "extension")) it.extension = value_;
        break;
      case 's':
        if (equal(name, "size"))
          it.size = value_;
        else if (equal(name, "sha1"))
          it.sha1 = value_;
        break;
      case 'c':
        if (equal(name, "crc32"))
          it.crc32 = value_;
        else if (equal(name, "comment"))
          it.comment = value_;
        else if (equal(name, "check"))
          it.check = to_int();
        break;
      case 'm':
        if (equal(name, "md5")) it.md5 = value_;
        break;
      default:
        break;
    }
  }

  void read_technical(item& it, std::string_view technical_close) {
    // Rows gather in a reused vector and move over in one allocation.
    rows_.clear();
    block(technical_close, [&] {
      techinfo& row = rows_.emplace_back();  // built in place: nothing else grows rows_ meanwhile
      record("/techinfo", [&] {
        if (equal(tag_, "techinfo:id"))
          row.id = to_int();
        else if (equal(tag_, "techinfo:value"))
          row.value = value_;
      });
    });
    append_exact(it.technical, rows_);
  }

  void read_files(std::vector<item>& files) {
    items_.clear();
    block("/series:files", [&] {
      item& f = items_.emplace_back();  // built in place, as the rows
      f.size = "0";
      record("/file", [&] { item_line(f, "file:", "/file:technical"); });
      sizes_.add_file(size_text_value(f.size));
    });
    append_exact(files, items_);
  }

  void read_folders(std::vector<folder>& folders) {
    folders_.clear();
    block("/series:folders", [&] {
      folder& d = folders_.emplace_back();  // built in place, as the files
      record("/folder", [&] {
        if (equal(tag_, "folder:name")) {
          d.name = value_;
        } else if (equal(tag_, "folder:extras")) {
          extras_.clear();
          block("/folder:extras", [&] {
            item& x = extras_.emplace_back();
            x.size = "0.0";
            record("/extra", [&] { item_line(x, "extra:", "/extra:technical"); });
            sizes_.add_extra(size_text_value(x.size));
          });
          append_exact(d.extras, extras_);
        }
      });
      sort_items_by_name(d.extras);
    });
    append_exact(folders, folders_);
  }

  // Moves the gathered entries to the end of `to`, which grows to exactly the room they need
  // (one allocation when it was empty), and empties `gathered` for the next block.
  template <typename T>
  static void append_exact(std::vector<T>& to, std::vector<T>& gathered) {
    if (gathered.empty()) return;
    to.reserve(to.size() + gathered.size());
    std::move(gathered.begin(), gathered.end(), std::back_inserter(to));
    gathered.clear();
  }

  template <typename T>
  static std::vector<T> exact(std::vector<T>& gathered) {
    std::vector<T> out;
    append_exact(out, gathered);
    return out;
  }

  void note_group(std::string_view name) {
    if (known_groups_.contains(name)) return;  // the usual case: no copy of the name
    known_groups_.emplace(name);
    piece_.new_groups.emplace_back(name);
  }

  void read_series() {
    object s;
    for (text_list& l : gathered_) l.clear();
    text_list& comments = gathered_[series_comments];
    text_list& synopsis = gathered_[series_synopsis];
    text_list& dubs = gathered_[series_dubs];
    text_list& subs = gathered_[series_subs];
    text_list& genres = gathered_[series_genres];
    std::vector<item> files;
    std::vector<folder> folders;
    constexpr std::string_view prefix = "series:";
    block("/series", [&] {
      if (tag_.size() <= prefix.size() || !equal(tag_.substr(0, prefix.size()), prefix)) return;
      std::string_view name = tag_.substr(prefix.size());
      switch (name[0]) {
        case 't':
          if (equal(name, "title"))
            s.set_title(std::string(value_));
          else if (equal(name, "type"))
            s.set_type(std::string(value_));
          else if (equal(name, "total"))
            s.set_total(to_int());
          break;
        case 'o':
          if (equal(name, "original"))
            s.set_original(std::string(value_));
          else if (equal(name, "ongoing"))
            s.set_ongoing(equal(value_, "yes"));
          break;
        case 'g':
          if (equal(name, "group")) {
            s.set_group(std::string(value_));
            note_group(value_);
          } else if (equal(name, "genre")) {
            genres.emplace_back(value_);
          }
          break;
        case 'l':
          if (equal(name, "location"))
            s.set_location(std::string(value_));
          else if (equal(name, "link"))
            s.set_link(std::string(value_));
          else if (equal(name, "listed"))
            s.set_listed(to_int());
          else if (equal(name, "lent"))
            read_lending(s);
          break;
        case 'q':
          if (equal(name, "quality")) s.set_quality(std::string(value_));
          break;
        case 'i':
          if (equal(name, "image")) s.set_image(std::string(value_));
          break;
        case 's':
          if (equal(name, "screenshot"))
            s.set_screenshot(std::string(value_));
          else if (equal(name, "synopsis"))
            synopsis.emplace_back(value_);
          else if (equal(name, "sub"))
            subs.emplace_back(value_);
          break;
        case 'c':
          if (equal(name, "comment")) comments.emplace_back(value_);
          break;
        case 'd':
          if (equal(name, "dub"))
            dubs.emplace_back(value_);
          else if (equal(name, "date_added"))
            read_date_block("/series:date_added", s, true);
          else if (equal(name, "date_modified"))
            read_date_block("/series:date_modified", s, false);
          break;
        case 'r':
          if (equal(name, "rating")) s.set_rating(to_int());
          break;
        case 'y':
          if (equal(name, "year")) s.set_year(to_int());
          break;
        case 'v':
          if (equal(name, "viewed")) s.set_viewed(equal(value_, "yes"));
          break;
        case 'f':
          if (equal(name, "files"))
            read_files(files);
          else if (equal(name, "folders"))
            read_folders(folders);
          break;
        default:
          break;
      }
    });
    s.set_comments(exact(comments));
    s.set_synopsis(exact(synopsis));
    s.set_dubs(exact(dubs));
    s.set_subs(exact(subs));
    s.set_genres(exact(genres));
    sort_items_by_name(files);
    s.set_files(std::move(files));
    s.set_folders(std::move(folders));
    list_.push_back(std::move(s));
  }

  line_source& lines_;
  const bool last_;
  const std::atomic<bool>* const stop_;
  list_piece& piece_;
  series_list& list_;
  size_sum& sizes_;
  list_date today_;
  // The group names met so far, looked up by views, so that a name already met costs no copy.
  struct text_hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::unordered_set<std::string, text_hash, std::equal_to<>> known_groups_;
  std::string_view tag_;
  std::string_view value_;
  bool pushed_back_ = false;
  std::vector<std::string_view> closers_;
  std::vector<techinfo> rows_;   // reused while a technical block is read
  std::vector<item> items_;      // reused while a files block is read
  std::vector<item> extras_;     // reused while an extras block is read
  std::vector<folder> folders_;  // reused while a folders block is read
  // Reused while a series is read: its lines of each kind, gathered before they move into
  // the record at their exact number.
  enum line_kind { series_comments, series_synopsis, series_dubs, series_subs, series_genres, lending_comments };
  text_list gathered_[6];
};

}  // namespace

std::string failure_message(const piece_failure& failure, std::size_t file_line) {
  if (failure.read_error) return "The list file could not be read: " + failure.detail;
  if (failure.status == list_read_status::bad_value)
    return "The list file is damaged: line " + int_to_text(static_cast<long long>(file_line)) + " holds " +
           failure.detail + ".";
  return "The list file is damaged: it ends before the line \"<" + failure.detail + ">\".";
}

void parse_list_piece(line_source& lines, bool last, const list_date& today, const std::atomic<bool>* stop,
                      list_piece& piece) {
  try {
    list_parser parser(lines, last, today, stop, piece);
    parser.run();
  } catch (const read_failure& failure) {
    piece.failure = {failure.status, failure.detail, failure.line, false};
    // Inside a block at the end of a piece that is not the last: the next piece did not begin
    // at the file level, and the lines after this one decide.
    piece.end = failure.status == list_read_status::damaged && !last ? piece_end::unfinished : piece_end::failed;
  }
  piece.lines = lines.line_number();
}

}  // namespace kelvbook::list_reading
