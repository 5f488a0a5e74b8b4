#pragma once
// The pictures of a series: copies kept in the program's `img` folder, named from a
// prefix, the series' title and group and the picked file's extension. The record stores
// only the name within that folder.
//
// A stored name that is not a plain file name (a folder part, "..", an absolute path) is
// never turned into a path: it is not shown as a file of `img`, and nothing is copied to
// or deleted from a place it names.
#include <filesystem>
#include <string>
#include <string_view>

namespace kelvbook {

inline constexpr std::string_view screenshot_prefix = "screenshot_";
inline constexpr std::string_view image_prefix = "image_";

// The extension of the picked file's name (not of its folders): from its last dot on,
// dot included; empty when the name has no dot.
std::string picture_extension(std::string_view picked_path);

// prefix + title + "&" + group + extension, passed through sanitize_name.
std::string picture_copy_name(std::string_view prefix, std::string_view title, std::string_view group,
                              std::string_view picked_path);

// A name that stays inside the picture folder: not empty, no "/" or "\", not "." or "..",
// no control byte.
bool is_plain_picture_name(std::string_view name);

// What the editor's picture edit shows for a stored name: the empty text for none, the
// picture folder + name for a plain name, and the stored name itself otherwise (then it is
// no path the editor loads or copies from).
std::string picture_edit_text(std::string_view img_folder, std::string_view stored_name);

// What saving does with one picture.
enum class picture_action {
  store_empty,  // the edit is empty: Update stores an empty name, Add leaves the default
  keep,         // the record keeps its stored name; nothing is copied
  copy,         // copy `source` to `target` in the picture folder, then store `name`
};

struct picture_save_input {
  std::string edit_text;     // the picture edit's text
  std::string opened_text;   // what opening put into the edit (empty for a new series)
  std::string stored_name;   // the record's name when the editor opened
  bool compare_rule = true;  // Update: true; Add: false
  std::string_view prefix;
  std::string title;  // as just stored (trimmed)
  std::string group;
  std::string img_folder;  // program folder + "img/"
};

struct picture_save_plan {
  picture_action action = picture_action::keep;
  std::string name;    // the name to store (copy)
  std::string target;  // img_folder + name (copy)
  std::string source;  // the trimmed edit text (copy)
  bool stored_copy = false;  // the source is the series' own copy as the editor opened it, not a pick
};

picture_save_plan plan_picture_save(const picture_save_input& in);

struct picture_copy_result {
  bool ok = false;
  std::string message;          // what failed, for the error box (UTF-8, as its paths)
  bool source_missing = false;  // the picked file is not there (or is no regular file)
};

// Makes the picture folder when missing and copies `source` into it as `name`: first
// under a temporary name in the same folder, then renamed over an existing copy, so a
// failure leaves the old copy as it was. A source that is the target itself is not
// copied. Refuses names that are not plain names.
picture_copy_result copy_picture_into(const std::filesystem::path& img_folder, const std::filesystem::path& source,
                                      std::string_view name);

}  // namespace kelvbook
