// The engine's and the project's calls into the scene tree and the properties window, and
// the makers that put both into the main frame.
#include "editor/main_frame.h"
#include "editor/properties_wnd.h"
#include "editor/scene_panel.h"
#include "editor/scene_tree.h"
#include "engine/project/project_hooks.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"

#include <QCursor>
#include <QMenu>
#include <QTreeWidget>
#include <utility>

#include "editor/tree_items_fill.h"

// Fills the frame's makers for the tree, the properties window and the first fill, then connects
// the hooks. The makers only create windows when they are called, so nothing is built here. The
// fill passes false, that is, it runs without a rebuild.
void AddTreeMakers(FrameWindowMakers& makers) {
  makers.scene_tree = [](QWidget* parent) -> QWidget* { return new CSceneTreeDlg(parent); };
  makers.properties = [](QWidget* parent) -> QWidget* {
    auto* properties = new CPropertiesWnd(parent);
    // A window whose OnCreate answers 0 is deleted at once and null is returned, so the caller
    // must be ready to get no properties window.
    if (!properties->OnCreate()) {
      delete properties;
      return nullptr;
    }
    return properties;
  };
  makers.fill_tree = [](QWidget* tree) {
    if (auto* dialog = qobject_cast<CSceneTreeDlg*>(tree)) dialog->FillTree(false);
  };
  ConnectTreeHooks();
}

// The lambdas capture nothing and look the tree or the properties window up at each call. They can
// therefore be installed before either window exists, and a call made while its window is missing
// is dropped.
void ConnectTreeHooks() {
  SceneEditorHooks& editor = TheSceneHooks().editor;
  editor.refill_tree = [] {
    if (CSceneTreeDlg* tree = TheSceneTree()) tree->Refill();
  };
  editor.show_no_page = [] {
    if (CPropertiesWnd* properties = ThePropertiesWnd()) properties->ShowPage(nullptr);
  };
  editor.show_scene_panel = [](CScene& scene) {
    CPropertiesWnd* properties = ThePropertiesWnd();
    if (!properties) return;
    // The panel gets its scene before the page is shown, so the page does not come up on the scene
    // it held before.
    if (auto* panel = qobject_cast<CScenePanel*>(properties->ScenePanel())) panel->SetScene(&scene);
    properties->ShowPage(properties->ScenePanel());
    // This has to follow ShowPage: the tree picks the root to select from the page the window
    // shows at that moment.
    if (CSceneTreeDlg* tree = TheSceneTree()) tree->FollowShownPage();
  };
  editor.delete_tree_item = [](std::uintptr_t item) {
    if (CSceneTreeDlg* tree = TheSceneTree()) tree->DeleteItem(item);
  };
  editor.delete_scene_item = [](CScene& scene) {
    if (CSceneTreeDlg* tree = TheSceneTree()) tree->DeleteItem(scene.m_treeItem);
  };
  editor.show_selection = [](CScene& scene) {
    if (CSceneTreeDlg* tree = TheSceneTree()) tree->ShowSelection(scene);
  };
  ProjectHooks& project = TheProjectHooks();
  // Menu 147 of a project scene item, at the cursor moved 10 pixels left and up.
  project.scene_menu = [](int) {
    const std::pair<const char*, SceneMenuCommand> items[] = {
        {"Delete", kSceneMenuDelete},           {"Set Active", kSceneMenuSetActive},
        {"New Project", kSceneMenuNewProject},  {"Open New", kSceneMenuOpenNew},
        {"Open Other", kSceneMenuOpenOther},    {"Open Project", kSceneMenuOpenProject},
        {"Save Project", kSceneMenuSaveProject}};
    // The cast gives both arms of the conditional the common type QWidget*. Without a main frame
    // the tree becomes the menu's parent.
    QMenu menu(MainFrame() ? static_cast<QWidget*>(MainFrame()) : TheSceneTree());
    menu.setObjectName(QStringLiteral("147"));
    for (const auto& [text, command] : items)
      menu.addAction(QString::fromLatin1(text))->setData(static_cast<int>(command));
    QAction* chosen = menu.exec(QCursor::pos() - QPoint(10, 10));
    // A menu closed without a choice gives a null action, which is reported as kSceneMenuNone.
    return chosen ? static_cast<SceneMenuCommand>(chosen->data().toInt()) : kSceneMenuNone;
  };
  project.insert_scene_item = [](const std::string& text, int data, int image) {
    CSceneTreeDlg* tree = TheSceneTree();
    // Handle 0 tells the project that no item was made, either because there is no tree or because
    // its "Project" root has not been built yet.
    if (!tree || !tree->m_project) return std::uintptr_t{0};
    auto* item = new QTreeWidgetItem(QStringList{QString::fromLatin1(text.c_str())});
    SetItemData(item, data);
    tree->m_project->addChild(item);
    SetItemImages(item, image, image);
    // The project has to keep this handle: update_scene_item finds the item again by it, and a
    // handle that FindItem does not find changes nothing.
    return ItemHandle(item);
  };
  project.update_scene_item = [](std::uintptr_t handle, const std::string& text, int data) {
    CSceneTreeDlg* tree = TheSceneTree();
    if (!tree) return;
    if (QTreeWidgetItem* item = FindItem(tree->Tree(), handle)) {
      item->setText(0, QString::fromLatin1(text.c_str()));
      SetItemData(item, data);
    }
  };
}
