// Hooks the overlays, the grid panel and the colour picker into the application: the
// device slots of the overlays and the "Setup Grid" dialog.
#pragma once

struct SceneAppHooks;
struct FrameWindowMakers;

void ConnectEditorOverlays(SceneAppHooks& hooks);

// The frame's maker of the colour picker (template 151, hidden).
void AddColorPickerMaker(FrameWindowMakers& makers);

// The properties window's scene panel (template 152) in place of its placeholder page.
void AddScenePanelMaker();
