// Publishing that is killed or runs out of disk: two pages (two lists with two layouts) are
// published over each other in one folder by a process killed at random moments, and onto a
// small file system that fills up. Afterwards every file of the folder is one of the two
// pages' files, whole.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <new>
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

// How long one publishing of `p` takes here, into a folder of its own.
std::chrono::microseconds publish_time(const temp_folder& dir, const page& p, const std::string& folder) {
  fs::create_directories(dir.file(folder));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(p.publish_into(dir.file(folder)).complete());
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
}

// What happened in children, in memory the test shares with them.
struct shared_counts {
  std::atomic<int> complete{0};
  std::atomic<int> incomplete{0};
  char first_error[512] = {};
};

shared_counts* new_shared_counts() {
  void* shared = ::mmap(nullptr, sizeof(shared_counts), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  return shared == MAP_FAILED ? nullptr : new (shared) shared_counts;
}

void count(shared_counts* counts, const publish_result& r) {
  if (r.complete()) {
    ++counts->complete;
    return;
  }
  if (counts->incomplete++ == 0) {
    const std::string what = std::to_string(static_cast<int>(r.status)) + " " + r.error +
                             (r.failures.empty() ? "" : " / " + r.failures[0]);
    std::snprintf(counts->first_error, sizeof counts->first_error, "%s", what.c_str());
  }
}

// A layout file that another process removes while a page is published over the old one: the
// publishing either stops before it touches the folder or copies every file it opened, and
// every file of the old page stays, whole.
TEST(PublishWholeFiles, ALayoutFileThatVanishesMidPublishLeavesTheOldPageWhole) {
  temp_folder dir;
  const page old_page(dir, 'a', 64 * 1024, 4096, 2);
  const page next(dir, 'b', 8 * 1024 * 1024, 4096, 2);  // the copies take a while
  write_bytes(next.program + "layouts/demo/style.css", std::string(8 * 1024 * 1024, 'b'));
  const std::string vanishing = next.program + "layouts/demo/only_b.js";  // the last file of the layout
  const std::string vanishing_bytes = read_bytes(vanishing);
  const auto duration = publish_time(dir, next, "alone_b");
  fs::create_directories(dir.file("alone_a"));
  ASSERT_TRUE(old_page.publish_into(dir.file("alone_a")).complete());
  const folder_files files_a = files_of(dir.file("alone_a"));
  const folder_files files_b = files_of(dir.file("alone_b"));
  const std::string site = dir.file("site");
  fs::create_directories(site);
  ASSERT_TRUE(old_page.publish_into(site).complete());

  std::mt19937 random(20270315);
  int stopped = 0, published = 0;
  std::string problems;
  for (int round = 0; round < 15; ++round) {
    write_bytes(vanishing, vanishing_bytes);
    // now and then the file is gone before the publishing starts
    const long delay = static_cast<long>(random() % (duration.count() * 5 / 4 + 1)) - duration.count() / 4;
    if (delay < 0) ::unlink(vanishing.c_str());
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const char status = static_cast<char>(next.publish_into(site).status);
      (void)::write(report[1], &status, 1);
      ::_exit(0);
    }
    ::close(report[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(std::max(delay, 0L)));
    ::unlink(vanishing.c_str());  // as another window removing the layout would
    char status = -1;
    ASSERT_EQ(::read(report[0], &status, 1), 1);
    ::close(report[0]);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    if (status == static_cast<char>(publish_status::layout_file_missing))
      ++stopped;
    else if (status == static_cast<char>(publish_status::published))
      ++published;
    const folder_files now = files_of(site);
    for (const auto& [path, bytes] : files_a)
      if (!now.contains(path)) problems += "round " + std::to_string(round) + ": " + path + " is gone\n";
    for (const auto& [path, bytes] : now) {
      const auto in_a = files_a.find(path);
      const auto in_b = files_b.find(path);
      if (!(in_a != files_a.end() && in_a->second == bytes) && !(in_b != files_b.end() && in_b->second == bytes))
        problems += "round " + std::to_string(round) + ": " + path + " is neither page's file\n";
    }
  }
  std::cout << "15 publishings: " << stopped << " stopped at the missing file, " << published << " published\n";
  EXPECT_EQ(problems, "");
  EXPECT_EQ(stopped + published, 15);
}

// Two processes publishing two pages into one folder at the same time: every publishing
// completes, and every file read meanwhile is one of the pages' files, whole.
TEST(PublishWholeFiles, TwoPublishesIntoOneFolderAtOnceCompleteAndLeaveEveryFileWhole) {
  temp_folder dir;
  // pictures of the same names and sizes, so that the two publishings often copy one at once
  const page a(dir, 'a', 1024 * 1024, 1024 * 1024, 10);
  const page b(dir, 'b', 1024 * 1024, 1024 * 1024, 10);
  publish_time(dir, a, "alone_a");
  publish_time(dir, b, "alone_b");
  const folder_files files_a = files_of(dir.file("alone_a"));
  const folder_files files_b = files_of(dir.file("alone_b"));
  const std::string site = dir.file("site");
  fs::create_directories(site);
  ASSERT_TRUE(a.publish_into(site).complete());
  ASSERT_TRUE(b.publish_into(site).complete());
  shared_counts* counts = new_shared_counts();
  ASSERT_NE(counts, nullptr);
  constexpr int runs = 60;
  std::vector<pid_t> children;
  for (const page* p : {&a, &b}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0; i < runs; ++i) count(counts, p->publish_into(site));
      ::_exit(0);
    }
    children.push_back(child);
  }
  int reads = 0, torn = 0;
  std::string first_torn;
  for (;;) {
    int running = 0;
    for (pid_t c : children) running += ::waitpid(c, nullptr, WNOHANG) == 0;
    if (running < 2) break;  // once one loop ended, the other one runs alone
    for (const auto& [path, bytes] : files_of(site)) {
      ++reads;
      const auto in_a = files_a.find(path);
      const auto in_b = files_b.find(path);
      if (!(in_a != files_a.end() && in_a->second == bytes) && !(in_b != files_b.end() && in_b->second == bytes)) {
        if (torn++ == 0) first_torn = path + " (" + std::to_string(bytes.size()) + " bytes)";
      }
    }
  }
  for (pid_t c : children) ::waitpid(c, nullptr, 0);
  const std::string figures = std::to_string(counts->complete) + " complete, " + std::to_string(counts->incomplete) +
                              " not, " + std::to_string(reads) + " reads, " + std::to_string(torn) + " torn";
  std::cout << figures << "\n";
  EXPECT_EQ(counts->incomplete, 0) << figures << ": " << counts->first_error;
  EXPECT_EQ(torn, 0) << figures << ": " << first_torn;
  EXPECT_EQ(compare(files_of(site), files_a, files_b), "");
  ::munmap(counts, sizeof(shared_counts));
}

