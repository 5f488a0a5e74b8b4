// Filling the translated texts from a language file.
#include <gtest/gtest.h>

#include <vector>

#include "kelvbook/settings/language_file.h"

using namespace kelvbook;

namespace {
// Checks how the text of a language file lands in the numbered slots of a ui_text_table, and what
// reaches a language_sink on the way. The recorder turns sink calls into strings, "[name" for a
// section start, "section.key=value" for a key and "name]" for a section end, so one vector
// comparison covers both content and order. The cases feed lines to apply_language_text, or a path
// to load_language_file, and then look at slots and events. In the expected events only keys that
// filled no slot appear.
struct recorder : language_sink {
  std::vector<std::string> events;
  void section_started(const std::string& s) override { events.push_back("[" + s); }
  void key(const std::string& s, const std::string& k, const std::string& v) override {
    events.push_back(s + "." + k + "=" + v);
  }
  void section_ended(const std::string& s) override { events.push_back(s + "]"); }
};
}  // namespace

// Slot 40 is built from w15.1 and w153.2, while w15.2 is no part of it and goes to the sink
// instead. label11 and label12 likewise share slot 20. The second bottombar comes after the
// closing lang line, so "idle" stays in slot 47 and no further section events are recorded.
TEST(LanguageFile, SlotsAndMultiPartTexts) {
  ui_text_table t;
  recorder r;
  apply_language_text(
      "<lang>\n<language>English</language>\n"
      "\t<warnings>\n\t\t<w1.1>Changes</w1.1>\n\t\t<w1.2>will be</w1.2>\n\t\t<w1.3>lost.</w1.3>\n"
      "\t\t<w15.1>File</w15.1>\n\t\t<w15.2>wrong key</w15.2>\n\t\t<w153.2>missing.</w153.2>\n"
      "\t\t<w10>kept</w10>\n\t</warnings>\n"
      "<bottombar>\n<donate>idle</donate>\n<listopen>opened</listopen>\n</bottombar>\n"
      "<conversion>\n<label11>in</label11>\n<label12>out</label12>\n<label6>series</label6>\n"
      "<button>Browse</button>\n</conversion>\n"
      "<list>\n<col1>#</col1>\n<col15>Modified</col15>\n<down>v</down>\n</list>\n"
      "</lang>\n<bottombar>\n<donate>after end</donate>\n</bottombar>\n",
      t, r);
  EXPECT_EQ(t[26], "Changes\nwill be\nlost.");
  EXPECT_EQ(t[40], "File\nmissing.");
  EXPECT_EQ(t[35], "kept");
  EXPECT_EQ(t[47], "idle");
  EXPECT_EQ(t[45], "opened");
  EXPECT_EQ(t[20], "in\nout");
  EXPECT_EQ(t[25], "series");
  EXPECT_EQ(t[1], "#");
  EXPECT_EQ(t[15], "Modified");
  EXPECT_EQ(t[17], "v");
  EXPECT_EQ(t[0], "");
  EXPECT_EQ(t[78], "");
  EXPECT_EQ(r.events,
            (std::vector<std::string>{"[warnings", "warnings.w15.2=wrong key", "warnings]", "[bottombar", "bottombar]",
                                      "[conversion", "conversion.button=Browse", "conversion]", "[list", "list]"}));
}

// The line break belongs to the end of a part that has a successor, not to the start of the next
// one. After the first call the slot holds "A\nB\nC"; the second call adds "D\n" and then "E", so
// D sticks directly to C.
TEST(LanguageFile, MissingFirstPartAppendsToThePreviousText) {
  ui_text_table t;
  recorder r;
  apply_language_text("<warnings>\n<w1.1>A</w1.1>\n<w1.2>B</w1.2>\n<w1.3>C</w1.3>\n</warnings>\n", t, r);
  apply_language_text("<warnings>\n<w1.2>D</w1.2>\n<w1.3>E</w1.3>\n</warnings>\n", t, r);
  EXPECT_EQ(t[26], "A\nB\nCD\nE");
}

TEST(LanguageFile, DescriptionCounterRestartsPerOptionsSectionAndStopsAt77) {
  ui_text_table t;
  recorder r;
  std::string text = "<options>\n";
  // The n-th description, counted from 0, goes to slot 63 + n: d0 to 63, d1 to 64, d14 to 77, and
  // d15 would need 78. The second options section starts again at 63, replacing d0 but leaving d1.
  for (int i = 0; i < 16; ++i) text += "<tab3.desc>d" + std::to_string(i) + "</tab3.desc>\n";
  text += "<tab1.col1>Nick</tab1.col1>\n</options>\n<options>\n<tab3.desc>again</tab3.desc>\n</options>\n";
  apply_language_text(text, t, r);
  EXPECT_EQ(t[63], "again");
  EXPECT_EQ(t[64], "d1");
  EXPECT_EQ(t[77], "d14");  // the sixteenth line has no slot
  EXPECT_EQ(t[55], "Nick");
}

// The section name is part of what the sink gets, which keeps the two "add" keys apart. addfiles
// is never closed, so its start is recorded but no end is made up when the text runs out.
TEST(LanguageFile, SameKeyInAnotherSectionAndUnclosedSections) {
  ui_text_table t;
  recorder r;
  apply_language_text(
      "<speedbar>\n<add>Add</add>\n</speedbar>\n<addfiles>\n<size>Size</size>\n"
      "<add>Add file</add>\n",
      t, r);
  EXPECT_EQ(t[19], "Size");
  EXPECT_EQ(r.events, (std::vector<std::string>{"[speedbar", "speedbar.add=Add", "speedbar]", "[addfiles",
                                                "addfiles.add=Add file"}));
  ui_text_table u;
  apply_language_text("</lang>\n", u, r);
  for (int i = 1; i <= 77; ++i) EXPECT_EQ(u[i], "");
}

TEST(LanguageFile, AFileThatCannotBeReadChangesNothing) {
  ui_text_table t;
  t.at(5) = "kept";
  recorder r;
  std::string error;
  EXPECT_FALSE(load_language_file("/nonexistent/lang.xml", t, r, error));
  EXPECT_EQ(t[5], "kept");
  EXPECT_TRUE(r.events.empty());
}

TEST(LanguageFile, RandomBytesNeverWriteOutsideTheTable) {
  // pieces of real lines shuffled with noise: whatever comes, the reader stays in bounds
  const std::string pieces[] = {"<options>\n",
                                "<tab3.desc>d</tab3.desc>\n",
                                "</options>\n",
                                "<warnings>\n",
                                "<w1.2>x</w1.2>\n",
                                "<list>\n",
                                "<col9>c</col9>\n",
                                "\r\n",
                                "<",
                                ">",
                                "</",
                                "\xff\x00",
                                "</lang>",
                                "<dialogs>\n",
                                "</dialogs>\n"};
  // A fixed seed makes each run shuffle the same way, so a failure can be repeated. Unsigned
  // arithmetic wraps by definition, and the shift and mask give 0 to 32767.
  unsigned seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
  };
  for (int round = 0; round < 300; ++round) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += pieces[next() % std::size(pieces)];
    ui_text_table t;
    language_sink sink;
    apply_language_text(text, t, sink);
    // Slots 1 to 77 take texts; 0 and 78 are the neighbours that a miscounted index would hit
    // first.
    EXPECT_EQ(t[0], "");
    EXPECT_EQ(t[78], "");
  }
}
