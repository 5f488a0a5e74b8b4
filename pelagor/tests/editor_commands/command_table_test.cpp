// Menu 128, the accelerators and the dispatch table, without windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "editor/command_table.h"

namespace {

using namespace editor_cmd;

std::string LabelOf(unsigned id) {
  for (const MenuEntry& e : MainMenu())
    if (e.kind == MenuEntryKind::kItem && e.id == id) return e.text;
  return "<none>";
}

// The key text of a menu label ("Delete\tCTRL+Del" -> "Ctrl+Delete").
std::string KeyOfLabel(const std::string& label) {
  // A label without a tab names no key and gives an empty string, which the caller takes as
  // nothing to check.
  const auto tab = label.find('\t');
  if (tab == std::string::npos) return "";
  std::string key = label.substr(tab + 1);
  // Replaces the first occurrence only and leaves the key alone when the prefix is absent, so a
  // plain "F3" passes through unchanged.
  auto replace = [&key](const std::string& from, const std::string& to) {
    const auto at = key.find(from);
    if (at != std::string::npos) key.replace(at, from.size(), to);
  };
  replace("CTRL+", "Ctrl+");
  replace("ALT+", "Alt+");
  replace("SHIFT+", "Shift+");
  // The accelerator table spells the key out: "CTRL+Del" has become "Ctrl+Del" by now and ends as
  // "Ctrl+Delete".
  if (key.ends_with("+Del")) key += "ete";
  return key;
}

TEST(MainMenu, PopupsNestAndItemsCarryTheirIds) {
  int depth = 0;
  std::vector<std::string> tops;
  for (const MenuEntry& e : MainMenu()) {
    if (e.kind == MenuEntryKind::kPopup) {
      if (depth == 0) tops.push_back(e.text);
      ++depth;
    }
    if (e.kind == MenuEntryKind::kEndPopup) {
      // Checked before the decrement, because a closing entry ahead of its popup could still leave
      // the final depth at 0.
      ASSERT_GT(depth, 0);
      --depth;
    }
    if (e.kind == MenuEntryKind::kItem) {
      // An item at depth 0 would sit directly on the menu bar, where only popups are expected.
      EXPECT_GT(depth, 0) << e.text;
      EXPECT_NE(e.id, 0u) << e.text;
    }
  }
  EXPECT_EQ(depth, 0);
  EXPECT_EQ(tops,
            (std::vector<std::string>{"&File", "Edit", "Action", "Create", "&Windows", "&Help"}));
}

TEST(MainMenu, MendedLabelsAndIds) {
  const std::map<unsigned, std::string> expected = {
      {kDelete, "Delete\tCTRL+Del"},         {kSaveScene, "&Save Scene\tF3"},
      {kPlayPingPong, "Play PingPong\tO"},   {kPlayLoop, "Play Loop\tI"},
      {kPlayMusic, "Play Music\tM"},         {kStopContinue, "Stop\\Continue\tY"},
      {kAbout, "&About Vistrel..."},         {kExit, "E&xit\tALT+F4"},
      {kLoadSkinnedMesh, "Load Skined Mesh"}};
  for (const auto& [id, label] : expected) EXPECT_EQ(LabelOf(id), label) << id;
  // Play Loop's id is carried by one item only.
  EXPECT_EQ(std::count_if(MainMenu().begin(), MainMenu().end(),
                          [](const MenuEntry& e) { return e.id == kPlayLoop; }),
            1);
}

// The entries are not filtered by kind, so a grayed popup or separator would add its id to the set
// and fail the comparison too.
TEST(MainMenu, GrayedItems) {
  std::set<unsigned> grayed;
  for (const MenuEntry& e : MainMenu())
    if (e.grayed) grayed.insert(e.id);
  EXPECT_EQ(grayed, (std::set<unsigned>{kLoadSkinnedMesh, kLoadSceneAsObject, kImportOldScene,
                                        kPlaneMirror, kWorm}));
}

// Every key a label names runs that item's command; letters are the 3D view's keys, F12 is
// read by the frame timer and Alt+F4 closes the window.
TEST(MainMenu, KeyLabelsAgreeWithTheAccelerators) {
  const std::set<std::string> not_accelerators = {"W", "E", "R", "T",   "U",
                                                  "I", "O", "Y", "F12", "Alt+F4"};
  // Counts the labels really compared, so the test cannot pass just because the label parsing
  // stopped finding keys.
  int checked = 0;
  for (const MenuEntry& e : MainMenu()) {
    if (e.kind != MenuEntryKind::kItem) continue;
    const std::string key = KeyOfLabel(e.text);
    if (key.empty() || not_accelerators.contains(key)) continue;
    const auto a = std::find_if(MainAccelerators().begin(), MainAccelerators().end(),
                                [&key](const Accelerator& x) { return key == x.key; });
    // Fatal, since the next line reads through the iterator.
    ASSERT_NE(a, MainAccelerators().end()) << e.text;
    EXPECT_EQ(a->id, e.id) << e.text;
    ++checked;
  }
  EXPECT_EQ(checked, 7);  // Delete, Clone, Open and Save Scene, Load Object, Record, Music
}

TEST(MainAccelerators, TheTable) {
  std::map<std::string, unsigned> keys;
  for (const Accelerator& a : MainAccelerators()) {
    // A key may appear once, but a command may have several keys: Alt+Backspace and Ctrl+Z both
    // stand for undo. The entry with an empty key counts as a key here, so there can be just one
    // of those.
    EXPECT_TRUE(keys.emplace(a.key, a.id).second) << "twice: " << a.key;
  }
  const std::map<std::string, unsigned> expected = {{"Alt+A", kRecordAnimation},
                                                    {"Ctrl+C", kClone},
                                                    {"Shift+C", kNextCamera},
                                                    {"Alt+G", kToggleGrid},
                                                    {"M", kPlayMusic},
                                                    {"Ctrl+Delete", kDelete},
                                                    {"F1", kHelp},
                                                    {"F2", kOpenScene},
                                                    {"F3", kSaveScene},
                                                    {"F4", kLoadObject},
                                                    {"F11", kFullscreen},
                                                    {"Ctrl+Return", kCtrlEnter},
                                                    {"Alt+Backspace", kUndo},
                                                    {"Ctrl+Z", kUndo},
                                                    {"Alt+Left", kAltLeft},
                                                    {"", kMiddleButton}};
  EXPECT_EQ(keys, expected);
}

// The search folders and the colour picker are reached from the menu (no key); the
// timeline bar's own command has neither, as "Timeline Window" shows that bar.
TEST(MainMenu, CommandsWithoutKey) {
  EXPECT_EQ(LabelOf(kDirectories), "Directories");
  EXPECT_EQ(LabelOf(kColorPicker), "Color Picker Window");
  EXPECT_EQ(LabelOf(kTimelineBar), "<none>");
  for (unsigned id : {kDirectories, kTimelineBar, kColorPicker})
    for (const Accelerator& a : MainAccelerators()) EXPECT_NE(a.id, id);
}

// The order matters beyond looks: kRecordButtonIndex addresses the record button by position, so a
// button put in front of it must move that index as well.
TEST(AnimToolbar, ButtonOrder) {
  std::vector<unsigned> ids;
  for (const ToolbarButton& b : AnimToolbarButtons()) ids.push_back(b.id);
  EXPECT_EQ(ids, (std::vector<unsigned>{kFirstKey, kPrevKey, kPlayOnce, kStopContinue, kNextKey,
                                        kLastKey, kRecordAnimation}));
  EXPECT_EQ(ids[kRecordButtonIndex], kRecordAnimation);
}

TEST(CommandTable, RunsEnabledHandlersOnly) {
  CommandTable table;
  int runs = 0;
  // Captured by reference, so the state function sees each change the loop makes without the
  // command being set again.
  bool enabled = true;
  table.Set(
      1, [&] { ++runs; },
      [&] {
        return CommandState{enabled, runs > 0};
      });
  table.Set(2, [&] { runs += 10; });
  table.Set(3, {});  // no handler

  struct Case {
    unsigned id;
    bool on;
    bool ran;
    int runs_after;
    CommandState state_after;
  };
  // The cases run in order and share the counter. Command 1 brings it to 1, which also checks the
  // command, and it stays checked while disabled. Command 2 has no state function and counts as
  // enabled and unchecked; it adds 10, giving 11. Command 3 has an empty handler and 4 was never
  // set: both are refused and report disabled.
  const Case cases[] = {
      {1, true, true, 1, {true, true}},     {1, false, false, 1, {false, true}},
      {2, false, true, 11, {true, false}},  {3, true, false, 11, {false, false}},
      {4, true, false, 11, {false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    enabled = c.on;
    EXPECT_EQ(table.Run(c.id), c.ran);
    EXPECT_EQ(runs, c.runs_after);
    EXPECT_EQ(table.State(c.id).enabled, c.state_after.enabled);
    EXPECT_EQ(table.State(c.id).checked, c.state_after.checked);
  }
  // Asking for the unknown id 4 has not added it, while 3 is listed although it cannot run.
  EXPECT_EQ(table.Ids(), (std::vector<unsigned>{1, 2, 3}));
}

TEST(CommandTable, AHandlerMayReplaceItself) {
  CommandTable table;
  int second = 0;
  // The outer handler overwrites its own table entry while it is still running. The first run only
  // installs the inner one, so after two runs the count is 1. The inner lambda refers to the
  // test's locals, not to the replaced closure.
  table.Set(7, [&] { table.Set(7, [&] { ++second; }); });
  EXPECT_TRUE(table.Run(7));
  EXPECT_TRUE(table.Run(7));
  EXPECT_EQ(second, 1);
}

}  // namespace
