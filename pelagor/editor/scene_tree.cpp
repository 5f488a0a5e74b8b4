/*
 * Shows the project's things as a tree and turns selection, clicks, keys and menu choices into
 * pages, commands and changes to the scene. FillTree makes the root items and has the pages of the
 * properties window add what belongs below them. An item carries a number; RecordOf turns it into
 * a record, and PageOfRecord finds the page that handles the record. The things in turn hold
 * handles to their items, and HasStaleItems compares the two sides to decide whether Refill must
 * rebuild. Filling and menus can delete items, so an item pointer kept across them has to be
 * looked up again.
 */
#include "editor/scene_tree.h"

#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <unordered_map>
#include <utility>

#include "editor/command_table.h"
#include "editor/main_frame.h"
#include "editor/page_table.h"
#include "editor/properties_wnd.h"
#include "editor/tree_items_fill.h"
#include "engine/scene/frame.h"
#include "engine/objects/light.h"
#include "engine/project/project.h"
#include "engine/project/project_hooks.h"
#include "engine/textures/render_target.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"
#include "engine/textures/texture_library.h"

namespace {

// g_tree is set by the constructor but g_treeControl by FillTree, so TheSceneTreeControl gives
// null until the first fill.
CSceneTreeDlg* g_tree = nullptr;
QTreeWidget* g_treeControl = nullptr;
bool g_firstMouseMove = true;

// Root images.
constexpr int kImageProject = 4;
constexpr int kImageScene = 4;
constexpr int kImageLights = 2;
constexpr int kImageCameras = 6;
constexpr int kImageTextures = 8;

struct MenuItem {
  const char* text;
  int id;
};

// The ids are what PopupMenuAtCursor returns, where 0 means that nothing was chosen, so no entry
// may use 0. An unknown menu gets an empty list.
std::vector<MenuItem> MenuItems(int menuId) {
  using namespace tree_menus;
  switch (menuId) {
    case kCamerasMenu:
      return {{"Add New Camera", kAddCamera}};
    case kSceneMenu:
      return {{"Load New Object", kLoadNewObject}};
    case kLightsMenu:
      return {{"Add Directional Light", kAddDirectionalLight},
              {"Add Point Light", kAddPointLight},
              {"Add Spot Light", kAddSpotLight}};
    default:
      return {};
  }
}

// The record of an item when its data word names one.
std::optional<TreeItemRecord> RecordOf(const QTreeWidgetItem* item) {
  const int data = ItemData(item);
  // Root items carry 0 and so have no record; numbers from kItemDataLimit up are not looked up
  // either.
  if (data <= 0 || data >= kItemDataLimit) return std::nullopt;
  return FindTreeItemRecord(data);
}

// Null means that no page handles the record: there is no properties window, the code lies past
// the table, or the window has no such page. Callers then do without.
CPageInterface* PageOfRecord(const TreeItemRecord& record) {
  CPropertiesWnd* properties = ThePropertiesWnd();
  const int code = record.PageCode();
  if (!properties || code >= page_codes::kTableSize) return nullptr;
  return properties->PageOf(code);
}

}  // namespace

SceneTreeHooks& TheSceneTreeHooks() {
  static SceneTreeHooks hooks;
  return hooks;
}

CSceneTreeDlg* TheSceneTree() { return g_tree; }
QTreeWidget* TheSceneTreeControl() { return g_treeControl; }

CSceneTreeDlg::CSceneTreeDlg(QWidget* parent) : QWidget(parent), m_tree(new QTreeWidget(this)) {
  setObjectName(QString::number(kTemplate));
  m_tree->setObjectName(QString::number(kTreeControl));
  m_tree->setHeaderHidden(true);
  // Long texts scroll sideways, as in a tree control, rather than being cut short.
  m_tree->header()->setStretchLastSection(false);
  m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  m_tree->setTextElideMode(Qt::ElideNone);
  m_tree->setIconSize(QSize(16, 16));
  m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
  m_tree->setDragEnabled(false);
  // The tree control fills the dialog.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_tree);
  // Keys arrive at the tree but mouse events at its viewport, so both need the filter; eventFilter
  // tells them apart by the watched object.
  m_tree->installEventFilter(this);
  m_tree->viewport()->installEventFilter(this);
  installEventFilter(this);
  connect(m_tree, &QTreeWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { OnRightClick(pos); });
  connect(m_tree, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnSelChanged(current); });
  connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem*, int) { OnDblClick(); });
  g_tree = this;
}

