// Publishing that is killed or runs out of disk: two pages (two lists with two layouts) are
// published over each other in one folder by a process killed at random moments, and onto a
// small file system that fills up. Afterwards every file of the folder is one of the two
// pages' files, whole.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "kelvbook/publish/publish_steps.h"
#include "kelvbook/tests/private_tmpfs.h"
#include "kelvbook/tests/test_support.h"

namespace kelvbook {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::temp_folder;
using testing::write_bytes;

using folder_files = std::map<std::string, std::string>;  // relative path -> bytes

bool is_temporary(const fs::path& p) {
  const std::string name = p.filename().string();
  return name.size() > 8 && name[0] == '.' && name.ends_with(".kvsave");
}

// Every file below `folder` but the temporary ones, which are counted in `temporaries`.
folder_files files_of(const fs::path& folder, int* temporaries = nullptr) {
  folder_files out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    if (is_temporary(e.path())) {
      if (temporaries) ++*temporaries;
      continue;
    }
    out[fs::relative(e.path(), folder).generic_string()] = read_bytes(e.path());
  }
  return out;
}

// One page: its own program folder with a layout and pictures, and a list naming them. The
// two pages share most names with different bytes, and each has names of its own.
struct page {
  std::string program;
  layout chosen;
  series_list list;
  std::vector<user> users;

  page(const temp_folder& dir, char tag, std::size_t page_bytes, std::size_t picture_bytes, int pictures) {
    program = dir.file(std::string("program_") + tag) + "/";
    const std::string layout_folder = program + "layouts/demo/";
    write_bytes(layout_folder + "index.html", std::string(page_bytes, tag));
    write_bytes(layout_folder + "style.css", std::string(8 * 1024, tag));
    write_bytes(layout_folder + "js/page.js", std::string(64 * 1024, tag));
    write_bytes(layout_folder + std::string("only_") + tag + ".js", std::string(1024, tag));
    write_bytes(program + "banners/banner_" + tag + ".png", std::string(4096, tag));
    chosen.name = "demo";
    chosen.banner = std::string("banner_") + tag + ".png";
    chosen.dirs = {"img", "js"};
    chosen.files = {"index.html", "style.css", "js/page.js", std::string("only_") + tag + ".js"};
    for (int i = 0; i < pictures; ++i) {
      const std::string name = "picture_" + std::to_string(i) + ".png";
      write_bytes(program + "img/" + name, std::string(picture_bytes, static_cast<char>(tag + i % 7)));
      object o;
      o.set_title(std::string(1, tag) + " series " + std::to_string(i));
      o.set_image(name);
      list.push_back(o);
    }
  }

  publish_result publish_into(const std::string& target) const {
    publish_request r;
    r.program_folder = program;
    r.target_folder = target;
    r.data.list = &list;
    r.data.chosen = &chosen;
    r.data.users = &users;
    r.data.today = {1, 1, 2027};
    publish_host host;
    return publish_web_page(r, host);
  }
};

// What the folder holds against what the two pages put there; empty when every file is one
// of them, whole, and every file of both is there.
std::string compare(const folder_files& now, const folder_files& a, const folder_files& b) {
  std::string problems;
  for (const auto& [path, bytes] : now) {
    const auto in_a = a.find(path);
    const auto in_b = b.find(path);
    if (in_a == a.end() && in_b == b.end())
      problems += path + " belongs to neither page\n";
    else if (!(in_a != a.end() && in_a->second == bytes) && !(in_b != b.end() && in_b->second == bytes))
      problems += path + " is neither page's file (" + std::to_string(bytes.size()) + " bytes)\n";
  }
  for (const folder_files* page_files : {&a, &b})
    for (const auto& [path, bytes] : *page_files)
      if (!now.contains(path)) problems += path + " is missing\n";
  return problems;
}

