#include "kelvbook/publish/layout_install.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <unordered_map>

#include "kelvbook/document/line_reader.h"
#include "kelvbook/document/text_helpers.h"
#include "kelvbook/publish/native_names.h"
#include "kelvbook/publish/whole_file_copy.h"

namespace kelvbook {

namespace fs = std::filesystem;

namespace {

// True when `inner` is `outer` itself or lies below it; both resolved paths.
bool within(const fs::path& outer, const fs::path& inner) {
  const std::string o = outer.generic_string();
  const std::string i = inner.generic_string();
  if (i.compare(0, o.size(), o) != 0) return false;
  return i.size() == o.size() || o.back() == '/' || i[o.size()] == '/';
}

bool exists_no_follow(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// The names of every folder looked at, by their lower-case Windows-1252 form, each folder
// read once: an installation looks up each of its files, and a listing per look-up grew with
// the square of a folder's files. What the installation makes is added as it goes.
class folder_names {
 public:
  // One name of `folder` equal to `part` (Windows-1252) without regard to case; the first in
  // name order when there are several.
  std::optional<fs::path> any_case_child(const fs::path& folder, std::string_view part) {
    const auto& names = listing(folder);
    const auto it = names.find(cp1252_lower(part));
    if (it == names.end()) return std::nullopt;
    return folder / it->second;
  }
  void added(const fs::path& path) {
    const auto folder = folders_.find(path.parent_path().string());
    if (folder != folders_.end()) add(folder->second, path.filename().string());
  }

 private:
  using by_lower_name = std::unordered_map<std::string, std::string>;
  static void add(by_lower_name& names, const std::string& name) {
    auto [it, fresh] = names.try_emplace(cp1252_lower(cp1252_from_native(name)), name);
    if (!fresh && name < it->second) it->second = name;
  }
  const by_lower_name& listing(const fs::path& folder) {
    auto [it, fresh] = folders_.try_emplace(folder.string());
    if (fresh) {
      std::error_code ec;
      for (fs::directory_iterator e(folder, ec), end; !ec && e != end; e.increment(ec))
        add(it->second, e->path().filename().string());
    }
    return it->second;
  }
  std::unordered_map<std::string, by_lower_name> folders_;
};

// Where `entry` (slashed, Windows-1252) lies below `folder`, each part taken by its exact
// name or, where that is missing, by a name that differs only in case (packages and their
// layouts come from a file system that does not tell case apart). `found` tells whether
// the whole path exists; when it does not, the parts not found keep the entry's names.
fs::path place_in(folder_names& names, const fs::path& folder, const std::string& entry, bool& found) {
  fs::path at = folder;
  found = true;
  std::string_view rest = entry;
  while (!rest.empty()) {
    std::size_t cut = rest.find('/');
    std::string_view part = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    if (part.empty() || part == ".") continue;
    fs::path exact = at / native_name(part);
    if (found && !exists_no_follow(exact))
      if (std::optional<fs::path> other = names.any_case_child(at, part)) {
        at = *other;
        continue;
      }
    if (!exists_no_follow(exact)) found = false;
    at = exact;
  }
  return at;
}

// What this run made, so that a failed run can take it back.
struct made_things {
  std::vector<fs::path> files;
  std::vector<fs::path> folders;  // in the order they were made

  void take_back() {
    std::error_code ec;
    for (auto it = files.rbegin(); it != files.rend(); ++it) fs::remove(*it, ec);
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) fs::remove(*it, ec);  // only when empty
  }
};

}  // namespace

layout_install_result install_layout_package(const std::string& program_folder, const std::string& package_path,
                                             std::vector<layout>& installed,
                                             const std::vector<std::string>& banner_files,
                                             const std::function<void(std::size_t, std::size_t)>& files_copied) {
  layout_install_result r;
  std::string bytes, error;
  struct stat st {};
  if (::stat(package_path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      static_cast<std::size_t>(st.st_size) > layout_package_byte_limit) {
    r.status = layout_install_status::invalid;
    r.detail = "The package is larger than " + std::to_string(layout_package_byte_limit >> 20) + " MiB.";
    return r;
  }
  if (!read_whole_file(package_path, bytes, error, layout_package_byte_limit)) {
    r.status = layout_install_status::unreadable;
    r.detail = error;
    return r;
  }
  layout_package package = read_layout_package(bytes, banner_files.empty() ? std::string() : banner_files.front());
  if (!package) {
    r.status = layout_install_status::invalid;
    r.detail = package.detail;
    return r;
  }
  layout& l = package.record;

  for (const layout& other : installed)
    if (other.name == l.name) {
      r.status = layout_install_status::already_installed;
      r.detail = l.name;
      return r;
    }

  // Every listed file must be in the package's folder, and stay there once links are
  // followed: nothing is made before all of them are found.
  std::error_code ec;
  const fs::path package_folder = fs::absolute(fs::path(package_path), ec).parent_path();
  const fs::path package_real = fs::canonical(package_folder, ec);
  if (ec) {
    r.status = layout_install_status::unreadable;
    r.detail = package_folder.string() + ": " + ec.message();
    return r;
  }
  folder_names names;
  std::vector<fs::path> sources;
  for (const std::string& entry : l.files) {
    bool found = false;
    const fs::path source = place_in(names, package_folder, slash_entry(entry), found);
    std::error_code e;
    if (!found || !fs::is_regular_file(source, e)) {
      r.status = layout_install_status::missing_file;
      r.detail = entry;
      return r;
    }
    const fs::path real = fs::canonical(source, e);
    if (e || !within(package_real, real)) {
      r.status = layout_install_status::invalid;
      r.detail = "The file \"" + entry + "\" of the package lies outside the package's folder.";
      return r;
    }
    sources.push_back(real);
  }

  const fs::path layouts_folder = fs::path(program_folder) / "layouts";
  const fs::path target_folder = layouts_folder / native_name(l.name);
  made_things made;
  auto fail = [&](const std::string& what, const std::string& why) { r.failed.push_back(what + ": " + why); };

  // whatever stops the copying, running out of memory included, takes back what it made
  try {
    made.folders.reserve(l.dirs.size() + 1);
    made.files.reserve(l.files.size());
    fs::create_directories(layouts_folder, ec);
    const fs::path layouts_real = fs::canonical(layouts_folder, ec);
    if (ec) {
      fail("layouts", ec.message());
    } else if (!exists_no_follow(target_folder)) {
      if (fs::create_directory(target_folder, ec))
        made.folders.push_back(target_folder);
      else
        fail(l.name, ec ? ec.message() : "cannot be made");
    }
    fs::path target_real;
    if (r.failed.empty()) {
      target_real = fs::canonical(target_folder, ec);
      if (ec || !fs::is_directory(target_real) || !within(layouts_real, target_real) || target_real == layouts_real)
        fail(l.name, "is no folder of its own in the layouts folder");
    }

    // The parent of `target` resolved, when it is the layout's folder or below it.
    auto parent_inside = [&](const fs::path& target) {
      std::error_code e;
      const fs::path parent = fs::canonical(target.parent_path(), e);
      return !e && within(target_real, parent);
    };

    if (r.failed.empty()) {
      for (const std::string& entry : l.dirs) {
        bool found = false;
        const fs::path dir = place_in(names, target_folder, slash_entry(entry), found);
        if (found) continue;
        std::error_code e;
        if (!parent_inside(dir))
          fail(entry, "its parent folder is missing");
        else if (fs::create_directory(dir, e)) {
          made.folders.push_back(dir);
          names.added(dir);
        }
        else
          fail(entry, e ? e.message() : "cannot be made");
      }
      // each file goes into place whole, never over one that is there
      whole_file_copier copier;
      for (std::size_t i = 0; i < l.files.size(); ++i) {
        if (files_copied) files_copied(i, l.files.size());
        const std::string& entry = l.files[i];
        bool found = false;
        const fs::path target = place_in(names, target_folder, slash_entry(entry), found);
        if (found) {
          r.kept.push_back(entry);
          continue;
        }
        if (!parent_inside(target)) {
          fail(entry, "its folder is missing");
          continue;
        }
        const whole_copy_result copy = copier.copy(sources[i].string(), target.string(), when_present::keep);
        if (copy.status == whole_copy_result::copied) {
          made.files.push_back(target);
          names.added(target);
        }
        else if (copy.status == whole_copy_result::kept)
          r.kept.push_back(entry);
        else
          fail(entry, copy.error);
      }
      if (files_copied) files_copied(l.files.size(), l.files.size());
      std::string unflushed;
      if (r.failed.empty() && !flush_file_system(target_folder.string(), unflushed)) fail(l.name, unflushed);
    }
  } catch (const std::bad_alloc&) {
    fail(l.name, "not enough memory");
  } catch (const std::exception& e) {
    fail(l.name, e.what());
  }

  if (!r.failed.empty()) {
    made.take_back();
    r.kept.clear();
    r.status = layout_install_status::copy_failed;
    return r;
  }
  installed.push_back(std::move(l));
  r.status = layout_install_status::installed;
  return r;
}

}  // namespace kelvbook
