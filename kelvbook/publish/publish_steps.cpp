#include "kelvbook/publish/publish_steps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "kelvbook/publish/publish_names.h"
#include "kelvbook/publish/web_folders.h"
#include "kelvbook/publish/whole_file_copy.h"

namespace kelvbook {

namespace fs = std::filesystem;

namespace {

bool is_file(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

std::string shown(const fs::path& p) { return p.string(); }

// The folder part and the name of a path below the web folder ("js/page.js").
std::pair<std::string, std::string> folder_and_name(const std::string& rel) {
  const std::size_t slash = rel.rfind('/');
  if (slash == std::string::npos) return {std::string(), rel};
  return {rel.substr(0, slash), rel.substr(slash + 1)};
}

// The layout's files, open for reading: every copy reads a file opened before the first
// target file was touched, so a layout changed or removed meanwhile changes nothing.
struct open_sources {
  struct source {
    int fd;
    std::string path;  // for messages
    std::string rel;   // where it goes below the web folder
  };
  std::vector<source> files;
  ~open_sources() {
    for (const source& f : files) ::close(f.fd);
  }
};

// The layout file at `path`, open for reading; -1 with `missing` set when it is not there or
// is no file, or with the reason in `error`.
int open_layout_file(const std::string& path, bool& missing, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    missing = errno == ENOENT || errno == ENOTDIR;
    error = "cannot read " + path + ": " + std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    missing = true;
    return -1;
  }
  return fd;
}

}  // namespace

publish_result publish_web_page(const publish_request& request, publish_host& host) {
  publish_result result;
  const layout& chosen = *request.data.chosen;
  // Every folder below the chosen one is reached without following a link: nothing outside
  // the chosen folder is written, whatever links were planted in it.
  web_folders folders(request.target_folder);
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
  std::string why;
  // what killed runs of this user left in the folder goes now
  const int root = folders.folder("", why);
  if (root < 0) return not_written("cannot write into " + folders.shown("") + ": " + why);

  // the layout's folders, one level each, in the listed order
  for (const std::string& entry : chosen.dirs) {
    const auto rel = layout_entry_path(entry, true);
    if (!rel) {
      failed("folder \"" + native_name(entry) + "\"", "not a folder inside the target");
      continue;
    }
    if (!folders.make(native_name(*rel), why)) failed(folders.shown(native_name(*rel)), why);
  }

  // the layout's files, every one open before any target file is touched
  const bool plain_name = is_plain_file_name(chosen.name);
  const fs::path source = fs::path(request.program_folder) / "layouts" / native_name(chosen.name);
  open_sources sources;
  for (const std::string& entry : chosen.files) {
    const auto rel = layout_entry_path(entry, false);
    if (!rel) {
      failed("file \"" + native_name(entry) + "\"", "not a file inside the layout");
      continue;
    }
    const std::string from = (source / native_name(*rel)).string();
    bool missing = !plain_name;
    const int fd = plain_name ? open_layout_file(from, missing, why) : -1;
    if (missing) {
      result.status = publish_status::layout_file_missing;
      result.missing_file = entry;
      return result;
    }
    if (fd < 0)
      failed(folders.shown(native_name(*rel)), why);
    else
      sources.files.push_back({fd, from, native_name(*rel)});
  }
  for (const open_sources::source& s : sources.files) {
    const auto [folder, name] = folder_and_name(s.rel);
    const int dir = folders.folder(folder, why);
    if (dir < 0) return not_written("cannot write " + folders.shown(s.rel) + ": " + why);
    const whole_copy_result copy = copier.copy_into(s.fd, s.path, dir, name, folders.shown(s.rel), when_present::replace);
    if (copy.status == whole_copy_result::failed) return not_written(copy.error);
    if (!copy.ok()) failed(folders.shown(s.rel), copy.error);
  }

  // the pictures' folder, when there is one to write into
  std::string no_img;
  const int img = folders.folder("img", no_img);
  auto in_img = [&folders](const std::string& name) { return folders.shown("img/" + name); };

  if (chosen.flags) {
    std::vector<std::string> pictures;
    if (!host.flag_pictures(pictures, why)) {
      result.status = publish_status::flag_pictures_failed;
      result.error = why;
      return result;
    }
    for (std::size_t n = 0; n < pictures.size(); ++n) {
      const std::string name = std::to_string(n) + ".bmp";
      const whole_copy_result put =
          img < 0 ? whole_copy_result{whole_copy_result::failed, "cannot write " + in_img(name) + ": " + no_img}
                  : copier.put_into(img, name, in_img(name), pictures[n], when_present::replace);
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
      const std::string name = native_name(chosen.banner);
      const fs::path from = fs::path(request.program_folder) / "banners" / name;
      struct stat st {};
      if (img < 0 || ::fstatat(img, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (!is_file(from)) {
          failed(in_img(name), "the banner " + shown(from) + " is not there");
        } else {
          if (img < 0) return not_written("cannot write " + in_img(name) + ": " + no_img);
          const whole_copy_result copy = copier.copy_into(from.string(), img, name, in_img(name), when_present::keep);
          if (copy.status == whole_copy_result::failed) return not_written(copy.error);
          if (!copy.ok()) failed(in_img(name), copy.error);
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
          failed(in_img(name), "the picture " + shown(pictures / name) + " is not there");
        } else {
          const whole_copy_result copy =
              img < 0 ? whole_copy_result{whole_copy_result::failed, "cannot write " + in_img(name) + ": " + no_img}
                      : copier.copy_into((pictures / name).string(), img, name, in_img(name), when_present::replace);
          if (copy.status == whole_copy_result::failed) {
            host.progress_hide();
            return not_written(copy.error);
          }
          if (!copy.ok()) failed(in_img(name), copy.error);
        }
      }
    }
    step();
  }

  // what the page's list names is on the disk before the list is
  std::string unflushed;
  if (!flush_file_system(folders.shown(""), unflushed)) {
    host.progress_hide();
    return not_written(unflushed);
  }
  // a link in list.js's place is replaced, not followed out of the folder
  const list_js_result js = write_list_js_in(root, "list.js", folders.shown("list.js"), request.data, step);
  host.progress_hide();
  if (!js) {
    result.status = publish_status::list_js_failed;
    result.error = js.error;
  }
  return result;
}

}  // namespace kelvbook
