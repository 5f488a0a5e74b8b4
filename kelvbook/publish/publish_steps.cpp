#include "kelvbook/publish/publish_steps.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "kelvbook/publish/publish_names.h"
#include "kelvbook/publish/whole_file_copy.h"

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
  // Every file goes into place whole; the first one that cannot be written ends publishing,
  // before list.js, so that the folder keeps the old page's list.
  whole_file_copier copier;
  auto not_written = [&result](const std::string& error) {
    result.status = publish_status::file_not_written;
    result.error = error;
    return result;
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
    const whole_copy_result copy = copier.copy(c.from.string(), c.to.string(), when_present::replace);
    if (copy.status == whole_copy_result::failed) return not_written(copy.error);
    if (copy.ok())
      copied.push_back(c.to);
    else
      failed(shown(c.to), copy.error);
  }

  if (chosen.flags) {
    std::vector<std::string> pictures;
    std::string why;
    if (!host.flag_pictures(pictures, why)) {
      result.status = publish_status::flag_pictures_failed;
      result.error = why;
      return result;
    }
    for (std::size_t n = 0; n < pictures.size(); ++n) {
      const whole_copy_result put =
          copier.put((img / (std::to_string(n) + ".bmp")).string(), pictures[n], when_present::replace);
      if (!put.ok()) {
        result.status = publish_status::flag_pictures_failed;
        result.error = put.error;
        return result;
      }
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
        if (!is_file(from)) {
          failed(shown(to), "the banner " + shown(from) + " is not there");
        } else {
          const whole_copy_result copy = copier.copy(from.string(), to.string(), when_present::keep);
          if (copy.status == whole_copy_result::failed) return not_written(copy.error);
          if (!copy.ok()) failed(shown(to), copy.error);
        }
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
        } else {
          const whole_copy_result copy =
              copier.copy((pictures / name).string(), (img / name).string(), when_present::replace);
          if (copy.status == whole_copy_result::failed) {
            host.progress_hide();
            return not_written(copy.error);
          }
          if (!copy.ok()) failed(shown(img / name), copy.error);
        }
      }
    }
    step();
  }

  // what the page's list names is on the disk before the list is
  std::string unflushed;
  if (!flush_file_system(target, unflushed)) {
    host.progress_hide();
    return not_written(unflushed);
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
