/*
 * Checks how message text is formatted and handed to the message box. The fixture's hook stores
 * each box in boxes and answers OK, so nothing waits for a user. MessageF formats and shows;
 * FormatMessageOnly gives the same text with no box. A last test sets a comma locale for the whole
 * process and expects formatted numbers to keep their dot.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/messages.h"

namespace {

struct Box {
  std::string title, text;
};

class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The views are copied into strings because their text need not outlive the call.
    SetMessageBoxHook([this](std::string_view title, std::string_view text) {
      boxes.push_back({std::string(title), std::string(text)});
      return kMessageOk;
    });
  }
  void TearDown() override { SetMessageBoxHook({}); }
  std::vector<Box> boxes;
};

TEST_F(MessagesTest, MessageShowsFormattedTextWithCrLfInABoxTitledMessage) {
  EXPECT_EQ(MessageF("Cant find:%s", "/tmp/a.VQ"), kMessageOk);
  EXPECT_EQ(MessageF("err 564 %d", 0), kMessageOk);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].title, "Message");
  EXPECT_EQ(boxes[0].text, "Cant find:/tmp/a.VQ\r\n");
  EXPECT_EQ(boxes[1].text, "err 564 0\r\n");
}

TEST_F(MessagesTest, LongTextsAreCutToTheBufferAndSilentFormattingMatches) {
  const std::string huge(5000, 'q');
  MessageF("%s", huge.c_str());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.size(), 1023u);  // 1021 characters, CR LF, then the terminator
  EXPECT_EQ(boxes[0].text.substr(1021), "\r\n");
  EXPECT_EQ(FormatMessageOnly("%s", huge.c_str()), boxes[0].text);
  EXPECT_EQ(FormatMessageOnly("FPS: %.1f", 130.0), "FPS: 130.0\r\n");
  // Still one box: the two FormatMessageOnly calls above added none.
  EXPECT_EQ(boxes.size(), 1u);
}

}  // namespace

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "platform/path_builders.h"
#include "tests/platform/temp_env.h"

namespace {

// Builds a German locale (decimal comma) in a private folder; empty when the
// machine has no locale sources.
std::string MakeCommaLocale(const TempEnv& env) {
  const std::string dir = env.Path("locales");
  const std::string cmd = "mkdir -p '" + dir + "' && localedef -i de_DE -f UTF-8 '" + dir +
                          "/de_DE.UTF-8' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return {};
  // setlocale looks in LOCPATH, so the locale built here is found without being installed.
  setenv("LOCPATH", dir.c_str(), 1);
  return "de_DE.UTF-8";
}

TEST(CLocaleNumbers, NumbersUseADotUnderACommaLocale) {
  TempEnv env;
  const std::string name = MakeCommaLocale(env);
  if (name.empty() || !std::setlocale(LC_ALL, name.c_str())) GTEST_SKIP() << "no comma locale";
  char plain[32];
  std::snprintf(plain, sizeof plain, "%.1f", 1.5);
  const std::string formatted = FormatMessageOnly("FPS: %.1f     Mem Free: %.2f Mb", 1.5, 2.25);
  const std::string text = FloatToText(2.5, true);
  // Results are taken above and checked below, so a failing check cannot leave the comma locale on
  // for later tests.
  std::setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
  ASSERT_STREQ(plain, "1,5");  // the locale really is active
  EXPECT_EQ(formatted, "FPS: 1.5     Mem Free: 2.25 Mb\r\n");
  EXPECT_EQ(text, "2.5000");
}

}  // namespace
