// The player's private temporary folder: made with mkdtemp under $XDG_RUNTIME_DIR, emptied
// and removed by DeleteTempFiles, which touches nothing when the program made no folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/datapack/private_temp_folder.h"
#include "tests/platform/temp_env.h"

namespace {

namespace fs = std::filesystem;

TEST(PrivateTempFolder, IsMadeUnderTheRuntimeFolderAndRemovedWithItsFilesOnly) {
  TempEnv env;
  fs::create_directories(env.Path("runtime"));
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = old ? old : "";
  setenv("XDG_RUNTIME_DIR", env.Path("runtime").c_str(), 1);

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

  if (old)
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  else
    unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
