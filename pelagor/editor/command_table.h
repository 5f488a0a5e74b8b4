// The editor's commands by number: the ids of menu 128, its accelerators and the animation
// toolbar, the menu and accelerator tables as the frame builds them, and one dispatch table
// from id to handler with the enable and check state of each command. Menus, keys and
// toolbars all run their commands through the table. No UI here.
#pragma once

#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

namespace editor_cmd {
// File
inline constexpr unsigned kNewAll = 32834;
inline constexpr unsigned kSaveAll = 32849;
inline constexpr unsigned kOpenProject = 32839;
inline constexpr unsigned kSaveProject = 32840;
inline constexpr unsigned kSaveProjectAs = 32848;
inline constexpr unsigned kNewScene = 32777;
inline constexpr unsigned kOpenScene = 32776;
inline constexpr unsigned kSaveScene = 32821;
inline constexpr unsigned kLoadObject = 32790;
inline constexpr unsigned kLoadSkinnedMesh = 32844;
inline constexpr unsigned kLoadSceneAsObject = 32845;
inline constexpr unsigned kImportOldScene = 32822;
inline constexpr unsigned kExit = 57665;
inline constexpr unsigned kDirectories = 32855;  // File menu, no key
// Edit
inline constexpr unsigned kDelete = 32794;
inline constexpr unsigned kClone = 32841;
inline constexpr unsigned kMaterialEditor = 32820;
inline constexpr unsigned kSetupGrid = 32851;
// Action
inline constexpr unsigned kRecordAnimation = 32774;
inline constexpr unsigned kFirstKey = 32782;
inline constexpr unsigned kPrevKey = 32783;
inline constexpr unsigned kNextKey = 32784;
inline constexpr unsigned kLastKey = 32785;
inline constexpr unsigned kPlayOnce = 32786;
inline constexpr unsigned kPlayPingPong = 32787;
inline constexpr unsigned kPlayLoop = 32788;
inline constexpr unsigned kPlayMusic = 32866;
inline constexpr unsigned kStopContinue = 32789;
inline constexpr unsigned kAnimSetup = 32850;
// Create
inline constexpr unsigned kNewCamera = 32799;
inline constexpr unsigned kDirectionalLight = 32791;
inline constexpr unsigned kPointLight = 32792;
inline constexpr unsigned kSpotLight = 32793;
inline constexpr unsigned kParticleSystem = 32801;
inline constexpr unsigned kText3D = 32803;
inline constexpr unsigned kLensFlare = 32826;
inline constexpr unsigned kAquarium = 32868;
inline constexpr unsigned kPlaneMirror = 32802;
inline constexpr unsigned kWorm = 32869;
inline constexpr unsigned kKupus = 32870;
inline constexpr unsigned kPlant = 32871;
inline constexpr unsigned kClam = 32872;
// Windows
inline constexpr unsigned kLightBoxes = 32796;
inline constexpr unsigned kCameraBoxes = 32797;
inline constexpr unsigned kObjectBoxes = 32798;
inline constexpr unsigned kPropertiesWindow = 32816;
inline constexpr unsigned kTimelineWindow = 32865;
inline constexpr unsigned kSceneTree = 32819;
inline constexpr unsigned kAnimToolbar = 32817;
inline constexpr unsigned kTransformToolbar = 32818;
inline constexpr unsigned kTimelineBar = 32856;  // no menu item, no key
inline constexpr unsigned kColorPicker = 32864;  // Windows menu, no key
// Help
inline constexpr unsigned kAbout = 57664;
inline constexpr unsigned kHelp = 32863;
// Keys only
inline constexpr unsigned kToggleGrid = 32772;
inline constexpr unsigned kNextCamera = 32773;
inline constexpr unsigned kCtrlEnter = 32775;     // does nothing
inline constexpr unsigned kMiddleButton = 32847;  // does nothing
inline constexpr unsigned kUndo = 57643;          // no handler
inline constexpr unsigned kAltLeft = 32846;       // no handler
inline constexpr unsigned kFullscreen = 32867;
}  // namespace editor_cmd

// One entry of a menu, in order: a popup opens a submenu that runs to its EndPopup.
enum class MenuEntryKind { kPopup, kEndPopup, kItem, kSeparator };

struct MenuEntry {
  MenuEntryKind kind;
  const char* text;  // items: the caption, a tab, then the key's label ("" when none)
  unsigned id;       // items only
  bool grayed;       // shown disabled whatever the command's state
};

// Menu 128, top to bottom.
std::span<const MenuEntry> MainMenu();

// One accelerator: the key in Qt's portable key text ("Ctrl+Delete", "Alt+Backspace", "F3").
// The middle mouse button's entry has an empty key: no keyboard key reaches it.
struct Accelerator {
  const char* key;
  unsigned id;
};

// Accelerator table 128.
std::span<const Accelerator> MainAccelerators();

// The animation toolbar's buttons in order (toolbar 158); the button at kRecordButtonIndex
// shows image kRecordingImage while recording is on, else kNotRecordingImage.
struct ToolbarButton {
  unsigned id;
  const char* text;
};
std::span<const ToolbarButton> AnimToolbarButtons();
inline constexpr int kRecordButtonIndex = 6;
inline constexpr int kRecordingImage = 8;
inline constexpr int kNotRecordingImage = 6;

struct CommandState {
  bool enabled = false;  // a command without a handler is disabled
  bool checked = false;
};

// Command id -> handler and update handler.
class CommandTable {
 public:
  using Handler = std::function<void()>;
  using Update = std::function<CommandState()>;

  // A handler without an update handler is always enabled and never checked.
  void Set(unsigned id, Handler run, Update update = {});
  void Remove(unsigned id);
  bool Has(unsigned id) const;
  // Runs the command when it has a handler and is enabled; true when it ran.
  bool Run(unsigned id) const;
  CommandState State(unsigned id) const;
  std::vector<unsigned> Ids() const;

 private:
  struct Entry {
    Handler run;
    Update update;
  };
  std::unordered_map<unsigned, Entry> entries_;
};

// The editor's one command table.
CommandTable& TheCommandTable();
