/*
 * Names, plans and makes the picture copies of a series. plan_picture_save only decides: it weighs
 * the edit text against the text shown at opening and the stored name, and touches no file.
 * copy_picture_into does the disk work and takes a source and a name such as a copy plan holds.
 * Both rely on is_plain_picture_name to tell a name inside the folder from one that could lead out
 * of it.
 */
#include "kelvbook/ui/picture_store.h"

#include <system_error>

#include "kelvbook/document/safe_save.h"
#include "kelvbook/document/series_record.h"
#include "kelvbook/document/text_helpers.h"
#include "kelvbook/platform/codepage.h"

namespace kelvbook {

namespace fs = std::filesystem;

std::string picture_extension(std::string_view picked_path) {
  // The folders are cut off first, so that a dot in one of them does not count: "C:\my.pics\cover"
  // gives no extension, "C:\my.pics\cover.old.png" gives ".png".
  std::size_t slash = picked_path.find_last_of("/\\");
  std::string_view file = slash == std::string_view::npos ? picked_path : picked_path.substr(slash + 1);
  std::size_t dot = file.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(file.substr(dot));
}

std::string picture_copy_name(std::string_view prefix, std::string_view title, std::string_view group,
                              std::string_view picked_path) {
  std::string name(prefix);
  name += title;
  name += '&';
  name += group;
  name += picture_extension(picked_path);
  // Runs last, over the joined name, because title, group and the picked extension can all bring
  // in characters unfit for a file name.
  sanitize_name(name);
  return name;
}

bool is_plain_picture_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32) return false;
  return true;
}

std::string picture_edit_text(std::string_view img_folder, std::string_view stored_name) {
  if (stored_name.empty()) return {};
  if (!is_plain_picture_name(stored_name)) return std::string(stored_name);
  // Joined without a separator, so img_folder must end in one; plan_picture_save joins the same
  // way, and its comparison of target and edit text depends on that.
  std::string text(img_folder);
  text += stored_name;
  return text;
}

picture_save_plan plan_picture_save(const picture_save_input& in) {
  picture_save_plan plan;
  std::string edit = trim_text(in.edit_text);
  if (edit.empty()) {
    plan.action = picture_action::store_empty;
    return plan;
  }
  // An odd stored name that the user left alone is kept as it is: it is no file of the
  // picture folder to copy from.
  if (in.compare_rule && edit == trim_text(in.opened_text) && !in.stored_name.empty() &&
      !is_plain_picture_name(in.stored_name)) {
    plan.action = picture_action::keep;
    return plan;
  }
  plan.name = picture_copy_name(in.prefix, in.title, in.group, edit);
  plan.target = in.img_folder + plan.name;
  // With title, group and extension unchanged, the edit already names the target and there is
  // nothing to copy. After a change of title the target differs, and the old copy becomes the
  // source for one under the new name. Add skips this test and always plans a copy for a text that
  // is not empty.
  if (in.compare_rule && plan.target == edit) {
    plan.action = picture_action::keep;
    return plan;
  }
  plan.action = picture_action::copy;
  plan.source = edit;
  plan.stored_copy = in.compare_rule && edit == trim_text(in.opened_text);
  return plan;
}

namespace {

std::string with_reason(std::string_view what, const std::error_code& ec) {
  std::string m(what);
  m += ec.message();
  return m;
}

// Whether `entry` is a temporary copy of `name` that a copy under the per-copy names used
// before left behind (".<name>.<digits>.<digits>.tmp").
bool is_old_temporary_of(std::string_view entry, std::string_view name) {
  if (entry.size() < name.size() + 10 || entry[0] != '.' || entry.substr(1, name.size()) != name ||
      !entry.ends_with(".tmp"))
    return false;
  std::string_view rest = entry.substr(name.size() + 1, entry.size() - name.size() - 5);  // ".<d>.<d>"
  int dots = 0;
  // The rest must begin with a dot, hold only digits and dots, and have a digit after each dot.
  // For "cover.png", the entry ".cover.png.4321.17.tmp" leaves ".4321.17", which has two dots and
  // matches; ".4321" or ".a.17" does not.
  for (std::size_t k = 0; k < rest.size(); ++k) {
    if (rest[k] == '.') {
      if (k + 1 >= rest.size() || rest[k + 1] == '.') return false;
      ++dots;
    } else if (rest[k] < '0' || rest[k] > '9' || k == 0) {
      return false;
    }
  }
  return dots == 2;
}

}  // namespace

picture_copy_result copy_picture_into(const fs::path& img_folder, const fs::path& source, std::string_view name) {
  if (!is_plain_picture_name(name)) return {false, "The picture name is not a plain file name."};
  std::error_code ec;
  fs::create_directories(img_folder, ec);
  if (ec) return {false, with_reason("The picture folder cannot be made: ", ec)};
  fs::path target = img_folder / platform::fs_path(name);
  if (!fs::is_regular_file(source, ec)) return {false, "The picked picture cannot be read: " + source.string(), true};
  // While the target does not exist yet this test cannot succeed, and the copy goes on. When both
  // are one file, copying would only replace the picture with itself.
  if (fs::equivalent(source, target, ec) && !ec) return {true, {}};

  // One temporary name per picture: a copy that was killed leaves at most one file, which
  // the next copy of that picture replaces; leftovers of the older per-copy names go too.
  const std::string plain(platform::fs_path(name).string());
  for (const auto& e : fs::directory_iterator(img_folder, ec))
    if (is_old_temporary_of(e.path().filename().string(), plain) && e.is_regular_file(ec)) fs::remove(e.path(), ec);
  const fs::path tmp = img_folder / safe_save_temporary_name(plain);
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::error_code copy_ec;
    // With copy_options::none an existing temporary file is an error instead of being overwritten.
    // The first such error removes the leftover and tries again; a second one is reported like any
    // other failure.
    if (!fs::copy_file(source, tmp, fs::copy_options::none, copy_ec)) {
      if (copy_ec == std::errc::file_exists && attempt == 0) {
        fs::remove(tmp, ec);
        continue;
      }
      // The clean-up reports into ec, so copy_ec still holds the reason for the message.
      fs::remove(tmp, ec);
      return {false, with_reason("The picture cannot be copied: ", copy_ec)};
    }
    std::error_code rename_ec;
    // The old picture is replaced only here, after the copy is complete; both names lie in one
    // folder, so the rename moves no data between drives.
    fs::rename(tmp, target, rename_ec);
    if (rename_ec) {
      fs::remove(tmp, ec);
      return {false, with_reason("The picture copy cannot take its name: ", rename_ec)};
    }
    return {true, {}};
  }
  return {false, "The picture folder holds a temporary copy that cannot be removed."};
}

}  // namespace kelvbook