CSceneTreeDlg::~CSceneTreeDlg() {
  // Compared first, so that destroying an older tree does not clear the pointer to a newer one.
  if (g_tree == this) g_tree = nullptr;
  if (g_treeControl == m_tree) g_treeControl = nullptr;
}

QTreeWidgetItem* CSceneTreeDlg::AddRoot(const char* text, int image) {
  auto* item = new QTreeWidgetItem(QStringList{QString::fromLatin1(text)});
  SetItemImages(item, image, image);
  // Data 0 marks an item without a record, which is how RecordOf and OnDblClick pass over roots.
  SetItemData(item, 0);
  m_tree->addTopLevelItem(item);
  return item;
}

// Brings the tree in line with the project and the current scene. With rebuild the four scene
// roots are made anew; without it the existing items stay. Returns 0 when there is no current
// scene, with the roots in place but no page asked to fill them, and 1 otherwise.
int CSceneTreeDlg::FillTree(bool rebuild) {
  ResetTreeItemStore(rebuild);
  g_treeControl = m_tree;
  imageListMade_ = true;  // the icons come from TreeImage, made once on first use
  // Filling moves no selection: the pages' Select runs only for the user's choices.
  const QSignalBlocker blocker(m_tree);
  if (rebuild) {
    // Deleting a root deletes the items below it. m_project is not in this list and outlives a
    // rebuild.
    for (QTreeWidgetItem** root : {&m_scene, &m_lights, &m_cameras, &m_textures}) {
      delete *root;
      *root = nullptr;
    }
  }
  // m_scene stands for all four roots, which are made and deleted together. New roots are
  // appended, so "Project" stays in front of them.
  if (!m_scene) {
    if (!m_project) m_project = AddRoot("Project", kImageProject);
    m_scene = AddRoot("Scene", kImageScene);
    m_lights = AddRoot("Lights", kImageLights);
    m_cameras = AddRoot("Cameras", kImageCameras);
    m_textures = AddRoot("Textures", kImageTextures);
  }
  CScene* scene = TheCurrentScene();
  if (!scene) return 0;
  TheProject().FillSceneTree();
  if (CPropertiesWnd* properties = ThePropertiesWnd()) {
    // A page the window does not have is passed over. The root goes by address, and m_textures is
    // filled by two pages, the render targets' before the textures'.
    auto fill = [&](int code, QTreeWidgetItem** root) {
      if (CPageInterface* page = properties->PageOf(code)) page->FillTree(m_tree, root, rebuild);
    };
    fill(page_codes::kFrame, &m_scene);
    fill(page_codes::kRenderTarget, &m_textures);
    fill(page_codes::kTexture, &m_textures);
    fill(page_codes::kLight, &m_lights);
    fill(page_codes::kCamera, &m_cameras);
  }
  FollowShownPage();
  return 1;
}

// Moves the highlight to "Scene" or "Project" when its panel is the one shown, and leaves the
// selection alone for other pages. Signals are blocked because OnSelChanged would answer by
// showing the page again.
void CSceneTreeDlg::FollowShownPage() {
  CPropertiesWnd* properties = ThePropertiesWnd();
  if (!properties || !properties->ShownPage()) return;
  QWidget* shown = properties->ShownPage();
  QTreeWidgetItem* root = shown == properties->ScenePanel()                         ? m_scene
                          : shown == properties->PageWidget(page_codes::kBuildPanel) ? m_project
                                                                                     : nullptr;
  if (!root || m_tree->currentItem() == root) return;
  const QSignalBlocker blocker(m_tree);
  m_tree->setCurrentItem(root);
}

