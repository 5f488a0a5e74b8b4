/*
 * Holds the program's settings in memory and moves them between the settings files and the rest of
 * the program. Most readers let the file change a copy of the present values and pass it to a
 * setter, and the setters that have a signal emit it only when the value differs. A file with a
 * fault goes to keep_unreadable(); if it cannot be moved aside, its path is remembered and save()
 * leaves that file alone. Reading must therefore come before writing, with the same path text for
 * both.
 */
#include "kelvbook/settings/settings_owner.h"

#include <utility>

#include "kelvbook/settings/languages_file.h"
#include "kelvbook/settings/layout_preview_file.h"
#include "kelvbook/settings/layouts_file.h"
#include "kelvbook/settings/settings_lines.h"
#include "kelvbook/settings/text_list_files.h"
#include "kelvbook/settings/unreadable_file.h"
#include "kelvbook/settings/user_info_file.h"
#include "kelvbook/settings/version_server_file.h"

namespace kelvbook {

namespace {

// Read from the low byte up: red A6, green CA, blue F0.
constexpr int sky_blue = 0xF0CAA6;  // the old style's colour before any is chosen, 0x00BBGGRR

// Puts the style a "bars" value names into `v`; false when it names none.
bool take_progress_style(settings::options_values& v, const std::string& bars) {
  // On success exactly one of the three style flags is left true. On false `v` is untouched, so a
  // caller may go on using it.
  if (bars == "winBlue" || bars == "winGreen") {
    v.win_blue = bars == "winBlue";
    v.win_green = !v.win_blue;
    v.old_style = false;
    return true;
  }
  const std::optional<int> colour = settings::int_value(bars);
  if (!colour) return false;
  v.win_blue = v.win_green = false;
  v.old_style = true;
  v.old_style_colour = *colour;
  return true;
}

}  // namespace

settings_owner::settings_owner(QObject* parent) : QObject(parent) {
  // as the options dialog starts: the green bars, the old style's colour ready
  options_.win_green = true;
  // Kept in waiting: progress_style() looks at the colour only when neither of the two bar flags
  // is set.
  options_.old_style_colour = sky_blue;
}

void settings_owner::set_program_folder(std::string folder) {
  // One '/' is made sure of at the end. An empty folder stays empty, as "/" would mean the root.
  if (!folder.empty() && folder.back() != '/') folder.push_back('/');
  program_folder_ = std::move(folder);
}

// ---- values ----

void settings_owner::set_options(const settings::options_values& values) {
  // The comparison covers all the fields. It also keeps a listener that sets the same values again
  // from starting another round of signals.
  if (values == options_) return;
  options_ = values;
  // A second copy of the three colours, brought up to date before the signal so that listeners see
  // both alike. Changes to the options go through this method for that reason.
  series_colours_ = {values.complete_colour, values.incomplete_colour, values.ongoing_colour};
  emit options_changed();
}

// The member pointer lets one method serve the bool options, for example &options_values::crc32.
// It changes that one flag, so a style, which spans three flags, is set through
// set_progress_style().
void settings_owner::set_option(bool settings::options_values::*option, bool on) {
  settings::options_values v = options_;
  v.*option = on;
  set_options(v);
}

// The order is complete, incomplete, ongoing, the same in which set_options() fills
// series_colours_.
void settings_owner::set_series_colours(const std::array<int, 3>& colours) {
  settings::options_values v = options_;
  v.complete_colour = colours[0];
  v.incomplete_colour = colours[1];
  v.ongoing_colour = colours[2];
  set_options(v);
}

// The reverse of take_progress_style(). An old style is given as its colour in decimal: sky_blue
// becomes "15780518".
std::string settings_owner::progress_style() const {
  if (options_.win_blue) return "winBlue";
  if (options_.win_green) return "winGreen";
  return std::to_string(options_.old_style_colour);
}

bool settings_owner::set_progress_style(const std::string& bars) {
  settings::options_values v = options_;
  if (!take_progress_style(v, bars)) return false;
  set_options(v);
  return true;
}

void settings_owner::set_users(std::vector<user> users) {
  // Compared before the move, since `users` holds nothing dependable after it.
  if (users == users_) return;
  users_ = std::move(users);
  emit users_changed();
}

void settings_owner::set_languages(std::vector<language> languages) {
  if (languages == languages_) return;
  languages_ = std::move(languages);
  emit languages_changed();
}

// Layouts and banners have no change signal: whoever shows them must ask again.
void settings_owner::set_layouts(std::vector<layout> layouts) { layouts_ = std::move(layouts); }

void settings_owner::set_banners(std::vector<std::string> banners) { banners_ = std::move(banners); }

void settings_owner::set_recent_files(std::vector<std::string> recent) {
  if (recent == recent_) return;
  recent_ = std::move(recent);
  emit recent_files_changed();
}

void settings_owner::set_version_server(platform::version_server_settings server) {
  version_server_ = std::move(server);
}

void settings_owner::set_texts(const ui_text_table& texts) {
  if (texts == texts_) return;
  texts_ = texts;
  emit texts_changed();
}

// ---- reading ----

void settings_owner::keep_unreadable(const std::string& path, const std::string& fault) {
  // An empty fault means that the file was read whole, so the readers can call this each time
  // without a check.
  if (fault.empty()) return;
  std::string kept = settings::move_aside_unreadable(path);
  if (kept.empty()) {
    left_alone_.insert(path);
    kept = "It is left as it is, and this run does not write it.";
  } else {
    // Only the file name is shown. Without a '/' rfind gives npos, and npos + 1 wraps to 0, which
    // keeps the whole text.
    kept = "It is kept as " + kept.substr(kept.rfind('/') + 1) + ".";
  }
  // Each notice ends with a line break, so one more puts a blank line between two notices.
  if (!unreadable_notice_.empty()) unreadable_notice_ += "\n";
  unreadable_notice_ += fault + " " + kept + "\n";
}

// Taking the notice empties it, so the same text is not handed out twice.
std::string settings_owner::take_unreadable_notice() { return std::exchange(unreadable_notice_, {}); }

bool settings_owner::read_options(const std::string& path) {
  std::string fault;
  const settings::options_read r = settings::read_options_file(path, &fault);
  keep_unreadable(path, fault);
  // the file only ever switches an option on
  settings::options_values v = options_;
  // Joined with what is set already: an option that is on stays on when the file lacks it.
  v.tip = v.tip || r.tip;
  v.to_tray = v.to_tray || r.to_tray;
  v.lending_warn = v.lending_warn || r.lending_warn;
  v.update_check = v.update_check || r.update_check;
  v.keep_local = v.keep_local || r.keep_local;
  v.tech_info = v.tech_info || r.tech_info;
  v.crc32 = v.crc32 || r.crc32;
  v.sha1 = v.sha1 || r.sha1;
  v.md5 = v.md5 || r.md5;
  // every bars value in file order; one that names no style leaves the style as it is
  bool style_named = false;
  // The call stands left of ||, or the first style found would keep later values from being looked
  // at. The last value that names a style wins: "winBlue" and then "winGreen" ends with green.
  for (const std::string& bars : r.bars) style_named = take_progress_style(v, bars) || style_named;
  // An absent colour leaves the present one, while a stored 0 is a value and is taken.
  if (r.complete_colour) v.complete_colour = *r.complete_colour;
  if (r.incomplete_colour) v.incomplete_colour = *r.incomplete_colour;
  if (r.ongoing_colour) v.ongoing_colour = *r.ongoing_colour;
  // All changes go in at once, so reading the file emits one signal at most.
  set_options(v);
  return style_named;
}

void settings_owner::read_window(const std::string& path) {
  std::string fault;
  // Replaced as a whole and without a signal; the column widths below are treated likewise.
  window_ = settings::read_window_file(path, &fault);
  keep_unreadable(path, fault);
}

void settings_owner::read_column_widths(const std::string& path) {
  std::string fault;
  column_widths_ = settings::read_draw_grid_file(path, &fault);
  keep_unreadable(path, fault);
}

void settings_owner::read_users(const std::string& path) {
  std::string fault;
  // The reader works on a copy, so that set_users() can still compare with the old users.
  std::vector<user> users = users_;
  settings::read_user_info_file(path, users, &fault);
  keep_unreadable(path, fault);
  set_users(std::move(users));
}

void settings_owner::read_languages(const std::string& path, const std::function<void(const std::string& file)>& load) {
  std::string fault;
  std::vector<language> languages = languages_;
  // The reader gets `load` along with the copy; the languages are set after it returns.
  settings::read_languages_file(path, languages, load, &fault);
  keep_unreadable(path, fault);
  set_languages(std::move(languages));
}

void settings_owner::read_layouts(const std::string& path) {
  std::string fault;
  std::vector<layout> layouts = layouts_;
  settings::read_layouts_file(path, layouts, &fault);
  keep_unreadable(path, fault);
  set_layouts(std::move(layouts));
}

void settings_owner::read_banners(const std::string& path) {
  std::string fault;
  std::vector<std::string> banners = banners_;
  settings::read_banners_file(path, banners, &fault);
  keep_unreadable(path, fault);
  set_banners(std::move(banners));
}

void settings_owner::read_recent_files(const std::string& path,
                                       const std::function<std::string(std::string_view)>& to_path) {
  std::vector<std::string> stored;
  std::string fault;
  settings::read_recent_file(path, stored, &fault);
  keep_unreadable(path, fault);
  std::vector<std::string> recent = recent_;
  // The stored entries go behind those already held, each turned into a path by `to_path`, which
  // must hold a function if the file has entries.
  for (const auto& s : stored) recent.push_back(to_path(s));
  set_recent_files(std::move(recent));
}

void settings_owner::read_version_server(const std::string& path) {
  std::string fault;
  // Read straight into the member, with no copy and no signal.
  settings::read_version_server_file(path, version_server_, &fault);
  keep_unreadable(path, fault);
}

void settings_owner::read_layout_preview(const std::string& path) {
  // No fault is asked for, so this file is neither moved aside nor named in the notice.
  settings::read_layout_preview_file(path, layout_preview_address_);
}

// ---- writing ----

std::string settings_owner::save(const std::string& path, const std::function<safe_save_result()>& write) const {
  // An empty text means nothing to report, which covers a skipped file as well as a good save. The
  // path is compared as exact text with the one given at reading.
  if (left_alone_.count(path)) return {};  // the user was told at the start
  const safe_save_result r = write();
  return r.ok ? std::string() : path + ": " + r.error;
}

// This writer and those below share save() for the skip and the message. It runs the lambda before
// returning, so capturing by reference is enough.
std::string settings_owner::write_options(const std::string& path) const {
  return save(path, [&] { return settings::write_options_file(path, options_); });
}

// The values come from the caller, as do the column widths below; the members keep what was read.
std::string settings_owner::write_window(const std::string& path, const settings::window_values& values) const {
  return save(path, [&] { return settings::write_window_file(path, values); });
}

std::string settings_owner::write_column_widths(const std::string& path, const settings::column_widths& widths) const {
  return save(path, [&] { return settings::write_draw_grid_file(path, widths); });
}

std::string settings_owner::write_users(const std::string& path) const {
  return save(path, [&] { return settings::write_user_info_file(path, users_); });
}

std::string settings_owner::write_languages(const std::string& path) const {
  return save(path, [&] { return settings::write_languages_file(path, languages_); });
}

std::string settings_owner::write_layouts(const std::string& path) const {
  return save(path, [&] { return settings::write_layouts_file(path, layouts_); });
}

std::string settings_owner::write_banners(const std::string& path) const {
  return save(path, [&] { return settings::write_banners_file(path, banners_); });
}

std::string settings_owner::write_recent_files(const std::string& path) const {
  return save(path, [&] { return settings::write_recent_file(path, recent_); });
}

// Writes what read_version_server() filled in, or what set_version_server() has put in its place
// since.
std::string settings_owner::write_version_server(const std::string& path) const {
  return save(path, [&] { return settings::write_version_server_file(path, version_server_); });
}

}  // namespace kelvbook
