#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "platform/registry.h"
#include "tests/platform/temp_env.h"

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { SetRegistryKey("Quenmark"); }
  TempEnv env;
};

TEST_F(RegistryTest, FreshMachineGivesTheDefaults) {
  EXPECT_EQ(ReadRegString("Path", "c:\\"), "c:\\");
  EXPECT_EQ(ReadRegString("Fog", "on"), "on");
  EXPECT_EQ(ReadRegInt("limit_fps", 0), 0);
  EXPECT_EQ(GetProfileInt("Ed", "GridCount", 30), 30);
  EXPECT_EQ(ProductKeyFile(), env.Path("config/Quenmark/Pelagor.ini"));
}

TEST_F(RegistryTest, ValuesRoundTripAnd1234IsNeverWritten) {
  WriteRegInt("lfps", 25);
  WriteRegInt("se", 1234);
  WriteRegInt("laa", -7);
  WriteRegString("Path", "c:\\Program Files\\Pelagor");
  WriteRegString("XR", "tank, blue.VQ");  // a comma must not turn the text into a list
  WriteRegCString("helpfile", "");
  EXPECT_EQ(ReadRegInt("lfps", 0), 25);
  EXPECT_EQ(ReadRegInt("se", 50), 50);
  EXPECT_EQ(ReadRegInt("laa", 0), -7);
  EXPECT_EQ(ReadRegString("Path", ""), "c:\\Program Files\\Pelagor");
  EXPECT_EQ(ReadRegString("XR", ""), "tank, blue.VQ");
  EXPECT_EQ(ReadRegString("helpfile", "none"), "none");

  WriteProfileInt("Ed", "GridSize", 250);
  WriteProfileString("Dirs", "3", "Textures\\Sea\\");
  EXPECT_EQ(GetProfileInt("Ed", "GridSize", 100), 250);
  EXPECT_EQ(GetProfileString("Dirs", "3", ""), "Textures\\Sea\\");
  EXPECT_EQ(GetProfileString("Dirs", "4", "x"), "x");
}

TEST_F(RegistryTest, AbsurdStoredValuesReadAsTheDefault) {
  env.WriteFile("config/Quenmark/Pelagor.ini",
                "[General]\nlfps=fast\nse=99999999999\nshaq=\nlimit_fps=12abc\nbig=4294967295\n"
                "XR=" +
                    std::string(400, 'x') + "\nodd=a, b\n");
  EXPECT_EQ(ReadRegInt("lfps", 40), 40);
  EXPECT_EQ(ReadRegInt("se", 50), 50);
  EXPECT_EQ(ReadRegInt("shaq", 1), 1);
  EXPECT_EQ(ReadRegInt("limit_fps", 0), 0);
  EXPECT_EQ(ReadRegInt("big", 0), -1);  // a DWORD of all ones
  EXPECT_EQ(ReadRegString("XR", "").size(), 254u);
  EXPECT_EQ(ReadRegString("odd", ""), "a, b");
}

TEST_F(RegistryTest, MigrationCopiesOnceAndSkipsAbsentNumbers) {
  WriteProfileInt("VQ2", "lfps", 30);
  WriteProfileInt("VQ2", "se", 1234);  // stored 1234 is "not set"
  WriteProfileString("VQ2", "Path", "d:\\Saver");
  WriteProfileString("Fog", "on", "off");
  WriteProfileString("help", "file", "c:\\h.chm");
  WriteRegInt("se", 70);

  MigrateOldSettings();
  EXPECT_EQ(ReadRegInt("Init", 0), 1);
  EXPECT_EQ(ReadRegInt("lfps", 0), 30);
  EXPECT_EQ(ReadRegInt("se", 0), 70);
  EXPECT_EQ(ReadRegInt("shaq", 5), 5);  // absent in the old section: nothing written
  EXPECT_EQ(ReadRegString("Path", ""), "d:\\Saver");
  EXPECT_EQ(ReadRegString("Fog", ""), "off");
  EXPECT_EQ(ReadRegString("helpfile", ""), "c:\\h.chm");
  EXPECT_EQ(ReadRegString("XR", "none"), "none");

  WriteProfileInt("VQ2", "lfps", 60);
  WriteProfileString("VQ2", "Path", "e:\\Other");
  MigrateOldSettings();
  EXPECT_EQ(ReadRegInt("lfps", 0), 30);
  EXPECT_EQ(ReadRegString("Path", ""), "d:\\Saver");
}

TEST_F(RegistryTest, AWriteThatCannotBeSavedSaysSoAndIsNotReadBack) {
  ASSERT_TRUE(WriteRegInt("lfps", 25));
  ASSERT_TRUE(WriteProfileInt("Ed", "Box", 3));

  // Let no file grow past a few bytes: neither settings file can be rewritten.
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 8;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool int_saved = WriteRegInt("lfps", 40);
  const bool text_saved = WriteRegString("XR", "new.VQ");
  const bool profile_saved = WriteProfileInt("Ed", "Box", 5);
  const bool skipped = WriteRegInt("se", 1234) && WriteRegCString("Fog", "");
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(int_saved);
  EXPECT_FALSE(text_saved);
  EXPECT_FALSE(profile_saved);
  EXPECT_TRUE(skipped);  // nothing to write is no failure
  // Reads in this process give what the files hold.
  EXPECT_EQ(ReadRegInt("lfps", 0), 25);
  EXPECT_EQ(ReadRegString("XR", "none"), "none");
  EXPECT_EQ(GetProfileInt("Ed", "Box", 7), 3);

  // The next good write saves only itself.
  ASSERT_TRUE(WriteRegInt("se", 60));
  std::ifstream in(ProductKeyFile());
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("lfps=25"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("se=60"), std::string::npos) << text.str();
  EXPECT_EQ(text.str().find("XR"), std::string::npos) << text.str();
}

}  // namespace