// Looks from the items to the things, not the other way: a live thing that has no item yet is not
// stale, and the FillTree(false) in Refill is enough for it. The first mismatch ends the search.
bool CSceneTreeDlg::HasStaleItems() const {
  // Each live thing with the item it owns: its own item, or for a mesh the item of the frame
  // that holds it (a mesh item sits under its frame's item). A record is stale unless its
  // thing still owns that very item: a thing made where a freed one was has the freed one's
  // address but no item yet, and its old record must not stand for it.
  CScene* scene = TheCurrentScene();
  // Maps a thing's address to the handle of the item that stands for it. Without a current scene
  // just the textures and targets are entered, so leftover frame, light and camera items come out
  // as stale.
  std::unordered_map<const void*, std::uintptr_t> live;
  if (scene) {
    for (const auto& object : scene->m_objects) {
      if (!object) continue;
      object->ForEachFrame(
          [](CFrame* f, void* user) {
            // The callback captures nothing and gets the map through its user pointer.
            auto& map = *static_cast<std::unordered_map<const void*, std::uintptr_t>*>(user);
            map[f] = f->m_transform.m_treeItem;
            if (f->m_mesh) map[f->m_mesh.get()] = f->m_transform.m_treeItem;
          },
          &live);
    }
    for (const auto& light : scene->m_lights)
      if (light) live[light.get()] = light->m_treeItem;
    for (const auto& camera : scene->m_cameras)
      if (camera) live[camera.get()] = camera->m_treeItem;
  }
  CTextureLibrary& library = TheTextureLibrary();
  for (int id = texture_ids::kFirstEntry; id <= texture_ids::kLastEntry; ++id)
    if (const CTextureEntry* entry = library.Entry(id)) live[entry] = entry->m_treeItem;
  for (int slot = 0; slot < texture_ids::kCubeSlots; ++slot)
    if (const CRenderTarget* target = library.CubeTarget(slot)) live[target] = target->m_treeItem;
  for (QTreeWidgetItem* root : {m_scene, m_lights, m_cameras, m_textures}) {
    if (!root) continue;
    // The iterator starts at the root but runs on into the roots after it, so the climb to the top
    // item decides where this root's items end.
    for (QTreeWidgetItemIterator it(root); *it; ++it) {
      if (*it == root) continue;
      const QTreeWidgetItem* top = *it;
      while (top->parent()) top = top->parent();
      if (top != root) break;  // past the root's own items
      const auto record = RecordOf(*it);
      if (!record) return true;
      const auto found = live.find(record->object);
      if (found == live.end()) return true;
      // A kind's item and a mesh's item hang under the item of their frame.
      const int code = record->PageCode();
      // If frame F has the item with handle 40 and holds mesh M, the map gives 40 for both. F's
      // item is compared by its own handle, M's item by that of its parent, which is F's item.
      const bool under_frame = code == page_codes::kMesh || code > page_codes::kRenderTarget;
      const QTreeWidgetItem* owned = under_frame ? (*it)->parent() : *it;
      if (!owned || ItemHandle(owned) != found->second) return true;
    }
  }
  return false;
}

// A rebuild loses the selection and the opened branches, so it is done just when an item is out of
// date.
void CSceneTreeDlg::Refill() { FillTree(HasStaleItems()); }

int CSceneTreeDlg::PopupMenuAtCursor(int menuId) {
  // A popup_menu hook replaces the menu altogether, and its result is used as the chosen id.
  if (SceneTreeHooks& hooks = TheSceneTreeHooks(); hooks.popup_menu)
    return hooks.popup_menu(menuId);
  QMenu menu(MainFrame() ? static_cast<QWidget*>(MainFrame()) : this);
  menu.setObjectName(QString::number(menuId));
  for (const MenuItem& item : MenuItems(menuId))
    menu.addAction(QString::fromLatin1(item.text))->setData(item.id);
  // exec waits in an event loop of its own until the menu closes, and gives null when it is
  // dismissed. The action belongs to the menu, so its id is read before the menu goes.
  QAction* chosen = menu.exec(QCursor::pos() - QPoint(10, 10));
  return chosen ? chosen->data().toInt() : 0;
}

// Compares addresses with the scene's own slots, so a frame deeper inside an object gives -1, as
// does null.
int CSceneTreeDlg::FindFrameSlot(const CFrame* frame) {
  CScene* scene = TheCurrentScene();
  if (!scene || !frame) return -1;
  for (int i = 0; i < CScene::kMaxObjects; ++i)
    if (scene->m_objects[static_cast<std::size_t>(i)].get() == frame) return i;
  return -1;
}

// Fills the tree on the first left click; later clicks leave it as it is.
int CSceneTreeDlg::OnClick() {
  if (!clicked_) {
    clicked_ = true;
    FillTree(false);
  }
  return 0;
}

