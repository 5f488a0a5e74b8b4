// What the scene engine reads from, and tells, the rest of the program: the player flags, the
// tank's hold state, the editor's windows and overlays, the materials of a scene and the
// factory of scene-object kinds. The defaults describe a program without an editor, a tank or
// a material library, so the engine can be used and tested on its own; the application and
// the editor install their own. In player mode the engine never calls the editor hooks.
// Filled in: the engine's hooks by pelagor/app/scene_connection.cpp (the tank's extent and fish
// grid by editor/aquarium_page_connect.cpp); the editor's by the editor's windows that
// pelagor/app/program_hooks.cpp makes (editor/scene_tree_hooks.cpp, editor_overlays.cpp,
// timeline_bar.cpp, view_3d.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "render/device/d3d8.h"
#include "render/d3dx/mesh/d3dx_mesh.h"

#include "engine/scene/scene_object.h"
class MaterialLayer;
class CScene;
class CMaterialColors;

struct SceneEditorHooks {
  std::function<void()> refill_tree = [] {};   // scene tree rebuilt
  std::function<void()> show_no_page = [] {};  // properties window empty
  std::function<void(CScene&)> show_scene_panel = [](CScene&) {};
  std::function<void()> reset_track_view = [] {};  // new row set
  std::function<void()> drop_track_rows = [] {};
  std::function<void(CScene&)> material_editor_list = [](CScene&) {};
  std::function<void(float time)> update_timeline_time = [](float) {};
  std::function<void(CScene&)> delete_scene_item = [](CScene&) {};
  std::function<void(std::uintptr_t item)> delete_tree_item = [](std::uintptr_t) {};
  // The editor's box flags: bit 1 object box, bit 2 camera boxes, bit 4 light boxes.
  std::function<int()> box_flags = [] { return 0; };
  std::function<bool()> caps_lock = [] { return false; };
  // The editor's overlays: the grid and the selection box (a box of the given size drawn
  // with the world matrix and colour given).
  std::function<void(IDirect3DDevice8*)> draw_grid = [](IDirect3DDevice8*) {};
  std::function<void(float size)> make_selection_box = [](float) {};
  std::function<void(IDirect3DDevice8*, const D3DVECTOR& size, const D3DMATRIX& world,
                     D3DCOLOR colour)>
      draw_selection_box = [](IDirect3DDevice8*, const D3DVECTOR&, const D3DMATRIX&, D3DCOLOR) {};
  std::function<void()> release_selection_box = [] {};
  // The cursor in the 3D view's client area; false when there is no view.
  std::function<bool(int* x, int* y)> cursor_in_view = [](int*, int*) { return false; };
  // A pick chose an object: the scene tree selects its item, the properties window shows it.
  std::function<void(CScene&)> show_selection = [](CScene&) {};
  // The aquarium page's map painting flag, the overlays' box mesh (null without one) and
  // whether Shift is held.
  std::function<bool()> map_painting = [] { return false; };
  std::function<ID3DXMesh*()> overlay_box = []() -> ID3DXMesh* { return nullptr; };
  std::function<bool()> shift_held = [] { return false; };
};

struct SceneEngineHooks {
  std::function<bool()> player_mode = [] { return false; };
  std::function<bool()> player_build = [] { return false; };
  std::function<int()> tank_hold = [] { return 0; };
  // The first two values of the tank's extent, and one cell of the fish space grid (null
  // outside the grid).
  std::function<void(int* x, int* y)> tank_extent = [](int* x, int* y) { *x = *y = 0; };
  std::function<std::uint8_t*(int r, int j, int k)> fish_grid_cell = [](int, int, int) {
    return static_cast<std::uint8_t*>(nullptr);
  };
  // The layers of the current scene's material (index 1 ... 499), in order; empty when its
  // material list holds no material at that index.
  std::function<std::span<MaterialLayer* const>(int index)> material_layers = [](int) {
    return std::span<MaterialLayer* const>{};
  };
  // The diffuse alpha of a binding's override material.
  std::function<float(CMaterialColors*)> override_alpha = [](CMaterialColors*) { return 1.0f; };
  // Empties a scene's material list (a new scene has no materials).
  std::function<void(CScene&)> clear_materials = [](CScene&) {};
  // Puts the material defaults back on the device (render states a layer may have changed).
  std::function<void(IDirect3DDevice8*)> reset_render_states = [](IDirect3DDevice8*) {};
  // Creates the scene-object kind of a type code, or null for a code without a kind.
  std::function<std::unique_ptr<CSceneObject>(int code)> create_kind = [](int) {
    return std::unique_ptr<CSceneObject>{};
  };
  SceneEditorHooks editor;
};

SceneEngineHooks& TheSceneHooks();
