// The list file ("ostrig", root element "Ostrig", version "3.0"): reading it into a
// series_list and writing a series_list out, without any window code. The main window's
// TForm1::read_list_file / TForm1::write_list_file call these and implement the host
// interfaces below to move the progress dialog and to refresh what follows a read.
//
// Reading rebuilds the list series by series; on any failure (a number or date that
// does not convert, a block cut off by the end of the file) the list is left empty and
// the result says why. A large file is parsed in pieces on several threads with the same
// result (list_read_plan.h); the host is called on the calling thread only. Writing goes
// through safe_save: on failure the old file stays.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kelvbook/document/file_stamp.h"
#include "kelvbook/document/series_record.h"

namespace kelvbook {

// `ui_texts` slot that the window shows for a result; 0 means that no slot of the
// translated texts covers the case and the window shows `message` itself.
inline constexpr int ui_slot_none = 0;
inline constexpr int ui_slot_list_saved = 43;     // "listsave" status text
inline constexpr int ui_slot_list_opened = 45;    // "listopen" status text
inline constexpr int ui_slot_lending_alert = 50;  // overdue-lending alert text

// The figures of the list page's summary, computed after a read.
struct list_summary {
  std::size_t series_count = 0;
  std::size_t complete_series = 0;  // count_complete_series
  long long total_episodes = 0;     // sum_total_episodes
  long long listed_episodes = 0;    // sum_listed_episodes
  std::size_t list_files = 0;       // count_list_files
  double total_size = 0;            // list_total_size, bytes
  std::string size_text;            // list_size_text(total_size), e.g. "1.5 Mb"
};

// What the reader drives. Every function has an empty default, so a host overrides only
// what it shows. Calls come in this order: progress_show (only when the file has a count
// element, followed by progress_position 0), progress_position with the series read so far
// as each piece of the file is taken (a small file is one piece; the position goes back only
// to that 0), then progress_hide; on success group_name_added for each group name new to
// `group_names`, refill_grid, show_summary, list_opened, overdue_lendings (only when the
// count is above 0) and update_recent_files.
class list_read_host {
 public:
  virtual ~list_read_host() = default;
  // The first line lacks "Ostrig" (also: file missing, unreadable or empty): the window
  // shows the conversion frame with this path. Nothing else is called.
  virtual void not_a_list(const std::string& /*path*/) {}
  virtual void progress_show(int /*maximum*/) {}
  virtual void progress_position(int /*position*/) {}
  virtual void progress_hide() {}
  // A group name not met before; the window adds it to the editor's group completion.
  virtual void group_name_added(const std::string& /*name*/) {}
  // The list is complete and sorted by title; the grid gets a header plus one row per
  // series (one empty row when the list is empty).
  virtual void refill_grid(const series_list& /*list*/) {}
  virtual void show_summary(const list_summary& /*summary*/) {}
  // Set list_file_name and list_open, show the list page, enable the commands, status
  // panel 2 = ui_texts[ui_slot_list_opened], panel 1 = size text, start the status timer.
  virtual void list_opened(const std::string& /*path*/, const list_summary& /*summary*/) {}
  // Lent series past their return date; the window warns when its option asks for it.
  virtual void overdue_lendings(int /*count*/) {}
  virtual void update_recent_files(const std::string& /*path*/) {}
};

enum class list_read_status {
  opened,      // the list was read; series_list holds it, sorted by title
  not_a_list,  // first line without "Ostrig": goes to the conversion frame
  bad_value,   // a number or a date did not convert; series_list left empty
  damaged,     // the file ended inside a block; series_list left empty
};

struct list_read_result {
  list_read_status status = list_read_status::opened;
  int ui_text_slot = ui_slot_none;  // slot of the message to show (see ui_slot_none)
  std::string message;              // English description of a failure, with the line
  std::size_t line = 0;             // 1-based line of the failure, 0 when none
  int overdue_lendings = 0;         // lent series whose return date lies before today
  list_summary summary;             // filled when opened
  bool ok() const { return status == list_read_status::opened; }
};

// Reads the file at `path` into `list`, which the caller passes empty. `group_names`
// only grows. `today` decides which lendings are overdue.
list_read_result read_list_file(const std::string& path, series_list& list, std::vector<std::string>& group_names,
                                list_read_host& host);
list_read_result read_list_file(const std::string& path, series_list& list, std::vector<std::string>& group_names,
                                list_read_host& host, const list_date& today);

// The same on bytes already in memory (`path` is only handed on to the host).
list_read_result read_list_bytes(std::string_view bytes, const std::string& path, series_list& list,
                                 std::vector<std::string>& group_names, list_read_host& host, const list_date& today);

// What the writer drives: the progress dialog.
class list_write_host {
 public:
  virtual ~list_write_host() = default;
  virtual void progress_show(int /*maximum*/) {}
  virtual void progress_position(int /*position*/) {}
  virtual void progress_hide() {}
};

struct list_write_result {
  bool ok = false;
  int ui_text_slot = ui_slot_none;  // ui_slot_list_saved when ok; see ui_slot_none
  std::string message;              // English reason when the save failed
  file_stamp written;               // the file put in place, when ok
  bool changed = false;             // not saved: the file at the path is no longer `known`
  file_stamp found;                 // the file found there instead, when changed
  explicit operator bool() const { return ok; }
};

// Writes the whole list to `path` through safe_save. On success the window clears
// list_modified, sets list_file_name, disables Save and shows ui_texts[43]; on failure
// it keeps list_modified and shows the message; the old file is untouched.
// When `known` names a file, the list is put in place only while the file at `path` is
// still that one (or none): another save's file found there at the last moment is kept and
// the result says `changed`.
list_write_result write_list_file(const std::string& path, const series_list& list, list_write_host& host,
                                  const file_stamp& known = {});
list_write_result write_list_file(const std::string& path, const series_list& list);

// The file's bytes for a list (every line ends in CR LF).
std::string list_file_text(const series_list& list);

// The summary's size text: bytes divided by 1024 while above 1024 (at most four times),
// cut to two decimals, in the general format with "." and the unit " B", " Kb", " Mb",
// " Gb" or " Tb".
std::string list_size_text(double bytes);

// All summary figures of a list.
list_summary compute_list_summary(const series_list& list);
// The same with the total size already known (list_total_size of the same list).
list_summary compute_list_summary(const series_list& list, double total_size);

}  // namespace kelvbook
