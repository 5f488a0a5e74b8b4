// The program itself ended from outside, as a shutdown or a closed terminal ends it: SIGTERM
// and SIGHUP end it as Exit does, without a question: the settings files are written and the
// open list's file stays as it was.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "kelvbook/tests/test_support.h"

extern char** environ;

namespace kelvbook::testing {
namespace {

namespace fs = std::filesystem;

pid_t spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t p = -1;
  if (posix_spawnp(&p, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return p;
}

// The exit status of a command (-1 when it did not end by itself).
int run(const std::vector<std::string>& args) {
  pid_t p = spawn(args);
  if (p <= 0) return -1;
  int status = 0;
  waitpid(p, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits up to `seconds` for the process to end; its wait status, or none.
std::optional<int> wait_for_end(pid_t pid, int seconds) {
  for (int i = 0; i < seconds * 20; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

const char* const written_settings[] = {"drawGrid.xml", "window.xml", "userInfo.xml", "languages.xml",
                                        "options.xml",  "layouts.xml", "recent.xml"};

class EndSignals : public ::testing::Test {
 protected:
  // A program folder as the install lays it out: the program, its language files and the
  // settings it ships.
  void SetUp() override {
    folder = std::make_unique<temp_folder>();
    app = folder->path() / "app";
    const fs::path data = fs::path(std::getenv("TEST_SOURCE_DIR")) / "../../data";
    fs::create_directories(app);
    fs::copy_file(KELVBOOK_PROGRAM, app / "kelvbook");
    fs::copy(data / "langs", app / "langs", fs::copy_options::recursive);
    list = folder->write("list.ostrig", crlf({"<Ostrig>", "\t<version>3.0</version>", "\t<count>1</count>",
                                              "\t<series>", "\t\t<series:title>Show</series:title>", "\t</series>",
                                              "</Ostrig>"}));
  }
  void fresh_settings() {
    const fs::path data = fs::path(std::getenv("TEST_SOURCE_DIR")) / "../../data";
    fs::remove_all(app / "src");
    fs::copy(data / "src", app / "src", fs::copy_options::recursive);
  }
  // Starts the program with the list and waits until its window is on the screen with the list
  // read (the list opens from the event loop once the window has been drawn).
  pid_t start_with_list() {
    pid_t pid = spawn({(app / "kelvbook").string(), list.string()});
    EXPECT_GT(pid, 0);
    EXPECT_EQ(run({"timeout", "120", "xdotool", "search", "--sync", "--onlyvisible", "--name", "^Kelvara"}), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    return pid;
  }

  std::unique_ptr<temp_folder> folder;
  fs::path app, list;
};

TEST_F(EndSignals, TermAndHangupEndTheProgramAsExitWithTheSettingsWrittenAndTheListUntouched) {
  const std::string before = read_bytes(list);
  for (int round = 0; round < 6; ++round) {
    const int signal = round % 2 == 0 ? SIGTERM : SIGHUP;
    SCOPED_TRACE("round " + std::to_string(round) + ", signal " + std::to_string(signal));
    fresh_settings();
    pid_t pid = start_with_list();
    ASSERT_EQ(kill(pid, signal), 0);
    std::optional<int> status = wait_for_end(pid, 60);
    if (!status) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      FAIL() << "the program did not end";
    }
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        << (WIFSIGNALED(*status) ? "ended by signal " + std::to_string(WTERMSIG(*status)) : "exit status");
    for (const char* name : written_settings) EXPECT_TRUE(fs::exists(app / "src" / name)) << name;
    EXPECT_NE(read_bytes(app / "src/recent.xml").find(list.string()), std::string::npos);
    EXPECT_EQ(read_bytes(list), before);
  }
}

TEST_F(EndSignals, ASignalWhileAMessageIsShownEndsTheProgramWithTheSettingsWritten) {
  const std::string before = read_bytes(list);
  fresh_settings();
  // a settings file cut short: the program says so in a message over its window
  write_bytes(app / "src/options.xml", "<options>\r\n\t<tip>true</tip>\r\n");
  pid_t pid = spawn({(app / "kelvbook").string(), list.string()});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(run({"timeout", "120", "xdotool", "search", "--sync", "--onlyvisible", "--name", "^Warning$"}), 0);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  std::optional<int> status = wait_for_end(pid, 60);
  if (!status) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    FAIL() << "the program did not end";
  }
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  for (const char* name : written_settings) EXPECT_TRUE(fs::exists(app / "src" / name)) << name;
  EXPECT_TRUE(fs::exists(app / "src/options.xml.unreadable"));
  EXPECT_EQ(read_bytes(list), before);
}

}  // namespace
}  // namespace kelvbook::testing
