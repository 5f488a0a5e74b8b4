// The settings owner: what the options file switches on, which progress style it leaves, and
// which changes its followers are told of.
#include "kelvbook/settings/settings_owner.h"

#include <gtest/gtest.h>

#include <functional>

#include "kelvbook/tests/test_support.h"

using namespace kelvbook;
using kelvbook::testing::temp_folder;
using kelvbook::testing::write_bytes;

TEST(SettingsOwner, TheOptionsFileSwitchesOnAndItsLastStyleHolds) {
  struct row {
    const char* bars;  // the file's bars lines
    bool named;        // a style was named
    const char* style;
  };
  const row rows[] = {
      {"", false, "winGreen"},  // as the dialog starts
      {"<bars>winBlue</bars>", true, "winBlue"},
      {"<bars>winBlue</bars><bars>255</bars>", true, "255"},
      {"<bars>255</bars><bars>winGreen</bars>", true, "winGreen"},
      {"<bars>winBlue</bars><bars>no colour</bars>", true, "winBlue"},  // a bad value changes nothing
      {"<bars>no colour</bars>", false, "winGreen"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.bars);
    temp_folder dir;
    std::string text = "<options>\r\n\t<md5>true</md5>\r\n\t<crc32>yes</crc32>\r\n";
    for (std::string rest = r.bars; !rest.empty();) {
      const std::size_t end = rest.find("</bars>") + 7;
      text += "\t" + rest.substr(0, end) + "\r\n";
      rest.erase(0, end);
    }
    write_bytes(dir.file("options.xml"), text + "\t<completeC>32768</completeC>\r\n</options>\r\n");
    settings_owner owner;
    EXPECT_EQ(owner.read_options(dir.file("options.xml")), r.named);
    EXPECT_EQ(owner.progress_style(), r.style);
    EXPECT_TRUE(owner.options().md5);
    EXPECT_FALSE(owner.options().crc32);  // only "true" switches on
    EXPECT_EQ(owner.series_colours(), (std::array<int, 3>{32768, 0, 0}));
    EXPECT_TRUE(owner.take_unreadable_notice().empty());
  }
}

TEST(SettingsOwner, FollowersAreToldOfEveryChangeAndOfNothingElse) {
  // each followed value: a change tells its followers once, the same value again tells nobody,
  // and no other signal goes
  ui_text_table texts;
  texts.at(48) = "Language changed";
  struct row {
    const char* value;
    void (settings_owner::*signal)();
    std::function<void(settings_owner&)> change;
  };
  const row rows[] = {
      {"options", &settings_owner::options_changed, [](settings_owner& o) { o.set_series_colours({1, 2, 3}); }},
      {"users", &settings_owner::users_changed, [](settings_owner& o) { o.set_users({user{"kel", "", "", 1}}); }},
      {"languages", &settings_owner::languages_changed,
       [](settings_owner& o) { o.set_languages({language{"Deutsch", "de.lang", 1}}); }},
      {"recent files", &settings_owner::recent_files_changed,
       [](settings_owner& o) { o.set_recent_files({"/lists/a.ostrig"}); }},
      {"texts", &settings_owner::texts_changed, [&texts](settings_owner& o) { o.set_texts(texts); }},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.value);
    settings_owner owner;
    int told = 0, others = 0;
    for (const row& other : rows)
      QObject::connect(&owner, other.signal, [&, mine = other.signal == r.signal] { ++(mine ? told : others); });
    r.change(owner);
    EXPECT_EQ(told, 1);
    r.change(owner);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(others, 0);
  }

  settings_owner owner;
  owner.set_series_colours({1, 2, 3});
  EXPECT_EQ(owner.options().incomplete_colour, 2);
  EXPECT_EQ(owner.series_colours(), (std::array<int, 3>{1, 2, 3}));

  // the program's folder always ends with '/', and the files are in its src/ folder
  owner.set_program_folder("/opt/kelvara");
  EXPECT_EQ(owner.path("options.xml"), "/opt/kelvara/src/options.xml");
}
