/*
 * Wires the overlays, the grid dialog, the colour picker and the scene page to the objects that
 * ask for them, by storing lambdas that run later, when those objects call them.
 */
#include "editor/editor_overlays_connect.h"

#include "editor/color_picker.h"
#include "editor/editor_commands.h"
#include "editor/editor_overlays.h"
#include "engine/objects/engine_context.h"
#include "editor/grid_panel.h"
#include "editor/main_frame.h"
#include "editor/properties_wnd.h"
#include "editor/scene_panel.h"
#include "saver/app/editor_settings.h"
#include "saver/app/scene_app.h"
#include "saver/app/scene_app_hooks.h"

void ConnectEditorOverlays(SceneAppHooks& hooks) {
  // This is the overload without arguments from editor_overlays.h, which fills the scene hooks;
  // the rest fills the application's slots.
  ConnectEditorOverlays();
  // The application makes the overlays before the scene takes its device: they are made
  // with the application's device.
  hooks.create_overlays = [] {
    // CreateDeviceResources reads the device from the context, so this must come first.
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