// A publishing killed while it writes a large list.js leaves its temporary file; publishing
// into that folder again removes it first, also when that publishing stops early.
TEST(PublishWholeFiles, AKilledPublishsTemporaryListGoesWhenTheFolderIsChosenAgain) {
  temp_folder dir;
  page p(dir, 'a', 16 * 1024, 1024, 2);
  for (int i = 0; i < 4000; ++i) {
    object o;
    o.set_title("series " + std::to_string(i));
    o.set_synopsis({std::string(2000, 's')});
    p.list.push_back(o);
  }
  const std::string site = dir.file("site");
  fs::create_directories(site);
  auto leftover = [&]() -> std::string {
    for (const auto& e : fs::directory_iterator(site)) {
      const std::string name = e.path().filename().string();
      std::error_code gone;
      if (name.starts_with(".list.js.") && name.ends_with(".kvsave") && fs::file_size(e.path(), gone) > 0 && !gone)
        return name;
    }
    return {};
  };
  std::string left;
  for (int attempt = 0; attempt < 20 && left.empty(); ++attempt) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      p.publish_into(site);
      ::_exit(0);
    }
    while (leftover().empty() && ::waitpid(child, nullptr, WNOHANG) == 0) std::this_thread::yield();
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    left = leftover();
  }
  ASSERT_NE(left, "") << "no publishing was killed while it wrote list.js";
  // the user's own files beside it stay
  write_bytes(site + "/.list.js.backup", "the user's");
  write_bytes(site + "/.list.js.Ab12Cd", "a copy tool's");

  fs::remove(p.program + "layouts/demo/only_a.js");
  const publish_result r = p.publish_into(site);
  EXPECT_EQ(r.status, publish_status::layout_file_missing);
  EXPECT_FALSE(fs::exists(site + "/" + left));
  EXPECT_EQ(read_bytes(site + "/.list.js.backup"), "the user's");
  EXPECT_EQ(read_bytes(site + "/.list.js.Ab12Cd"), "a copy tool's");
}

// The pictures' folder swapped for a link to another folder and back, again and again, by
// another process while a page is published: nothing is written through the link.
TEST(PublishWholeFiles, AFolderSwappedForALinkWhilePublishingLeadsNothingOutOfTheWebFolder) {
  temp_folder dir;
  const page a(dir, 'a', 16 * 1024, 16 * 1024, 40);
  const fs::path outside = dir.path() / "outside";
  for (int i = 0; i < 40; ++i) write_bytes(outside / ("picture_" + std::to_string(i) + ".png"), "outside");
  write_bytes(outside / "banner_a.png", "outside");
  const folder_files before = files_of(outside);
  const std::string site = dir.file("site");
  fs::create_directories(site);
  ASSERT_TRUE(a.publish_into(site).complete());

  const pid_t swapper = ::fork();
  ASSERT_GE(swapper, 0);
  if (swapper == 0) {
    const std::string img = site + "/img", aside = site + "/aside";
    std::mt19937 random(7);
    for (;;) {
      // the link takes the folder's place for a moment, then the folder (or what publishing made
      // there meanwhile) comes back
      std::error_code ignored;
      fs::remove_all(aside, ignored);
      if (::symlink(outside.c_str(), aside.c_str()) != 0) continue;
      ::renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, img.c_str(), RENAME_EXCHANGE);
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 300));
      ::renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, img.c_str(), RENAME_EXCHANGE);
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 300));
    }
  }
  int complete = 0;
  for (int i = 0; i < 20; ++i) complete += a.publish_into(site).complete();
  ::kill(swapper, SIGKILL);
  ::waitpid(swapper, nullptr, 0);
  std::cout << "20 publishings, " << complete << " complete\n";
  EXPECT_EQ(files_of(outside), before);
}

}  // namespace
}  // namespace kelvbook
