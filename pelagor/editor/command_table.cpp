// Menu 128, accelerator table 128, toolbar 158 and the command dispatch table.
#include "editor/command_table.h"

#include <algorithm>
#include <array>

namespace {

using namespace editor_cmd;

constexpr MenuEntry Popup(const char* text) { return {MenuEntryKind::kPopup, text, 0, false}; }
// Closes the innermost open popup, so every Popup in the table needs its own End, as the nested
// Bounding Boxes popup has.
constexpr MenuEntry End() { return {MenuEntryKind::kEndPopup, "", 0, false}; }
constexpr MenuEntry Separator() { return {MenuEntryKind::kSeparator, "", 0, false}; }
// The grayed flag belongs to the menu entry alone; the command table knows nothing of it, and a
// grayed item's command can still be run by id.
constexpr MenuEntry Item(const char* text, unsigned id, bool grayed = false) {
  return {MenuEntryKind::kItem, text, id, grayed};
}

// The key labels agree with the keys that run the items: Delete is Ctrl+Delete, Save Scene
// has its F3 key, I plays looped and O ping-pong in the 3D view, and the M item runs the
// music command that the M key runs. Worm makes nothing and stays disabled.
constexpr auto kMainMenu = std::to_array<MenuEntry>({
    Popup("&File"),
    Item("New All", kNewAll),
    Item("Save All", kSaveAll),
    Separator(),
    Item("Open Project", kOpenProject),
    Item("Save Project", kSaveProject),
    Item("Save Project As", kSaveProjectAs),
    Item("Directories", kDirectories),
    Separator(),
    Item("&New Scene\t", kNewScene),
    Item("&Open Scene\tF2", kOpenScene),
    Item("&Save Scene\tF3", kSaveScene),
    Separator(),
    Item("Load Object\tF4", kLoadObject),
    Item("Load Skined Mesh", kLoadSkinnedMesh, true),
    Item("Load Scene As Object", kLoadSceneAsObject, true),
    Item("&Import Scene v0.92", kImportOldScene, true),
    Separator(),
    Item("E&xit\tALT+F4", kExit),
    End(),
    Popup("Edit"),
    Item("Delete\tCTRL+Del", kDelete),
    Item("Clone\tCTRL+C", kClone),
    Separator(),
    Item("Edit Materials\tF12", kMaterialEditor),
    Item("Setup Grid", kSetupGrid),
    End(),
    Popup("Action"),
    Item("Record Animation\tALT+A", kRecordAnimation),
    Separator(),
    Item("First Key\tW", kFirstKey),
    Item("Prev. Key\tE", kPrevKey),
    Item("Next Key\tR", kNextKey),
    Item("Last Key\tT", kLastKey),
    Separator(),
    Item("Play Once\tU", kPlayOnce),
    Item("Play PingPong\tO", kPlayPingPong),
    Item("Play Loop\tI", kPlayLoop),
    Item("Play Music\tM", kPlayMusic),
    Item("Stop\\Continue\tY", kStopContinue),
    Separator(),
    Item("Setup", kAnimSetup),
    End(),
    Popup("Create"),
    Item("New Camera", kNewCamera),
    Separator(),
    Item("Directional Light", kDirectionalLight),
    Item("Point Light", kPointLight),
    Item("Spot Light", kSpotLight),
    Separator(),
    Item("Particle System", kParticleSystem),
    Item("3D Text", kText3D),
    Item("Lens Flare", kLensFlare),
    Item("Aquarium", kAquarium),
    Item("Plane Mirror", kPlaneMirror, true),
    Item("Worm", kWorm, true),
    Item("Kupus", kKupus),
    Item("Plant", kPlant),
    Item("Clam", kClam),
    End(),
    Popup("&Windows"),
    Popup("Bounding Boxes"),
    Item("Light", kLightBoxes),
    Item("Camera", kCameraBoxes),
    Item("Objects", kObjectBoxes),
    End(),
    Separator(),
    Item("Properties Window", kPropertiesWindow),
    Item("Timeline Window", kTimelineWindow),
    Item("Scene Tree", kSceneTree),
    Item("Material Editor\tF12", kMaterialEditor),
    Item("Color Picker Window", kColorPicker),
    Separator(),
    Item("Anim. ToolBar", kAnimToolbar),
    Item("Transformations ToolBar", kTransformToolbar),
    End(),
    Popup("&Help"),
    Item("&About Vistrel...", kAbout),
    End(),
});

// Only these keys are accelerators. Other key labels in the menu, such as W or F12, are caption
// text and have no entry here. One command may have several keys, as kUndo does.
constexpr auto kAccelerators = std::to_array<Accelerator>({
    {"Alt+A", kRecordAnimation},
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
    {"", kMiddleButton},
});

// The order matters: kRecordButtonIndex is 6, so the record button must stay the seventh entry. A
// button inserted before it needs that index changed too.
constexpr auto kAnimButtons = std::to_array<ToolbarButton>({
    {kFirstKey, "First Key"},
    {kPrevKey, "Prev. Key"},
    {kPlayOnce, "Play Once"},
    {kStopContinue, "Stop\\Continue"},
    {kNextKey, "Next Key"},
    {kLastKey, "Last Key"},
    {kRecordAnimation, "Record Animation"},
});

}  // namespace

// The spans view constant arrays with static storage, so callers may keep them for the whole run.
std::span<const MenuEntry> MainMenu() { return kMainMenu; }
std::span<const Accelerator> MainAccelerators() { return kAccelerators; }
std::span<const ToolbarButton> AnimToolbarButtons() { return kAnimButtons; }

// Replaces the whole entry. Setting an id again without an update handler drops the earlier update
// handler as well.
void CommandTable::Set(unsigned id, Handler run, Update update) {
  entries_[id] = Entry{std::move(run), std::move(update)};
}

// Erasing an id that has no entry does nothing.
void CommandTable::Remove(unsigned id) { entries_.erase(id); }

// Tells only that an entry exists. One set with an empty handler counts here, yet State reports it
// disabled.
bool CommandTable::Has(unsigned id) const { return entries_.contains(id); }

// Works out the state afresh at each call, so nothing has to be told when the data behind an
// update handler changes.
CommandState CommandTable::State(unsigned id) const {
  const auto it = entries_.find(id);
  // An unknown id and an entry with an empty handler both give the default state, disabled and
  // unchecked, and the update handler is not asked.
  if (it == entries_.end() || !it->second.run) return {};
  if (!it->second.update) return {true, false};
  return it->second.update();
}

bool CommandTable::Run(unsigned id) const {
  // The state is asked again at the moment of running, so a key press can't run a command that its
  // update handler now disables. True means that the handler was called, not that its work
  // succeeded.
  if (!State(id).enabled) return false;
  // A handler may replace its own entry: run a copy.
  const Handler run = entries_.at(id).run;
  run();
  return true;
}

// The map has no fixed order; sorting gives callers the same ascending list whatever the order of
// registration.
std::vector<unsigned> CommandTable::Ids() const {
  std::vector<unsigned> ids;
  ids.reserve(entries_.size());
  for (const auto& [id, entry] : entries_) ids.push_back(id);
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Built on the first call and shared by all callers.
CommandTable& TheCommandTable() {
  static CommandTable table;
  return table;
}
