// CMainFrame: the editor's main window. Its client area is the view host with the 3D
// view (the window the device draws into); around it dock the scene tree, the
// properties window, the transformations panel and the timeline, plus the hidden
// animation toolbar. The frame also owns the modeless colour picker, material editor and
// texture viewer, and the fullscreen window of the device. One frame exists in editor
// mode (MainFrame()); none in player mode.
#pragma once

#include <QMainWindow>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CPanelBar;
class CFullscreenWnd;
class QAction;
class QToolBar;

// The frame's resource and window ids.
namespace frame_ids {
inline constexpr int kMenu = 128;  // menu, accelerators, icon and title
inline constexpr int kViewHost = 0xE900;
inline constexpr int k3DView = 131;
inline constexpr int kSceneTree = 133;
inline constexpr int kProperties = 143;
inline constexpr int kTransformPanel = 14406;
inline constexpr int kColorPicker = 151;
inline constexpr int kMaterialEditor = 14403;
inline constexpr int kTextureViewer = 141;
inline constexpr int kTimeline = 167;
inline constexpr int kSceneBar = 12355;
inline constexpr int kPropertiesBar = 12356;
inline constexpr int kTransformBar = 12357;
inline constexpr int kTimelineBar = 12359;
inline constexpr int kAnimToolBar = 0xE800;  // the frame's standard toolbar id
inline constexpr int kAnimToolBarResource = 158;
inline constexpr int kRun = 40010;
}  // namespace frame_ids

// How the frame makes the windows it hosts. Each maker returns the new window (its
// object name is its resource number) or null when it cannot be made; the frame then
// ends its creation with a message. For an empty maker the frame asks the missing-window
// maker (tests make frames without some of their windows); without one it fails.
struct FrameWindowMakers {
  using Maker = std::function<QWidget*(QWidget* parent)>;
  Maker view_host;                                     // the client window, 0xE900
  Maker view_3d;                                       // template 131, in the view host
  Maker scene_tree;                                    // template 133; filled once after creation
  Maker properties;                                    // template 143
  Maker transform_panel;                               // template 14406
  Maker color_picker;                                  // template 151, hidden
  Maker material_editor;                               // template 14403, hidden
  Maker texture_viewer;                                // template 141, hidden popup
  Maker timeline;                                      // template 167
  std::function<void(QWidget* scene_tree)> fill_tree;  // fills the tree without a rebuild
};

class CMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  explicit CMainFrame(FrameWindowMakers makers = {});
  ~CMainFrame() override;

  // What makes a window whose maker is empty: (parent, size, popup, caption).
  using MissingWindowMaker =
      std::function<QWidget*(QWidget* parent, QSize size, bool popup, const char* caption)>;
  static void SetMissingWindowMaker(MissingWindowMaker maker);

  // Creates every window and bar in the frame's order and loads the "default" layout.
  // False (after a message naming what failed) when one cannot be made.
  bool OnCreate();
  // Creates the fullscreen window and the device's windows and device.
  void OnRun();

  // Runs a command as the menus, keys and toolbars do: the view host first, then the
  // command routing (by default the editor's command table). False when nobody handles it.
  bool OnCmdMsg(int id);
  using CommandRouter = std::function<bool(int id)>;
  void SetViewHostCommands(CommandRouter router) { view_host_commands_ = std::move(router); }
  void SetCommandRouter(CommandRouter router) { command_router_ = std::move(router); }
  // Menu 128 and accelerator table 128, built from the command table's lists; the items
  // take their enabled and checked state from the table when their menu opens.
  void BuildMenus();
  // Refreshes the enabled and checked state of every menu item and toolbar button.
  void UpdateCommandStates();
  // The record button shows whether recording is on.
  void ShowRecording(bool recording);
  // F12 or the middle mouse button is held down (the material editor's key), or was pressed
  // since the last look: a tap shorter than a frame still counts once.
  bool MaterialKeyDown() {
    const bool down = f12_down_ || middle_down_ || material_key_tapped_;
    material_key_tapped_ = false;
    return down;
  }

  // Every docking bar, in the order of creation.
  std::vector<CPanelBar*> Bars() const;

  QWidget* m_viewHost = nullptr;
  QWidget* m_3DView = nullptr;
  CPanelBar* m_sceneBar = nullptr;
  CPanelBar* m_propertiesBar = nullptr;
  CPanelBar* m_transformBar = nullptr;
  CPanelBar* m_timelineBar = nullptr;
  QToolBar* m_animToolBar = nullptr;
  QWidget* m_sceneTree = nullptr;
  QWidget* m_properties = nullptr;
  QWidget* m_transformPanel = nullptr;
  QWidget* m_colorPicker = nullptr;
  QWidget* m_materialEditor = nullptr;
  QWidget* m_textureViewer = nullptr;
  QWidget* m_timeline = nullptr;
  CFullscreenWnd* m_fullscreen = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  bool Fail(const char* what);
  QWidget* Make(const FrameWindowMakers::Maker& maker, QWidget* parent, int id);
  CPanelBar* MakeBar(const char* title, int id, QSize size);
  void MakeAnimationToolBar();
  void UpdateAction(QAction* action);

  FrameWindowMakers makers_;
  CommandRouter view_host_commands_;
  CommandRouter command_router_;
  bool created_ = false;
  // The layout was saved as the frame closed, with its bars as the user left them.
  bool layout_saved_ = false;
  bool shown_once_ = false;
  bool f12_down_ = false;
  bool middle_down_ = false;
  bool material_key_tapped_ = false;
};

// Hands the frame's windows to the editor's command handlers, puts the handlers into the
// command table and routes the frame's commands through the application to the table.
// The destructor of the frame takes its windows back.
void ConnectEditorCommands(CMainFrame& frame);
void DisconnectEditorCommands(CMainFrame& frame);

// The program-wide frame, or null (player mode, or before and after the frame).
CMainFrame* MainFrame();

// The bar layout in the application profile.
// Load: every bar's own state from section "BarState", then the frame's bar state under
// the name. Save: every bar's own state and the frame's bar state under the name, then
// the window placements of the colour picker and the material editor in that section.
void LoadBarLayout(CMainFrame& frame, std::string_view name);
void SaveBarLayout(CMainFrame& frame, std::string_view name);
void SaveSizingBarStates(CMainFrame& frame, std::string_view section);
void LoadSizingBarStates(CMainFrame& frame, std::string_view section);
void SaveFrameBarState(CMainFrame& frame, std::string_view section);
bool LoadFrameBarState(CMainFrame& frame, std::string_view section);
// Writes the window's screen left, top and visibility under "<caption>X", "Y" and "V".
void SaveWindowPlacement(std::string_view section, const QWidget* window);
