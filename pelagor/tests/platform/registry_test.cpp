/*
 * Checks registry-style settings kept in two text files, the product key file and the profile
 * file. The fixture gives each test its own TempEnv and sets the registry key before the body
 * runs. Tests write values, read them back or damage the files on disk, and some catch the message
 * boxes to see what the user is told. Bad or absent data reads as the caller's default, and an
 * unreadable file is moved aside or left alone, not overwritten.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "platform/messages.h"
#include "platform/registry.h"
#include "tests/platform/temp_env.h"

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { SetRegistryKey("Quenmark"); }
  TempEnv env;
};

std::string Head(const std::string& path, std::size_t n) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(n, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(n));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// The text as UTF-16, little-endian with its mark or big-endian with its mark.
std::string Utf16(const std::string& ascii, bool little) {
  std::string bytes = little ? "\xff\xfe" : "\xfe\xff";
  // Each ASCII character becomes two bytes, so L is 4C 00 little-endian and 00 4C big-endian.
  for (char c : ascii) bytes += little ? std::string(1, c) + '\0' : std::string(1, '\0') + c;
  return bytes;
}

// Records the boxes shown while it lives.
struct BoxRecorder {
  BoxRecorder() {
    // The hook captures this, so the destructor must remove it before the object is gone.
    SetMessageBoxHook([this](std::string_view, std::string_view text) {
      texts.emplace_back(text);
      return kMessageOk;
    });
  }
  ~BoxRecorder() { SetMessageBoxHook({}); }
  std::vector<std::string> texts;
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
  // 1234 marks an absent number, so this write stores nothing and the later read gives its default
  // of 50.
  WriteRegInt("se", 1234);
  WriteRegInt("laa", -7);
  WriteRegString("Path", "c:\\Program Files\\Pelagor");
  WriteRegString("XR", "tank, blue.VQ");  // a comma must not turn the text into a list
  // An empty text is not stored either, so the read below falls back to its default.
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
  // A number must parse whole and fit 32 bits: fast, 99999999999, an empty value and 12abc each
  // give the default.
  EXPECT_EQ(ReadRegInt("lfps", 40), 40);
  EXPECT_EQ(ReadRegInt("se", 50), 50);
  EXPECT_EQ(ReadRegInt("shaq", 1), 1);
  EXPECT_EQ(ReadRegInt("limit_fps", 0), 0);
  EXPECT_EQ(ReadRegInt("big", 0), -1);  // a DWORD of all ones
  // Long text is cut when read: 400 characters in the file, 254 returned.
  EXPECT_EQ(ReadRegString("XR", "").size(), 254u);
  EXPECT_EQ(ReadRegString("odd", ""), "a, b");
}

TEST_F(RegistryTest, MigrationCopiesOnceAndSkipsAbsentNumbers) {
  WriteProfileInt("VQ2", "lfps", 30);
  WriteProfileInt("VQ2", "se", 1234);  // stored 1234 is "not set"
  WriteProfileString("VQ2", "Path", "d:\\Saver");
  WriteProfileString("Fog", "on", "off");
  WriteProfileString("help", "file", "c:\\h.chm");
  // Set beforehand to show that an old 1234 does not overwrite a current value.
  WriteRegInt("se", 70);

  MigrateOldSettings();
  // Init reads 1 once the copy has run; the second call further down then changes nothing, even
  // with new values in the old section.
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
  // By default, crossing the limit would kill the process with SIGXFSZ; with the signal ignored,
  // the write fails with an error instead.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 8;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool int_saved = WriteRegInt("lfps", 40);
  const bool text_saved = WriteRegString("XR", "new.VQ");
  const bool profile_saved = WriteProfileInt("Ed", "Box", 5);
  // Neither call has anything to store, so both report success even under the limit.
  const bool skipped = WriteRegInt("se", 1234) && WriteRegCString("Fog", "");
  // Limit and signal handling go back before the checks, whose output may itself go to a file.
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
  // Values refused earlier must not ride along with a later save: lfps stays 25, not 40, and XR is
  // absent.
  EXPECT_NE(text.str().find("lfps=25"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("se=60"), std::string::npos) << text.str();
  EXPECT_EQ(text.str().find("XR"), std::string::npos) << text.str();
}

TEST_F(RegistryTest, AFileThatCannotBeReadIsKeptAsideNamedOnceAndNeverOverwritten) {
  constexpr std::uintmax_t kCap = 16u << 20;
  // One way to spoil a file: what labels the trace, reason is the text expected in the box, and
  // make writes the damaged file at the given path.
  struct Damage {
    const char* what;
    const char* reason;
    std::function<void(const std::string& path)> make;
  };
  const std::string good = "[General]\nlfps=25\n[Ed]\nGridSize=250\n";
  const Damage cases[] = {
      {"over the cap", "it is larger than 16 MiB",
       [&](const std::string& path) {
         // WriteFile is given a path relative to the environment root, so the root and its slash
         // are cut off.
         env.WriteFile(path.substr(env.root().size() + 1), good);
         std::filesystem::resize_file(path, kCap + 1);  // sparse: no disk space taken
       }},
      {"malformed", "it is not a well-formed settings file",
       [&](const std::string& path) {
         env.WriteFile(path.substr(env.root().size() + 1), good + "[broken\n\x01=\n");
       }},
      {"UTF-16 with its mark", "it is UTF-16 or UTF-32 text, not UTF-8",
       [&](const std::string& path) { env.WriteFile(path.substr(env.root().size() + 1), Utf16(good, true)); }},
      {"UTF-16 big-endian", "it is UTF-16 or UTF-32 text, not UTF-8",
       [&](const std::string& path) { env.WriteFile(path.substr(env.root().size() + 1), Utf16(good, false)); }},
      {"UTF-32 big-endian", "it is UTF-16 or UTF-32 text, not UTF-8",
       [&](const std::string& path) {
         // The lengths are given because a plain literal would end at its first NUL.
         std::string bytes("\0\0\xfe\xff", 4);
         for (char c : good) bytes += std::string("\0\0\0", 3) + c;
         env.WriteFile(path.substr(env.root().size() + 1), bytes);
       }},
      {"UTF-16 without a mark", "it holds NUL bytes",
       [&](const std::string& path) {
         // Dropping the two mark bytes leaves ASCII with a NUL after each character, so the reason
         // expected is the NUL bytes, not the encoding.
         env.WriteFile(path.substr(env.root().size() + 1), Utf16(good, true).substr(2));
       }},
      {"a NUL byte in a value", "it holds NUL bytes",
       [&](const std::string& path) {
         env.WriteFile(path.substr(env.root().size() + 1), good + std::string("Fog=o\0n\n", 8));
       }},
      {"a legacy code page", "it is not UTF-8 text",
       [&](const std::string& path) { env.WriteFile(path.substr(env.root().size() + 1), good + "helpfile=Gr\xf6\xdf" "e\n"); }},
      {"a sequence cut off at the end", "it is not UTF-8 text",
       [&](const std::string& path) { env.WriteFile(path.substr(env.root().size() + 1), good + "helpfile=\xc3"); }},
  };
  // Lets the same damage run over both settings files; path is a function, so the location is
  // looked up when the case runs.
  struct File {
    const char* name;
    std::function<std::string()> path;
    std::function<int()> read;
    std::function<bool(int)> write;
  };
  const File files[] = {
      {"product key", ProductKeyFile, [] { return ReadRegInt("lfps", 40); },
       [](int v) { return WriteRegInt("lfps", v); }},
      {"profile", ProfileFile, [] { return GetProfileInt("Ed", "GridSize", 40); },
       [](int v) { return WriteProfileInt("Ed", "GridSize", v); }},
  };
  for (const Damage& c : cases)
    for (const File& f : files) {
      SCOPED_TRACE(std::string(c.what) + ", " + f.name);
      const std::string path = f.path();
      c.make(path);
      // Taken before the first read, which moves the file. The first 4096 bytes and the size are
      // compared, which spares reading 16 MiB.
      const std::string before = Head(path, 4096);
      const auto size = std::filesystem::file_size(path);
      BoxRecorder boxes;
      EXPECT_EQ(f.read(), 40);  // the default
      ASSERT_EQ(boxes.texts.size(), 1u);
      EXPECT_NE(boxes.texts[0].find(path + " cannot be read: " + c.reason), std::string::npos) << boxes.texts[0];
      EXPECT_NE(boxes.texts[0].find(path + ".unreadable"), std::string::npos) << boxes.texts[0];
      // The damaged file has been moved away by now, so this write starts a new one, which stays
      // under 100 bytes even after the 16 MiB case.
      EXPECT_TRUE(f.write(30));
      EXPECT_EQ(f.read(), 30);
      EXPECT_EQ(boxes.texts.size(), 1u);  // told once
      EXPECT_EQ(Head(path + ".unreadable", 4096), before);
      EXPECT_EQ(std::filesystem::file_size(path + ".unreadable"), size);
      EXPECT_LT(std::filesystem::file_size(path), 100u);
      // Frees both names, so the next case finds .unreadable unused and no settings file.
      std::filesystem::remove(path + ".unreadable");
      std::filesystem::remove(path);
    }
}

TEST_F(RegistryTest, UTF8TextWithOrWithoutItsMarkIsRead) {
  for (const std::string mark : {"", "\xef\xbb\xbf"}) {
    SCOPED_TRACE(mark.empty() ? "no mark" : "UTF-8 mark");
    // The literal is split before the e, which would otherwise be read as part of the hex escape.
    env.WriteFile("config/Quenmark/Pelagor.ini", mark + "[General]\nlfps=25\nhelpfile=Gr\xc3\xb6\xc3\x9f" "e\n");
    BoxRecorder boxes;
    EXPECT_EQ(ReadRegInt("lfps", 40), 25);
    EXPECT_EQ(ReadRegString("helpfile", ""), "Gr\xc3\xb6\xc3\x9f" "e");
    EXPECT_TRUE(boxes.texts.empty());
  }
}

TEST_F(RegistryTest, AnUnreadableFileThatCannotBeMovedAsideIsLeftAsItIs) {
  const std::string bad = "[General]\nlfps=25\n[broken\n";
  env.WriteFile("config/Quenmark/Pelagor.ini", bad);
  env.WriteFile("config/Quenmark/Pelagor.ini.unreadable", "an earlier one");
  // Together with .unreadable itself, -2 to -20 make 20 names taken, which leaves none to move the
  // bad file to.
  for (int k = 2; k <= 20; ++k) env.WriteFile("config/Quenmark/Pelagor.ini.unreadable-" + std::to_string(k), "x");
  BoxRecorder boxes;
  EXPECT_EQ(ReadRegInt("lfps", 40), 40);
  // Saving would replace the text that could not be kept aside, so the write is refused and
  // returns false.
  EXPECT_FALSE(WriteRegInt("lfps", 30));
  EXPECT_EQ(ReadRegString("Path", "c:\\"), "c:\\");
  // Three calls met the bad file, yet it is reported once.
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].find("It is left as it is"), std::string::npos) << boxes.texts[0];
  EXPECT_EQ(Head(ProductKeyFile(), 4096), bad);
  EXPECT_EQ(Head(ProductKeyFile() + ".unreadable", 4096), "an earlier one");
  EXPECT_TRUE(WriteProfileInt("Ed", "Box", 3));  // the other file is not touched by it
}

}  // namespace
