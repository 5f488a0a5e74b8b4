// The player's private temporary folder: made with mkdtemp under $XDG_RUNTIME_DIR, emptied
// and removed by DeleteTempFiles, which touches nothing when the program made no folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/datapack/private_temp_folder.h"
#include "tests/platform/temp_env.h"

namespace {

namespace fs = std::filesystem;

// $XDG_RUNTIME_DIR pointed at a new folder while it lives.
class RuntimeFolder {
 public:
  explicit RuntimeFolder(const std::string& folder) {
    fs::create_directories(folder);
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    had_ = old != nullptr;
    if (old) saved_ = old;
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  }
  ~RuntimeFolder() {
    if (had_)
      setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
  }

 private:
  bool had_ = false;
  std::string saved_;
};

TEST(PrivateTempFolder, IsMadeUnderTheRuntimeFolderAndRemovedWithItsFilesOnly) {
  TempEnv env;
  const RuntimeFolder runtime(env.Path("runtime"));

  // Without a folder of its own nothing is deleted, whatever the temp folder setting says.
  env.WriteFile("runtime/other/keep.txt", "other program");
  DeleteTempFiles();
  EXPECT_TRUE(fs::exists(env.Path("runtime/other/keep.txt")));

  const std::string folder = MakePrivateTempFolder();
  ASSERT_EQ(folder.rfind(env.Path("runtime/pelagor-"), 0), 0u) << folder;
  EXPECT_EQ(MakePrivateTempFolder(), folder);
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  env.WriteFile(folder.substr(env.root().size() + 1) + "scene.X2", "scene");
  env.WriteFile(folder.substr(env.root().size() + 1) + "a.b", "short name");
  fs::create_symlink(env.Path("runtime/other/keep.txt"), folder + "link.txt");
  DeleteTempFiles();
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_EQ(PrivateTempFolder(), "");
  EXPECT_TRUE(fs::exists(env.Path("runtime/other/keep.txt")));  // a link is not followed
}

// A start removes the private folders that ended processes of the user left behind (one
// killed while its folder was made, one made before folders had an owner file and untouched
// for days) and keeps those of processes that still run and every other folder.
TEST(PrivateTempFolder, AStartRemovesTheFoldersOfEndedProcessesOnly) {
  TempEnv env;
  const RuntimeFolder runtime(env.Path("runtime"));

  // A player killed with its folder full.
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const std::string folder = MakePrivateTempFolder();
    std::ofstream(folder + "music.mid") << "music";
    const std::string name = fs::path(folder).parent_path().filename().string();
    (void)!::write(pipe_fds[1], name.data(), name.size());
    ::raise(SIGKILL);
  }
  ::close(pipe_fds[1]);
  char name[64] = {};
  ASSERT_GT(::read(pipe_fds[0], name, sizeof name - 1), 0);
  ::close(pipe_fds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  const std::string killed = env.Path("runtime/") + name;
  ASSERT_TRUE(fs::exists(killed + "/music.mid"));

  // A running one: its owner file is held locked.
  env.WriteFile("runtime/pelagor-Run123/.owner", "");
  env.WriteFile("runtime/pelagor-Run123/scene.X2", "in use");
  const int held = ::open(env.Path("runtime/pelagor-Run123/.owner").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  // Without owner files: one untouched for two days, one made a moment ago.
  env.WriteFile("runtime/pelagor-Old123/a.wav", "old");
  env.WriteFile("runtime/pelagor-New123/a.wav", "new");
  const auto days_ago = fs::file_time_type::clock::now() - std::chrono::hours(48);
  fs::last_write_time(env.Path("runtime/pelagor-Old123"), days_ago);
  // Not a private folder: another name, and a file of the private form.
  env.WriteFile("runtime/pelagor-keep/.owner", "");
  env.WriteFile("runtime/pelagor-File12", "a file");

  const std::string mine = MakePrivateTempFolder();
  ASSERT_FALSE(mine.empty());
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_FALSE(fs::exists(env.Path("runtime/pelagor-Old123")));
  for (const char* kept : {"pelagor-Run123/scene.X2", "pelagor-New123/a.wav", "pelagor-keep/.owner",
                           "pelagor-File12"})
    EXPECT_TRUE(fs::exists(env.Path("runtime/") + kept)) << kept;
  // The folder of this process is known for its own while it runs: its owner file is locked.
  const int mine_owner = ::open((mine + ".owner").c_str(), O_RDONLY);
  ASSERT_GE(mine_owner, 0);
  EXPECT_NE(::flock(mine_owner, LOCK_EX | LOCK_NB), 0);
  ::close(mine_owner);
  ::close(held);
  DeleteTempFiles();
  EXPECT_FALSE(fs::exists(mine));
}

}  // namespace
