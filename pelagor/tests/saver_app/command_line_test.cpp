/*
 * Checks how program arguments are joined into one command line and how switches, window numbers
 * and file names are read back from it. BuildCommandLine makes the text; a CommandLine built from
 * such text goes to the separate query functions. The tables hold edge cases such as missing
 * values, open quotes and numbers that are too large.
 */
#include <gtest/gtest.h>

#include "saver/app/command_line.h"

namespace {

TEST(CommandLineText, ArgumentsJoinInTheSwitchesForm) {
  EXPECT_EQ(BuildCommandLine({}), "");
  EXPECT_EQ(BuildCommandLine({"/p", "1234"}), "/p 1234");
  EXPECT_EQ(BuildCommandLine({"/S"}), "/S");
  // File names take backslashes, so that "/srv" or "/tmp/c" never read as switches.
  EXPECT_EQ(BuildCommandLine({"/f", "/srv/Saver.scr"}), "/f '\\srv\\Saver.scr'");
  // A name that already has its quotes is not quoted again.
  EXPECT_EQ(BuildCommandLine({"/f", "'quoted'", "/s"}), "/f 'quoted' /s");
  EXPECT_EQ(BuildCommandLine({"/installsat", "/tmp/c/Reef.VQ"}), "/installsat \\tmp\\c\\Reef.VQ");
  EXPECT_EQ(BuildCommandLine({"/t", "/home/x/a.VQ"}), "/t \\home\\x\\a.VQ");
  EXPECT_EQ(BuildCommandLine({"--install"}), "--install");
}

TEST(CommandLineText, TheLowerCasedCopyKeepsPositions) {
  CommandLine line("/F 'My File.SCR' /S");
  // Switches are looked up in the lower-cased copy, while names are cut from the original text;
  // that works because both have the same length and positions.
  EXPECT_EQ(line.lower, "/f 'my file.scr' /s");
  EXPECT_TRUE(line.Has("/s"));
  EXPECT_EQ(FFileName(line), "My File.SCR");  // names keep their letter case
}

// The order of the checks decides, not the order on the line: "/c /s" gives the saver although
// "/c" stands first. An empty line is the saver too, an unknown switch is none.
TEST(CommandLineText, SwitchChoiceFirstMatchWins) {
  struct Case {
    const char* line;
    PlayerSwitch expected;
  } cases[] = {
      {"", PlayerSwitch::kSaver},
      {"/s", PlayerSwitch::kSaver},
      {"/S 1234", PlayerSwitch::kSaver},
      {"/c:4321", PlayerSwitch::kConfigure},
      {"/c /s", PlayerSwitch::kSaver},
      {"/a", PlayerSwitch::kPassword},
      {"/testpreview", PlayerSwitch::kTestPreview},
      {"/p 998", PlayerSwitch::kPreview},
      {"/x garbage !!", PlayerSwitch::kNone},
      {"/f 'x'", PlayerSwitch::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ChoosePlayerSwitch(CommandLine(c.line)), c.expected);
  }
}

// Reading stops at the first character that is no digit, so "42x" is 42. A value beyond 32 bits
// gives 0 instead of wrapping, and a leading zero does not mean octal: "010" is 10.
TEST(CommandLineText, WindowNumbers) {
  struct Case {
    const char* line;
    unsigned long expected;
  } cases[] = {
      {"/s 1234", 1234}, {"/s", 0},        {"", 0},
      {"/p 5678", 5678}, {"/p   42x", 42}, {"/s /p 17", 17},
      {"/p", 0},         {"/p abc", 0},    {"/s 99999999999999999999", 0},
      // Window ids in hex, as X tools pass them.
      {"/s 0xA00008", 0xa00008}, {"/p 0x1e00003", 0x1e00003}, {"/s 0Xff", 0xff},
      {"/s 0x", 0},              {"/s 0xg1", 0},              {"/s 0x100000000", 0},
      {"/s 0xffffffff", 0xffffffff}, {"/s 010", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(WindowNumber(CommandLine(c.line)), c.expected);
  }
}

TEST(CommandLineText, FileNamesOfTheSwitches) {
  EXPECT_EQ(TDataFileName(CommandLine("/t c:\\any\\Reef.VQ")), "c:\\any\\Reef.VQ");
  // "/testpreview" begins with "/t" but must not be taken for that switch.
  EXPECT_FALSE(TDataFileName(CommandLine("/testpreview")).has_value());
  EXPECT_EQ(InstallSatPath(CommandLine("/installsat \"c:\\d\\Blue.VQ\"")), "c:\\d\\Blue.VQ");
  EXPECT_EQ(InstallSatPath(CommandLine("/installsat c:\\d\\Blue.VQ\"")), "c:\\d\\Blue.VQ");
  EXPECT_EQ(InstallSatPath(CommandLine("/installsat")), "");
  // "/f": any length, a missing closing quote runs to the end, a short line gives nothing.
  const std::string long_name(600, 'n');
  EXPECT_EQ(FFileName(CommandLine("/f '" + long_name + "'")), long_name);
  EXPECT_EQ(FFileName(CommandLine("/f 'open-ended")), "open-ended");
  EXPECT_EQ(FFileName(CommandLine("/f '")), "");
  // Without an opening quote there is no name at all, which differs from the empty name after a
  // lone quote.
  EXPECT_FALSE(FFileName(CommandLine("/f")).has_value());
  EXPECT_EQ(FFileName(CommandLine("/f 'a'b'")), "a");
}

}  // namespace
