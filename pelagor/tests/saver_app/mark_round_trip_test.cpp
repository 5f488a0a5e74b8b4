// The player mark on the real built program: copy it, mark it, append a pack
// and its length, make it executable, start it and watch it take the player road.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/saver_app/child_program.h"
#include "tests/saver_app/program_under_test.h"
#include "engine/storage/package.h"
#include "platform/file_io.h"
#include "platform/native_path.h"
#include "saver/app/data_pack.h"
#include "saver/app/player_mark.h"
#include "tests/platform/temp_env.h"

extern char** environ;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct RunResult {
  bool exited = false;
  int code = -1;
  std::string errors;
};

// Starts the program, waits up to the given time (then stops it) and collects its errors.
RunResult Start(const TempEnv& env, const std::string& program, std::vector<std::string> args,
                int wait_ms) {
  const std::string err_file = env.Path("stderr.txt");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  RunResult run;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) return run;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  for (int waited = 0; waited < wait_ms; waited += 20) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      run.exited = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!run.exited) {
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
  } else if (WIFEXITED(status)) {
    run.code = WEXITSTATUS(status);
  }
  std::ifstream in(err_file);
  std::stringstream text;
  text << in.rdbuf();
  run.errors = text.str();
  return run;
}

Bytes PackFor(const Bytes& program, const char* entry) {
  CPackage package;
  package.Add("SCENES", 6, entry);
  Bytes image;
  EXPECT_TRUE(package.Serialize(image, program.data(), program.size()));
  return image;
}

std::string WriteProgram(const TempEnv& env, const std::string& name, const Bytes& bytes) {
  const std::string path = env.Path(name);
  EXPECT_EQ(WriteNewFile(path, bytes.data(), bytes.size()), int(bytes.size()));
  ::chmod(path.c_str(), 0755);
  return path;
}

// What a first saver start leaves: the copy as the ".scr" of the Windows folder.
void InstallAsScr(const std::string& path) {
  std::filesystem::create_directories(WindowsFolder());
  const std::string scr =
      WindowsFolder() + "/" + std::filesystem::path(path).filename().string() + ".scr";
  ASSERT_TRUE(CopyFileReplacing(path, scr));
}

class MarkRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramUnderTest found;
    ASSERT_TRUE(FindProgramUnderTest(found, nullptr));
    auto bytes = ReadWholeFile(found.program);
    ASSERT_TRUE(bytes.has_value());
    original = std::move(*bytes);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  TempEnv env;
  Bytes original;
};

TEST_F(MarkRoundTrip, TheBuiltProgramCarriesAnUnmarkedSlot) {
  const long at = FindPlayerMarkSlot(original.data(), original.size());
  ASSERT_GT(at, 0);
  EXPECT_FALSE(ImageCarriesPlayerMark(original.data(), original.size()));
  EXPECT_EQ(FindPlayerMarkSlot(original.data() + at, original.size() - std::size_t(at)), -1)
      << "the signature must appear once";
}

TEST_F(MarkRoundTrip, AMarkedCopyWithAPackTakesThePlayerRoad) {
  Bytes marked = original;
  ASSERT_TRUE(WritePlayerMark(marked));
  Bytes player = marked;
  AppendDataPack(player, PackFor(marked, "scrdata"));
  const std::string path = WriteProgram(env, "reef_player", player);

  // The first saver start installs the copy as the ".scr" of the Windows folder and opens its
  // configuration window (the configuration tests drive that); here it is installed beforehand.
  InstallAsScr(path);
  // Once installed, "/s" shows the saver and keeps running until it is ended.
  {
    ChildProgram saver(path, {"/s"}, env.Path("saver.txt"));
    EXPECT_TRUE(saver.WaitReady(60000)) << saver.Errors();
    EXPECT_FALSE(saver.WaitExit(0)) << saver.Errors();
  }
  // "/testpreview" on the player road returns without a window.
  RunResult preview = Start(env, path, {"/testpreview"}, 20000);
  ASSERT_TRUE(preview.exited);
  EXPECT_EQ(preview.code, 0) << preview.errors;
}

TEST_F(MarkRoundTrip, BrokenPacksEndWithTheStartUpMessage) {
  Bytes marked = original;
  ASSERT_TRUE(WritePlayerMark(marked));
  Bytes no_scrdata = marked;
  AppendDataPack(no_scrdata, PackFor(marked, "thumbs"));
  Bytes cut = marked;
  AppendDataPack(cut, PackFor(marked, "scrdata"));
  cut.erase(cut.end() - 12, cut.end() - 4);  // the length now runs past the pack's start
  for (const Bytes* file : {&marked, &no_scrdata, &cut}) {
    const std::string path = WriteProgram(env, "broken", *file);
    RunResult run = Start(env, path, {"/s"}, 20000);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.errors.find("Error:005"), std::string::npos) << run.errors;
  }
}

TEST_F(MarkRoundTrip, AnUnmarkedCopyWithAPackStaysTheEditor) {
  Bytes editor = original;
  AppendDataPack(editor, PackFor(original, "scrdata"));
  const std::string path = WriteProgram(env, "editor_copy", editor);
  ChildProgram run(path, {"/s"}, env.Path("editor.txt"));
  EXPECT_TRUE(run.WaitReady(60000)) << "the editor's window is up: " << run.Errors();
  EXPECT_FALSE(run.WaitExit(0)) << run.Errors();
  EXPECT_EQ(FileSizeOf(WindowsFolder() + "/editor_copy.scr"), -1);
}

TEST_F(MarkRoundTrip, ARunningSaverEndsCleanlyOnTheSystemsStopSignals) {
  Bytes player = original;
  ASSERT_TRUE(WritePlayerMark(player));
  AppendDataPack(player, PackFor(player, "scrdata"));
  const std::string path = WriteProgram(env, "reef_player", player);
  InstallAsScr(path);
  for (int signal : {SIGTERM, SIGINT}) {
    ChildProgram saver(path, {"/s"}, env.Path("saver.txt"));
    ASSERT_TRUE(saver.WaitReady(60000)) << saver.Errors();
    ASSERT_EQ(::kill(saver.Pid(), signal), 0);
    ASSERT_TRUE(saver.WaitExit(60000)) << "signal " << signal << ": " << saver.Errors();
    EXPECT_EQ(saver.TermSignal(), 0) << "signal " << signal << ": " << saver.Errors();
    EXPECT_EQ(saver.ExitCode(), 0) << "signal " << signal << ": " << saver.Errors();
  }
}

}  // namespace
