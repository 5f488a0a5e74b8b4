/*
 * Joins the aquarium page and tank state to the properties window and the scene engine through
 * callbacks. AddAquariumPageMaker registers them once, and each reads the current flag, keyboard,
 * tank or grid when it is called, so later changes are seen.
 */
#include "editor/aquarium_page_connect.h"

#include <QGuiApplication>

#include "editor/aquarium_page.h"
#include "editor/properties_wnd.h"
#include "saver/fish/fish_space_grid.h"
#include "engine/scene/scene_hooks.h"
#include "saver/tankcore/tank_state.h"

void AddAquariumPageMaker() {
  CPropertiesWnd::SetPageMaker(CAquariumParamPage::kTemplate, [](QWidget* parent) -> QWidget* {
    return new CAquariumParamPage(parent);
  });
  SceneEngineHooks& hooks = TheSceneHooks();
  hooks.editor.map_painting = [] { return MapPaintingFlag() != 0; };
  hooks.editor.shift_held = [] {
    return QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
  };
  hooks.tank_extent = [](int* x, int* y) {
    *x = g_tankState.extent[0];
    *y = g_tankState.extent[1];
  };
  // Returns a pointer into the shared grid that SaveMap reads, so painting through it changes the
  // map to be saved. Null means the cell is outside; Inside must pass before the flat index is
  // formed.
  hooks.fish_grid_cell = [](int r, int j, int k) -> std::uint8_t* {
    if (!FishSpaceGrid::Inside(r, j, k)) return nullptr;
    return &TheFishSpaceGrid().cells[static_cast<std::size_t>(r * FishSpaceGrid::kStrideX +
                                                              j * FishSpaceGrid::kStrideY + k)];
  };
}