TEST(PublishWholeFiles, KilledPublishingLeavesEveryFileOneOfThePagesWhole) {
  temp_folder dir;
  const page a(dir, 'a', 512 * 1024, 64 * 1024, 24);
  const page b(dir, 'b', 256 * 1024, 96 * 1024, 30);
  const std::string site = dir.file("site");
  // each page by itself, for the files it gives
  for (const auto& [p, folder] : {std::pair{&a, "alone_a"}, std::pair{&b, "alone_b"}}) {
    fs::create_directories(dir.file(folder));
    ASSERT_TRUE(p->publish_into(dir.file(folder)).complete());
  }
  const folder_files files_a = files_of(dir.file("alone_a"));
  const folder_files files_b = files_of(dir.file("alone_b"));
  ASSERT_NE(files_a.at("list.js"), files_b.at("list.js"));
  ASSERT_NE(files_a.at("index.html"), files_b.at("index.html"));

  // both pages in the folder once, timed to spread the kills over a publishing
  fs::create_directories(site);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(a.publish_into(site).complete());
  ASSERT_TRUE(b.publish_into(site).complete());
  const auto both = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  ASSERT_EQ(compare(files_of(site), files_a, files_b), "");

  std::mt19937 random(20270101);
  int temporaries_seen = 0;
  for (int round = 0; round < 100; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const bool a_first = round % 2 == 0;
      for (;;) {
        (a_first ? a : b).publish_into(site);
        (a_first ? b : a).publish_into(site);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (both.count() + 1)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    int temporaries = 0;
    const folder_files now = files_of(site, &temporaries);
    ASSERT_EQ(compare(now, files_a, files_b), "") << "round " << round;
    temporaries_seen += temporaries;
  }
  // what a killed run left behind goes with the next whole run
  ASSERT_TRUE(a.publish_into(site).complete());
  ASSERT_TRUE(b.publish_into(site).complete());
  int temporaries = 0;
  EXPECT_EQ(compare(files_of(site, &temporaries), files_a, files_b), "");
  EXPECT_EQ(temporaries, 0);
  std::cout << "100 kill rounds, " << temporaries_seen << " temporary files seen after kills\n";
}

// The folder is a 1 MiB tmpfs of a child's own.
TEST(PublishWholeFiles, AFullDiskEndsPublishingAtTheFirstFileAndKeepsEveryOldFileWhole) {
  temp_folder dir;
  const page small(dir, 'a', 16 * 1024, 16 * 1024, 12);   // fits
  const page large(dir, 'b', 16 * 1024, 160 * 1024, 12);  // does not
  const std::string report = dir.file("report.txt");
  const std::string beside = dir.file("disk");
  fs::create_directories(beside);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string disk = testing::mount_private_tmpfs(beside, "1m").string();
    if (disk.empty()) ::_exit(3);
    std::ofstream out(report);
    const publish_result first = small.publish_into(disk);
    if (!first.complete()) {
      out << "the first page did not fit: " << first.error << "\n";
      out.close();
      ::_exit(0);
    }
    const folder_files old_files = files_of(disk);
    const publish_result second = large.publish_into(disk);
    int temporaries = 0;
    const folder_files now = files_of(disk, &temporaries);
    out << "status " << static_cast<int>(second.status) << "\n" << second.error << "\n";
    out << temporaries << " temporary files\n";
    out << (now.at("list.js") == old_files.at("list.js") ? "old list.js" : "new list.js") << "\n";
    // each old file is there, the old one or the new page's whole file, and so is each new one
    auto new_bytes = [&](const std::string& path) {
      const std::string source = path.starts_with("img/banner_") ? large.program + "banners/" + path.substr(4)
                                 : path.starts_with("img/")       ? large.program + path
                                                                  : large.program + "layouts/demo/" + path;
      return fs::exists(source) ? read_bytes(source) : std::string("(none)");
    };
    for (const auto& [path, bytes] : old_files) {
      const auto it = now.find(path);
      if (it == now.end())
        out << path << " is missing\n";
      else if (it->second != bytes && it->second != new_bytes(path))
        out << path << " is cut (" << it->second.size() << " bytes)\n";
    }
    for (const auto& [path, bytes] : now)
      if (!old_files.contains(path) && bytes != new_bytes(path))
        out << path << " is cut (" << bytes.size() << " bytes)\n";
    out.close();  // _exit runs no destructors
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  std::ifstream in(report);
  std::string line, error;
  std::getline(in, line);
  EXPECT_EQ(line, "status " + std::to_string(static_cast<int>(publish_status::file_not_written)));
  std::getline(in, error);
  // the first picture that does not fit, by name
  EXPECT_TRUE(error.starts_with("cannot write ")) << error;
  EXPECT_TRUE(error.find("/img/picture_") != std::string::npos) << error;
  EXPECT_TRUE(error.ends_with(std::string(": ") + std::strerror(ENOSPC))) << error;
  std::getline(in, line);
  EXPECT_EQ(line, "0 temporary files");
  std::getline(in, line);
  EXPECT_EQ(line, "old list.js");
  std::string rest((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(rest, "");
}

}  // namespace
}  // namespace kelvbook
