#include "editor_overlays_connect.h"

#include "color_picker.h"
#include "editor_commands.h"
#include "editor_overlays.h"
#include "engine_context.h"
#include "grid_panel.h"
#include "main_frame.h"
#include "properties_wnd.h"
#include "scene_panel.h"
#include "saver/app/editor_settings.h"
#include "saver/app/scene_app.h"
#include "saver/app/scene_app_hooks.h"

void ConnectEditorOverlays(SceneAppHooks& hooks) {
  ConnectEditorOverlays();
  // The application makes the overlays before the scene takes its device: they are made
  // with the application's device.
  hooks.create_overlays = [] {
    TheEngineContext().device = TheDevice();
    TheEditorOverlays().CreateDeviceResources();
  };
  hooks.reset_overlays = [] { TheEditorOverlays().ResetDeviceResources(); };
  hooks.lose_overlays = [] { TheEditorOverlays().LoseDeviceResources(); };
  TheEditorCommands().make_grid_dialog = [](QWidget* parent) -> QWidget* {
    return new CGridPanel(TheEditorSettings(), parent);
  };
}

void AddColorPickerMaker(FrameWindowMakers& makers) {
  makers.color_picker = [](QWidget* parent) -> QWidget* { return new CColorPickerDlg(parent); };
}

void AddScenePanelMaker() {
  CPropertiesWnd::SetPageMaker(152,
                               [](QWidget* parent) -> QWidget* { return new CScenePanel(parent); });
}
