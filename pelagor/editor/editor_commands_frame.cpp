// The editor's handlers bound to the main frame's windows.
#include <QMainWindow>
#include <QToolBar>

#include "editor/command_table.h"
#include "editor/editor_commands.h"
#include "editor/main_frame.h"
#include "editor/panel_bar.h"
#include "saver/app/scene_app.h"

void ConnectEditorCommands(CMainFrame& frame) {
  EditorCommands& c = TheEditorCommands();
  c.m_mainFrame = &frame;
  c.m_dialogOwner = frame.m_3DView ? frame.m_3DView : &frame;
  c.SetWindow(EditorWindow::kPropertiesBar, frame.m_propertiesBar);
  c.SetWindow(EditorWindow::kSceneTreeBar, frame.m_sceneBar);
  c.SetWindow(EditorWindow::kTransformBar, frame.m_transformBar);
  c.SetWindow(EditorWindow::kAnimToolbar, frame.m_animToolBar);
  c.SetWindow(EditorWindow::kTimelineDialog, frame.m_timeline);
  c.SetWindow(EditorWindow::kTimelineBar, frame.m_timelineBar);
  c.SetWindow(EditorWindow::kMaterialEditor, frame.m_materialEditor);
  c.SetWindow(EditorWindow::kColorPicker, frame.m_colorPicker);
  c.show_recording = [&frame](bool on) { frame.ShowRecording(on); };
  c.exit_program = [&frame] { frame.close(); };
  c.Register(TheCommandTable());
  // The frame timer's F12 shows and hides the material editor as its menu item does.
  if (CSceneApp* app = CSceneApp::Instance())
    app->Hooks().toggle_material_editor = [] {
      TheEditorCommands().OnToggleWindow(EditorWindow::kMaterialEditor);
    };
  frame.SetCommandRouter([](int id) { return RouteEditorCommand(static_cast<unsigned>(id)); });
  // Items and buttons take the states of the handlers now in the table.
  frame.UpdateCommandStates();
}
