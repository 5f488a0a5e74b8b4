/*
 * Checks the settings window's helper functions directly, with no window open: conversions between
 * stored numbers and movie texts, movie variables, the list of preview movies and the filter for
 * addresses. Most tests run a table of inputs and expected results, and conversions that have an
 * inverse are checked in both directions. Only the movie list needs files, which it makes in a
 * private folder.
 */
#include "saver/settings/settings_values.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "saver/settings/movie_variables.h"
#include "saver/settings/settings_addresses.h"
#include "tests/platform/temp_env.h"

TEST(SettingsValues, SceneChangeIntervalBothWays) {
  const struct {
    int se;
    const char* text;
  } cases[] = {{50, "5"}, {55, "5.5"}, {25, "2.5"}, {0, "0"}, {1, "0.1"}, {123, "12.3"}};
  for (const auto& c : cases) {
    // The stored number counts tenths: 55 gives "5.5", while 50 gives "5" with no ".0".
    EXPECT_EQ(TShiftText(c.se), c.text) << c.se;
    EXPECT_EQ(SeFromTShift(c.text), c.se) << c.text;
  }
  // The integer part of the value x 10; what is no number reads as 0.
  EXPECT_EQ(SeFromTShift("2.59"), 25);
  // A leading blank is skipped, so 3 x 10 gives 30.
  EXPECT_EQ(SeFromTShift(" 3"), 30);
  EXPECT_EQ(SeFromTShift(""), 0);
  EXPECT_EQ(SeFromTShift("soon"), 0);
  // A number, but far beyond the range of an int; it reads as 0 too.
  EXPECT_EQ(SeFromTShift("1e300"), 0);
}

TEST(SettingsValues, MusicModeAndFlags) {
  const struct {
    int mode;
    const char* selected;
    const char* on;
  } cases[] = {{0, "0", "1"}, {1, "0", "0"}, {2, "1", "0"}};
  for (const auto& c : cases) {
    const MusicFlags flags = MusicFlagsOfMode(c.mode);
    EXPECT_EQ(flags.selected, c.selected);
    EXPECT_EQ(flags.on, c.on);
    // Each mode must survive the way to flags and back.
    EXPECT_EQ(MusicModeOfFlags(flags), c.mode);
  }
  EXPECT_EQ(MusicModeOfFlags({"1", "1"}), 2);  // selected music wins
  // Empty flags count as not set, which is mode 1, the same as "0" and "0".
  EXPECT_EQ(MusicModeOfFlags({"", ""}), 1);
}

TEST(SettingsValues, DisplayTextsAndFormatBits) {
  // The endings differ between the two functions, Depth here and Deph below, and the comparison is
  // exact.
  EXPECT_EQ(MovieDisplayText(1280, 1024, 32), " 1280 x 1024 Pixels  32-bits Color Depth");
  EXPECT_EQ(SetupDisplayText(800, 600, 16, false), " 800 x 600 Pixels  16-bit Color Deph");
  EXPECT_EQ(SetupDisplayText(800, 600, 16, true), " 800 x 600 Pixels  16-bits Color Deph");
  // 20 to 22 give 32 bits and 23 to 25 give 16. The neighbours 19 and 26 give 8, the value passed
  // as second argument.
  const int cases[][2] = {{20, 32}, {21, 32}, {22, 32}, {23, 16},
                          {24, 16}, {25, 16}, {19, 8},  {26, 8}};
  for (const auto& c : cases) EXPECT_EQ(BitsOfFormat(c[0], 8), c[1]) << c[0];
}

TEST(SettingsValues, MovieVariablesShareTheRootPath) {
  CMovieVariables vars;
  // Set with the prefix and read without it, then the reverse: both spellings name one variable.
  vars.Set("_root.bgn0", "reef.bin");
  EXPECT_EQ(vars.Get("bgn0"), "reef.bin");
  vars.Set("sel", "3");
  EXPECT_EQ(vars.Get("_root.sel"), "3");
  vars.Set("options.display", "a");
  EXPECT_EQ(vars.Get("display"), "");  // another path is another variable
  EXPECT_FALSE(vars.Has("never"));
}

TEST(SettingsValues, PreviewMoviesOfTheDataFolder) {
  TempEnv env;
  const std::string folder = env.Path("data/");
  std::filesystem::create_directories(folder);
  // An empty folder gives an empty list.
  EXPECT_TRUE(ListPreviewMovies(folder, "").empty());
  for (const char* name : {"reef.bin", "Lagoon.BIN", "lagoon.vq", "a.bin", ".bin", "open.bin.txt",
                           "deep.bin", "deep.VQ"})
    env.WriteFile(std::string("data/") + name, "x");
  env.WriteFile("data/" + std::string(76, 'n') + ".bin", "x");  // 80 characters: skipped
  env.WriteFile("data/" + std::string(75, 'm') + ".bin", "x");  // 79 characters: listed
  // A folder whose name ends in .bin must not be listed.
  std::filesystem::create_directories(folder + "folder.bin");

  // Only the base name decides which movie is current: folder, extension and case differ here, yet
  // deep.bin matches.
  const auto files = ListPreviewMovies(folder, "c:\\pelagor\\data\\DEEP.vq");
  // Collected in the order returned, since the order is checked too: capital L sorts before small
  // a.
  std::vector<std::string> names;
  for (const auto& f : files) names.push_back(f.name);
  // 5 to 79 characters: ".bin" and the 80-character name are left out.
  EXPECT_EQ(names, (std::vector<std::string>{"Lagoon.BIN", "a.bin", "deep.bin",
                                             std::string(75, 'm') + ".bin", "reef.bin"}));
  EXPECT_TRUE(files[0].has_data_file);  // lagoon.vq, whatever its case
  EXPECT_FALSE(files[0].current);
  EXPECT_TRUE(files[2].has_data_file);
  EXPECT_TRUE(files[2].current);
  EXPECT_FALSE(files[4].has_data_file);
  EXPECT_FALSE(files[4].current);
}

TEST(SettingsAddresses, OnlyWebPagesMailAndTheHelpFileOpen) {
  const struct {
    const char* address;
    const char* url;  // nullptr: refused
  } web[] = {{"http://example.org/fish", "http://example.org/fish"},
             {"www.example.org", "http://www.example.org"},
             {" https://example.org ", "https://example.org"},
             {"file:///usr/bin/xterm", nullptr},
             {"javascript:alert(1)", nullptr},
             {"smb://host/share", nullptr},
             {"", nullptr}};
  for (const auto& c : web) {
    const auto url = WebAddressUrl(c.address);
    if (c.url == nullptr) {
      EXPECT_FALSE(url) << c.address;
    } else {
      // Stops the test here, because the next line dereferences the result.
      ASSERT_TRUE(url) << c.address;
      EXPECT_EQ(url->toString().toStdString(), c.url);
    }
  }
  EXPECT_EQ(MailAddressUrl("fish@example.org")->toString().toStdString(),
            "mailto:fish@example.org");
  // Anything after a question mark makes the address refused, not shortened.
  EXPECT_FALSE(MailAddressUrl("fish@example.org?attach=/etc/passwd"));
  EXPECT_FALSE(MailAddressUrl("nobody"));
  // Unlike a web address, a plain path is accepted here and becomes a local file URL.
  EXPECT_TRUE(HelpFileUrl("/opt/pelagor/help/Help.html")->isLocalFile());
  EXPECT_EQ(HelpFileUrl("https://example.org/help")->scheme().toStdString(), "https");
  EXPECT_FALSE(HelpFileUrl(""));
}
