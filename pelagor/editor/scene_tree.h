// CSceneTreeDlg: the "Scene Objects Window": five fixed roots ("Project", "Scene",
// "Lights", "Cameras", "Textures"), the items the pages and the project insert under
// them, and the dispatch of clicks, right clicks, double clicks and Up/Down on objects.
#pragma once

#include <QWidget>
#include <functional>

#include "editor/tree_items.h"

class CFrame;
class CPageInterface;
class CScene;
class QTreeWidget;
class QTreeWidgetItem;

namespace tree_menus {
inline constexpr int kCamerasMenu = 144;  // "Add New Camera"
inline constexpr int kLightsMenu = 145;   // the three light kinds
inline constexpr int kSceneMenu = 151;    // "Load New Object"
inline constexpr int kAddCamera = 32799;
inline constexpr int kLoadNewObject = 32858;
inline constexpr int kAddDirectionalLight = 32791;
inline constexpr int kAddPointLight = 32792;
inline constexpr int kAddSpotLight = 32793;
}  // namespace tree_menus

// What the tree asks of windows it does not own. The defaults run the editor command
// through the main frame, track the real popup menu and leave the track view alone.
// SceneTreeHooks are filled in by editor/timeline_bar.cpp, which pelagor/app/program_hooks.cpp
// makes with the editor's frame.
struct SceneTreeHooks {
  std::function<bool(int command)> run_command;
  // The chosen command of the popup menu at the cursor, or 0.
  std::function<int(int menuId)> popup_menu;
  std::function<void(int mode)> reset_tracks = [](int) {};  // 1 new scene rows, 0 none
  std::function<void()> show_camera_rows = [] {};
  std::function<void()> show_project_rows = [] {};
  std::function<void(const TreeItemRecord&)> show_item_tracks = [](const TreeItemRecord&) {};
};
SceneTreeHooks& TheSceneTreeHooks();

class CSceneTreeDlg : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 133;
  static constexpr int kTreeControl = 1000;

  explicit CSceneTreeDlg(QWidget* parent = nullptr);
  ~CSceneTreeDlg() override;

  // Builds the roots and lets the project and the pages fill their items; 0 without a
  // current scene (only the roots then), else 1.
  int FillTree(bool rebuild);
  // The engine's refill: a fill without rebuild, or a rebuild when items stand for things
  // the scene or the texture library no longer hold (a new or loaded scene).
  void Refill();
  // The chosen command of menu resource menuId at the cursor, or 0.
  int PopupMenuAtCursor(int menuId);
  // The current scene's object slot holding the frame, or -1.
  static int FindFrameSlot(const CFrame* frame);

  QTreeWidget* Tree() const { return m_tree; }
  QTreeWidgetItem* m_project = nullptr;
  QTreeWidgetItem* m_scene = nullptr;
  QTreeWidgetItem* m_lights = nullptr;
  QTreeWidgetItem* m_cameras = nullptr;
  QTreeWidgetItem* m_textures = nullptr;

  // The control's notifications (the widget's own signals and events lead here).
  int OnClick();
  int OnRightClick(const QPoint& viewportPos);
  int OnSelChanged(QTreeWidgetItem* item);
  void OnDblClick();
  void OnKeyDown(int key);
  // Selects the item of the scene's picked object (a pick in the 3D view).
  void ShowSelection(CScene& scene);
  // Deletes an item by its handle when it is one of the tree's.
  void DeleteItem(std::uintptr_t handle);
  // Selects the root whose page the properties window shows (the scene panel or the build
  // panel) when another item is selected, without running the selection's page change: so
  // the tree says what the page shows after a page was shown from elsewhere.
  void FollowShownPage();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool HasStaleItems() const;
  QTreeWidgetItem* AddRoot(const char* text, int image);

  QTreeWidget* m_tree;
  bool imageListMade_ = false;
  bool clicked_ = false;
  bool moved_ = false;
  // The left button went down on the item that was already selected.
  bool pressedOnCurrent_ = false;
};

// The program-wide tree (null when there is none) and its control.
CSceneTreeDlg* TheSceneTree();
QTreeWidget* TheSceneTreeControl();

// Puts the tree and the properties window into the frame's makers and connects the
// engine's and the project's calls into them.
struct FrameWindowMakers;
void AddTreeMakers(FrameWindowMakers& makers);
void ConnectTreeHooks();
