#include "kelvbook/publish/publish_steps.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "kelvbook/publish/publish_names.h"

namespace kelvbook {

namespace fs = std::filesystem;

namespace {

std::string folder_with_separator(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

bool present_no_follow(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

bool is_file(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// Replaces `target` by a copy of `source`; the old target goes only when the source is
// there. Empty on success, else the reason.
std::string replace_file(const fs::path& source, const fs::path& target) {
  if (!is_file(source)) return "not found";
  std::error_code ec;
  if (present_no_follow(target)) {
    if (fs::is_directory(fs::symlink_status(target, ec))) return "a folder of that name is in the way";
    fs::remove(target, ec);
    if (ec) return ec.message();
  }
  fs::copy_file(source, target, fs::copy_options::none, ec);
  if (ec) return ec.message();
  return {};
}

std::string shown(const fs::path& p) { return p.string(); }

}  // namespace

publish_result publish_web_page(const publish_request& request, publish_host& host) {
  publish_result result;
  const layout& chosen = *request.data.chosen;
  const std::string target = folder_with_separator(request.target_folder);
  const fs::path img = fs::path(target) / "img";
  auto failed = [&result](const std::string& what, const std::string& why) {
    result.failures.push_back(what + ": " + why);
  };

  // the layout's folders, one level each, in the listed order
  for (const std::string& entry : chosen.dirs) {
    const auto rel = layout_entry_path(entry, true);
    if (!rel) {
      failed("folder \"" + native_name(entry) + "\"", "not a folder inside the target");
      continue;
    }
    const fs::path dir = fs::path(target) / native_name(*rel);
    std::error_code ec;
    if (fs::is_directory(dir, ec)) continue;
    fs::create_directory(dir, ec);
    if (ec) failed(shown(dir), ec.message());
  }

  // the layout's files; every one must be there before any target file is touched
  const bool plain_name = is_plain_file_name(chosen.name);
  const fs::path source = fs::path(request.program_folder) / "layouts" / native_name(chosen.name);
  struct planned {
    fs::path from, to;
  };
  std::vector<planned> copies;
  for (const std::string& entry : chosen.files) {
    const auto rel = layout_entry_path(entry, false);
    if (!rel) {
      failed("file \"" + native_name(entry) + "\"", "not a file inside the layout");
      continue;
    }
    const fs::path from = source / native_name(*rel);
    if (!plain_name || !is_file(from)) {
      result.status = publish_status::layout_file_missing;
      result.missing_file = entry;
      return result;
    }
    copies.push_back({from, fs::path(target) / native_name(*rel)});
  }
  std::vector<fs::path> copied;
  for (const planned& c : copies) {
    if (!is_file(c.from)) {
      // the layout changed under us: take back only what this run copied
      for (const fs::path& p : copied) {
        std::error_code ec;
        fs::remove(p, ec);
      }
      result.status = publish_status::layout_file_missing;
      result.missing_file = shown(c.from);
      return result;
    }
    const std::string why = replace_file(c.from, c.to);
    if (why.empty())
      copied.push_back(c.to);
    else
      failed(shown(c.to), why);
  }

  if (chosen.flags) {
    std::string why;
    if (!host.save_flag_pictures(img.string() + "/", why)) {
      result.status = publish_status::flag_pictures_failed;
      result.error = why;
      return result;
    }
  }

  // the banner: a copy already in the target stays
  if (!chosen.banner.empty()) {
    if (!is_plain_file_name(chosen.banner)) {
      failed("banner \"" + native_name(chosen.banner) + "\"", "not a plain file name");
    } else {
      const fs::path from = fs::path(request.program_folder) / "banners" / native_name(chosen.banner);
      const fs::path to = img / native_name(chosen.banner);
      if (!present_no_follow(to)) {
        std::error_code ec;
        if (!is_file(from))
          failed(shown(to), "the banner " + shown(from) + " is not there");
        else if (!fs::copy_file(from, to, fs::copy_options::none, ec) || ec)
          failed(shown(to), ec ? ec.message() : "not copied");
      }
    }
  }

  const series_list& list = *request.data.list;
  const int maximum = static_cast<int>(std::min<std::size_t>(list.size(), 1073741823u) * 2);
  host.progress_show(maximum);
  int position = 0;
  auto step = [&host, &position] {
    if (position < 2147483647) ++position;
    host.progress_position(position);
  };
  const fs::path pictures = fs::path(request.program_folder) / "img";
  for (const object& s : list) {
    const std::string_view image = trim_view(s.stored_image());
    if (!image.empty()) {
      if (!is_plain_file_name(image)) {
        failed("picture \"" + native_name(image) + "\" of \"" + native_name(s.get_title()) + "\"",
               "not a plain file name, left out");
      } else {
        const std::string name = native_name(image);
        if (!is_file(pictures / name)) {
          failed(shown(img / name), "the picture " + shown(pictures / name) + " is not there");
        } else if (const std::string why = replace_file(pictures / name, img / name); !why.empty()) {
          failed(shown(img / name), why);
        }
      }
    }
    step();
  }

  // a link in list.js's place is replaced, not followed out of the folder
  std::error_code link_error;
  if (fs::is_symlink(fs::symlink_status(target + "list.js", link_error))) fs::remove(target + "list.js", link_error);
  const list_js_result js = write_list_js(target + "list.js", request.data, step);
  host.progress_hide();
  if (!js) {
    result.status = publish_status::list_js_failed;
    result.error = js.error;
  }
  return result;
}

}  // namespace kelvbook