int CSceneTreeDlg::OnRightClick(const QPoint& viewportPos) {
  QTreeWidgetItem* item = m_tree->itemAt(viewportPos);
  if (!item) return 0;
  // Selecting comes first, so OnSelChanged has shown the item's page before its menu opens.
  m_tree->setCurrentItem(item);
  CScene* scene = TheCurrentScene();
  SceneTreeHooks& hooks = TheSceneTreeHooks();
  using namespace tree_menus;
  if (item == m_cameras || item == m_scene || item == m_lights) {
    if (item == m_cameras) {
      // Leaving the menu without a choice returns here and skips the refill at the end of the
      // branch.
      if (PopupMenuAtCursor(kCamerasMenu) != kAddCamera) return 1;
      if (scene) scene->AddCamera(-1);
    } else if (item == m_scene) {
      if (PopupMenuAtCursor(kSceneMenu) != kLoadNewObject) return 1;
      if (hooks.run_command)
        hooks.run_command(static_cast<int>(editor_cmd::kLoadObject));
      else if (CMainFrame* frame = MainFrame())
        frame->OnCmdMsg(static_cast<int>(editor_cmd::kLoadObject));
    } else {
      const int chosen = PopupMenuAtCursor(kLightsMenu);
      // Turns the choice into the light's type: directional 3, point 1, spot 2. 0 is no type and
      // marks a dismissed menu.
      const int type = chosen == kAddDirectionalLight ? 3
                       : chosen == kAddPointLight     ? 1
                       : chosen == kAddSpotLight      ? 2
                                                      : 0;
      if (type == 0) return 1;
      if (scene) scene->AddLight(type, -1);
    }
    // Existing items stay; the fill is there for the thing just added.
    FillTree(false);
    return 1;
  }
  // Read before the project's menu runs, since that may delete the item.
  const int data = ItemData(item);
  // A root's parent is null, so without the second test it would count as a project item while
  // m_project is still null.
  if (item->parent() == m_project && m_project) {
    TheProject().OnSceneTreeMenu(data);
  }
  // The menu may have rebuilt the tree: look the item up again before using it.
  if (!FindItem(m_tree, ItemHandle(item))) return 1;
  if (const auto record = RecordOf(item)) {
    if (CPageInterface* page = PageOfRecord(*record)) page->ContextMenu(*record);
  }
  return 1;
}

// Shows what belongs to the item, trying the roots first, then the item's record. An item with
// neither, such as "Lights" or "Textures", ends at the bottom, where the page is hidden and the
// tracks are reset.
int CSceneTreeDlg::OnSelChanged(QTreeWidgetItem* item) {
  if (!item) return 0;
  CPropertiesWnd* properties = ThePropertiesWnd();
  SceneTreeHooks& hooks = TheSceneTreeHooks();
  const QTreeWidgetItem* parent = item->parent();
  const auto record = RecordOf(item);
  // Does not return: the project root shows its panel here and goes on to the branch that shows
  // the project's rows.
  if (item == m_project) {
    if (properties) {
      if (CPageInterface* panel = properties->PageOf(page_codes::kBuildPanel)) {
        properties->ShowPage(properties->PageWidget(page_codes::kBuildPanel));
        panel->Select(nullptr);
      }
    }
  }
  if (item == m_scene) {
    // The panel is given the current scene again: one opened since the panel was last given
    // a scene has taken its file's name since.
    const auto& show_scene_panel = TheSceneHooks().editor.show_scene_panel;
    // The hook is preferred because it takes the scene along; without a hook or a scene the panel
    // is merely shown.
    if (CScene* scene = TheCurrentScene(); scene && show_scene_panel)
      show_scene_panel(*scene);
    else if (properties)
      properties->ShowPage(properties->ScenePanel());
    hooks.reset_tracks(1);
    return 0;
  }
  if (item == m_cameras) {
    hooks.show_camera_rows();
    return 0;
  }
  if (item == m_project || (m_project && parent == m_project)) {
    hooks.show_project_rows();
    return 0;
  }
  if (record) {
    if (CPageInterface* page = PageOfRecord(*record)) {
      // record is a copy held by this method, so it stays valid for the tracks even if Select
      // changes the tree.
      page->Select(&*record);
      hooks.show_item_tracks(*record);
      return 0;
    }
  }
  if (properties) properties->ShowPage(nullptr);
  hooks.reset_tracks(0);
  return 0;
}

void CSceneTreeDlg::OnDblClick() {
  QTreeWidgetItem* item = m_tree->currentItem();
  if (!item) return;
  const int data = ItemData(item);
  if (data == 0 || data >= kItemDataLimit) return;
  // The slot is coded in the number: kSceneItemDataBase + 3 selects the scene in slot 3. This
  // comes before the record lookup, which is for the other items.
  if (m_project && item->parent() == m_project && data >= kSceneItemDataBase &&
      data <= kSceneItemDataLast) {
    TheProject().SelectScene(data - kSceneItemDataBase);
    return;
  }
  if (const auto record = FindTreeItemRecord(data)) {
    if (CPageInterface* page = PageOfRecord(*record)) page->Activate(*record);
  }
}

