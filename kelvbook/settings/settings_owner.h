#pragma once
// What the settings files hold, in one place: the program options and the series colours,
// the users, the installed languages and layouts, the banners, the recent lists, the version
// server, where the layouts' demonstration pages are, the window state as read, and the
// translated texts. The owner reads and writes the files through their readers and writers
// (src/ below the program's folder) and tells its followers when a value they follow changes
// (a setter given the value it holds tells nobody); the windows show these values and change
// them only through the owner. The layouts and the banners have no follower: the windows that
// show them refill their lists where they change them.
#include <QObject>
#include <array>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kelvbook/document/safe_save.h"
#include "kelvbook/platform/version_server.h"
#include "kelvbook/settings/draw_grid_file.h"
#include "kelvbook/settings/options_file.h"
#include "kelvbook/settings/settings_records.h"
#include "kelvbook/settings/ui_texts.h"
#include "kelvbook/settings/window_file.h"

namespace kelvbook {

class settings_owner : public QObject {
  Q_OBJECT
 public:
  explicit settings_owner(QObject* parent = nullptr);

  // The program's folder, ending with '/'; the settings files are in its src/ folder.
  const std::string& program_folder() const { return program_folder_; }
  void set_program_folder(std::string folder);
  // The full path of the settings file `name`.
  std::string path(const std::string& name) const { return program_folder_ + "src/" + name; }

  // ---- the values ----
  // The options as they are written: the options dialog's boxes, the progress style, the
  // tips option and the series colours.
  const settings::options_values& options() const { return options_; }
  void set_options(const settings::options_values& values);
  // One option switched on or off, e.g. set_option(&settings::options_values::md5, true).
  void set_option(bool settings::options_values::*option, bool on);
  // The three series colours (complete, incomplete, ongoing), kept in step with options().
  const std::array<int, 3>& series_colours() const { return series_colours_; }
  void set_series_colours(const std::array<int, 3>& colours);
  // The progress style as a "bars" value: "winBlue", "winGreen" or the old style's colour.
  std::string progress_style() const;
  // Takes a "bars" value as the progress style; false, and nothing changed, when it names none.
  bool set_progress_style(const std::string& bars);

  const std::vector<user>& users() const { return users_; }
  void set_users(std::vector<user> users);
  const std::vector<language>& languages() const { return languages_; }
  void set_languages(std::vector<language> languages);
  const std::vector<layout>& layouts() const { return layouts_; }
  void set_layouts(std::vector<layout> layouts);
  const std::vector<std::string>& banners() const { return banners_; }
  void set_banners(std::vector<std::string> banners);
  // File-system paths, most recent first.
  const std::vector<std::string>& recent_files() const { return recent_; }
  void set_recent_files(std::vector<std::string> recent);
  const platform::version_server_settings& version_server() const { return version_server_; }
  void set_version_server(platform::version_server_settings server);
  // A web address ending in "/".
  const std::string& layout_preview_address() const { return layout_preview_address_; }
  const ui_text_table& texts() const { return texts_; }
  void set_texts(const ui_text_table& texts);

  // The window state as the files hold it; the windows apply it and hand theirs back for
  // writing.
  const settings::window_read& window_state() const { return window_; }
  const settings::column_widths_read& column_widths() const { return column_widths_; }

  // ---- reading (at the first show) ----
  // A file that cannot be read whole is moved aside (or, when that fails, left alone and not
  // written in this run), and unreadable_notice() says so.
  // read_options is true when the file named a progress style.
  bool read_options(const std::string& path);
  void read_window(const std::string& path);
  void read_column_widths(const std::string& path);
  void read_users(const std::string& path);
  // `load` is called with the file of the language in use.
  void read_languages(const std::string& path, const std::function<void(const std::string& file)>& load);
  void read_layouts(const std::string& path);
  void read_banners(const std::string& path);
  // `to_path` turns the file system's bytes a file holds into a path.
  void read_recent_files(const std::string& path, const std::function<std::string(std::string_view)>& to_path);
  void read_version_server(const std::string& path);
  void read_layout_preview(const std::string& path);
  // What could not be read, for one message over the drawn window; empty once taken.
  std::string take_unreadable_notice();

  // ---- writing ----
  // Each returns an empty text on success, else the path and what failed.
  std::string write_options(const std::string& path) const;
  std::string write_window(const std::string& path, const settings::window_values& values) const;
  std::string write_column_widths(const std::string& path, const settings::column_widths& widths) const;
  std::string write_users(const std::string& path) const;
  std::string write_languages(const std::string& path) const;
  std::string write_layouts(const std::string& path) const;
  std::string write_banners(const std::string& path) const;
  std::string write_recent_files(const std::string& path) const;
  std::string write_version_server(const std::string& path) const;

 signals:
  void options_changed();
  void users_changed();
  void languages_changed();
  void recent_files_changed();
  void texts_changed();

 private:
  void keep_unreadable(const std::string& path, const std::string& fault);
  std::string save(const std::string& path, const std::function<safe_save_result()>& write) const;

  std::string program_folder_;
  settings::options_values options_;
  std::array<int, 3> series_colours_{};
  std::vector<user> users_;
  std::vector<language> languages_;
  std::vector<layout> layouts_;
  std::vector<std::string> banners_;
  std::vector<std::string> recent_;
  platform::version_server_settings version_server_;
  std::string layout_preview_address_ = "http://kelvara.example/layouts/";
  ui_text_table texts_;
  settings::window_read window_;
  settings::column_widths_read column_widths_{};
  std::set<std::string> left_alone_;
  std::string unreadable_notice_;
};

}  // namespace kelvbook
