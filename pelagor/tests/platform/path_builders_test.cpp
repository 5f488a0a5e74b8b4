/*
 * Checks the string work on paths and the builders that place a file name in a configured folder.
 * Splitting accepts backslash, slash and drive colon as separators. The builders drop the folder
 * of the path they are given, keep its file name, and return an empty string when the result would
 * be too long.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/native_path.h"
#include "platform/path_builders.h"
#include "tests/platform/temp_env.h"

namespace {

TEST(PathPieces, SplitWindowsAndLinuxPaths) {
  struct Case {
    const char* path;
    const char* name;
    const char* folder;
    const char* base;
  } cases[] = {
      {"c:\\a\\b\\fish.x", "fish.x", "c:\\a\\b\\", "fish"},
      {"/home/u/tank.blue.VQ", "tank.blue.VQ", "/home/u/", "tank.blue"},
      {"mixed/dir\\rock", "rock", "mixed/dir\\", "rock"},
      {"c:file.bmp", "file.bmp", "c:", "file"},
      {"plain", "plain", "", "plain"},
      {"dir.with.dots/name", "name", "dir.with.dots/", "name"},
  };
  // Folder and name joined give back the path. A dot starts an extension only after the last
  // separator, so dir.with.dots/name has the base name.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileNameOf(c.path), c.name);
    EXPECT_EQ(FolderOf(c.path), c.folder);
    EXPECT_EQ(BaseNameOf(c.path), c.base);
  }
}

TEST(PathPieces, ChangeExtensionReplacesOnlyTheLastOne) {
  EXPECT_EQ(ChangeExtension("c:\\x\\tank.blue.VQ", ".bin"), "c:\\x\\tank.blue.bin");
  EXPECT_EQ(ChangeExtension("dir.d/noext", ".scr"), "dir.d/noext.scr");
  std::string path = "/a/b.c";
  // Returns its own argument, so the call can be chained.
  EXPECT_EQ(&ChangeExtensionInPlace(path, ".dds"), &path);
  EXPECT_EQ(path, "/a/b.dds");
}

TEST(PathPieces, NumbersColoursAndCommandLines) {
  EXPECT_EQ(FloatToText(2.5, true), "2.5000");
  EXPECT_EQ(FloatToText(2.5, false), "2");  // round half to even, as printf does
  EXPECT_EQ(FloatToText(-0.25, true), "-0.2500");
  // Bytes 22 and 44 trade places; 11 and 33 stay.
  EXPECT_EQ(SwapRedBlue(0x11223344u), 0x11443322u);
  EXPECT_EQ(GetProgramPathFromCommandLine("\"c:\\my dir\\vstl.exe\" /s"), "c:\\my dir\\vstl.exe");
  EXPECT_EQ(GetProgramPathFromCommandLine("c:\\vstl.exe /s"), "c:\\vstl.exe");
  EXPECT_EQ(GetProgramPathFromCommandLine("\"unclosed"), "unclosed");
  EXPECT_EQ(JoinStrings("ab", "cd"), "abcd");
}

TEST(PathBuilders, PutTheFileNameIntoTheFolderAndRefuseOverlongResults) {
  TempEnv env;
  SetDataFolder("/srv/pelagor/data");
  SetTempFolder("/srv/pelagor/temp/");
  // The folder was set without its last slash, which is added.
  EXPECT_EQ(DataFolder(), "/srv/pelagor/data/");
  EXPECT_EQ(MakeDataPath("c:\\elsewhere\\Reef.VQ"), "/srv/pelagor/data/Reef.VQ");
  EXPECT_EQ(MakeTempPath("/x/y/thumb1.jpg"), "/srv/pelagor/temp/thumb1.jpg");
  EXPECT_EQ(MakeWindowsPath("/opt/saver/Pelagor 2.scr"),
            env.Path("data/pelagor/windows/Pelagor 2.scr"));
  EXPECT_EQ(FolderOf(RunningProgramPath()), ProgramFolder());

  // The folder takes 18 characters: 18 + 240 = 258 is refused, while 18 + 236 = 254 passes.
  const std::string long_name(240, 'n');
  EXPECT_EQ(MakeDataPath(long_name), "");  // 258 characters: refused, not cut
  EXPECT_EQ(MakeDataPath(std::string(236, 'n')).size(), 254u);
  EXPECT_EQ(JoinStrings(std::string(200, 'a'), std::string(100, 'b')), "");
}

}  // namespace
