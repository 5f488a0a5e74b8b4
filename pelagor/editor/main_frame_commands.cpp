// The editor's command handlers learn the frame's windows; the frame's commands go through
// the application's routing to the command table.
#include <QToolBar>

#include "editor/command_table.h"
#include "editor/editor_commands.h"
#include "editor/main_frame.h"
#include "editor/panel_bar.h"
#include "editor/search_folders_dialog.h"
#include "editor/view_3d.h"
#include "editor/view_3d_navigation.h"
#include "saver/creatures/creature_kinds.h"
#include "saver/creatures/creature_object.h"

namespace {

// A null frame empties every slot, so the same list of windows serves connecting and
// disconnecting: a window added here is also taken back when its frame goes.
void SetWindows(CMainFrame* frame) {
  EditorCommands& commands = TheEditorCommands();
  auto set = [&commands, frame](EditorWindow which, QWidget* window) {
    commands.SetWindow(which, frame ? window : nullptr);
  };
  set(EditorWindow::kPropertiesBar, frame ? frame->m_propertiesBar : nullptr);
  set(EditorWindow::kSceneTreeBar, frame ? frame->m_sceneBar : nullptr);
  set(EditorWindow::kTransformBar, frame ? frame->m_transformBar : nullptr);
  set(EditorWindow::kAnimToolbar, frame ? frame->m_animToolBar : nullptr);
  set(EditorWindow::kTimelineDialog, frame ? frame->m_timeline : nullptr);
  set(EditorWindow::kTimelineBar, frame ? frame->m_timelineBar : nullptr);
  set(EditorWindow::kMaterialEditor, frame ? frame->m_materialEditor : nullptr);
  set(EditorWindow::kColorPicker, frame ? frame->m_colorPicker : nullptr);
  // DisconnectEditorCommands compares this pointer to tell whose windows are registered.
  commands.m_mainFrame = frame;
  commands.m_dialogOwner = frame ? frame->m_3DView : nullptr;
}

}  // namespace

// The window pointers are copied as they stand now, so the frame needs its windows before this
// runs; one made later stays unknown to the commands.
void ConnectEditorCommands(CMainFrame& frame) {
  SetWindows(&frame);
  EditorCommands& commands = TheEditorCommands();
  // The handlers ask MainFrame() at each call instead of capturing the frame, so a call made while
  // there is none does nothing.
  commands.show_recording = [](bool recording) {
    if (CMainFrame* f = MainFrame()) f->ShowRecording(recording);
  };
  commands.exit_program = [] {
    if (CMainFrame* f = MainFrame()) f->close();
  };
  // Kupus, Plant and Clam take the chosen model as their path; it loads at their next draw.
  commands.load_creature_model = [](CSceneObject& kind, const std::string& path) {
    // The type test must come before the cast below: other kinds leave here with their path
    // unchanged.
    const int type = kind.GetType();
    if (type != CKupusObject::kType && type != CPlantObject::kType && type != CClamObject::kType)
      return;
    static_cast<CCreatureObject*>(kind.GetObject())->SetPath(path.c_str());
  };
  commands.run_directories = RunSearchFoldersDialog;
  commands.show_system_cursor = [] { TheViewNavigation().ShowSystemCursor(); };
  commands.Register(TheCommandTable());
  frame.SetCommandRouter([](int id) { return RouteEditorCommand(static_cast<unsigned>(id)); });
}

// Only the registered frame may clear the slots, so a second frame that ends leaves the current
// one's windows in place.
void DisconnectEditorCommands(CMainFrame& frame) {
  if (TheEditorCommands().m_mainFrame != &frame) return;
  SetWindows(nullptr);
  TheEditorCommands().show_recording = {};
  TheEditorCommands().exit_program = {};
}