// Up or Down on an object directly under "Scene" swaps it with its neighbour there, in the scene's
// slots as well as in the tree. Both items must name objects that have a slot; otherwise, and at
// either end of the list, nothing changes.
void CSceneTreeDlg::OnKeyDown(int key) {
  if (key != Qt::Key_Up && key != Qt::Key_Down) return;
  CScene* scene = TheCurrentScene();
  QTreeWidgetItem* item = m_tree->currentItem();
  if (!scene || !item || !m_scene || item->parent() != m_scene) return;
  const auto record = RecordOf(item);
  if (!record) return;
  const int a = FindFrameSlot(static_cast<const CFrame*>(record->object));
  if (a < 0) return;
  // Position in the tree and slot are separate numbers, as empty slots have no item: the neighbour
  // at position 1 may sit in slot 4, so its slot is looked up through its record.
  const int at = m_scene->indexOfChild(item) + (key == Qt::Key_Up ? -1 : 1);
  if (at < 0 || at >= m_scene->childCount()) return;
  QTreeWidgetItem* neighbour = m_scene->child(at);
  if (ItemData(neighbour) == 0) return;
  const auto other = RecordOf(neighbour);
  if (!other) return;
  const int b = FindFrameSlot(static_cast<const CFrame*>(other->object));
  if (b < 0) return;
  auto& objects = scene->m_objects;
  std::swap(objects[static_cast<std::size_t>(a)], objects[static_cast<std::size_t>(b)]);
  {
    // Deleting the current item makes the tree choose another, and OnSelChanged would run in the
    // middle of the swap.
    const QSignalBlocker blocker(m_tree);
    delete item;
    delete neighbour;
  }
  // Every frame of both objects lost its item with them.
  ClearFrameItems(objects[static_cast<std::size_t>(a)].get());
  ClearFrameItems(objects[static_cast<std::size_t>(b)].get());
  if (CPropertiesWnd* properties = ThePropertiesWnd())
    if (CPageInterface* page = properties->PageOf(page_codes::kFrame))
      page->FillTree(m_tree, &m_scene, false);
  // After the swap slot a holds the neighbour, and it is the neighbour that becomes current.
  // eventFilter lets the key go on to the tree, whose own step then moves the selection by one;
  // with the items in slot order, that lands on the object that was moved.
  if (QTreeWidgetItem* now =
          FindItem(m_tree, objects[static_cast<std::size_t>(a)]->m_transform.m_treeItem))
    m_tree->setCurrentItem(now);
}

void CSceneTreeDlg::ShowSelection(CScene& scene) {
  if (!scene.m_pickedFrame) return;
  if (QTreeWidgetItem* item = FindItem(m_tree, scene.m_pickedFrame->m_transform.m_treeItem)) {
    // setCurrentItem raises no signal for an item that is already current, so its page is brought
    // up by a direct call.
    if (m_tree->currentItem() == item)
      OnSelChanged(item);
    else
      m_tree->setCurrentItem(item);
  }
}

void CSceneTreeDlg::DeleteItem(std::uintptr_t handle) {
  // Goes by handle, so a handle whose item is no longer in the tree does nothing. The items below
  // are deleted along with it.
  if (QTreeWidgetItem* item = FindItem(m_tree, handle)) delete item;
}

// Watches without consuming: the events it acts on still go on to their widget.
bool CSceneTreeDlg::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == m_tree && type == QEvent::KeyPress) {
    OnKeyDown(static_cast<QKeyEvent*>(event)->key());
  } else if (watched == m_tree->viewport() && type == QEvent::MouseButtonPress &&
             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    QTreeWidgetItem* item = m_tree->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    // The filter sees the press before the tree moves its selection, so this records whether the
    // item was selected beforehand. A newly selected item gives false and gets its page once, from
    // currentItemChanged.
    pressedOnCurrent_ = item && item == m_tree->currentItem();
  } else if (watched == m_tree->viewport() && type == QEvent::MouseButtonRelease &&
             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    // Runs before the item is looked up, because the first click fills the tree and may change
    // what lies under the cursor.
    OnClick();
    // A click on the selected item shows its page again: another page may have been shown
    // since it was selected.
    QTreeWidgetItem* item = m_tree->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    if (pressedOnCurrent_ && item && item == m_tree->currentItem()) OnSelChanged(item);
    pressedOnCurrent_ = false;
  } else if (type == QEvent::MouseMove && g_firstMouseMove) {
    // Repaints the dialog once, at the first mouse move seen by any of the watched widgets.
    g_firstMouseMove = false;
    update();
  }
  return QWidget::eventFilter(watched, event);
}
