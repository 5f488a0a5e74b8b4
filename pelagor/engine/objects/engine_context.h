// What the engine's objects read from the rest of the program while they move and draw.
//
// The scene step publishes the frame values (scene time, key rate, the clock's last frame
// step, the current camera's matrices) before it evaluates its cameras, lights and frames;
// they are valid during one frame. The hooks reach state that other parts own (the tank,
// the frame road's sway, the application clock, the current scene's cameras, the project's
// scene targets, the editor's marker meshes). Every default describes a program with no
// scene, no tank and no editor, so objects can be used and tested on their own; tests
// replace values and hooks to step time exactly.
#pragma once

#include <cstdint>
#include <functional>

#include "render/device/d3d8.h"

class CCamera;
class CMaterialColors;

struct SceneFrameState {
  float time = 0.0f;        // the current scene's time in seconds (for recorded keys)
  float key_rate = 6.0f;    // the current scene's key frames per second
  float last_delta = 0.0f;  // the scene clock's last frame step, seconds
  // The current camera's world and rotation matrices and position; null without a camera.
  const D3DMATRIX* camera_world = nullptr;
  const D3DMATRIX* camera_rotation = nullptr;
  const D3DMATRIX* camera_view = nullptr;
  D3DVECTOR camera_position{0.0f, 0.0f, 0.0f};
};

// EngineHooks are filled in by pelagor/app/scene_connection.cpp (the tank's through
// saver/tank/tank_install.cpp, the editor's markers through editor/editor_overlays.cpp).
struct EngineHooks {
  // The tank's mode (0 without an aquarium) and its active preset's water flow speed.
  std::function<int()> tank_mode = [] { return 0; };
  std::function<float()> water_flow_speed = [] { return 1.0f; };
  // The frame road's horizontal sway.
  std::function<float()> horizontal_sway = [] { return 0.0f; };
  // The application clock in seconds (numbered texture sequences step once per value).
  std::function<float()> app_clock = [] { return 0.0f; };
  // A camera of the current scene by slot (0 ... 19), or null.
  std::function<CCamera*(int slot)> scene_camera = [](int) -> CCamera* { return nullptr; };
  // The render-target texture of project scene 1 ... 49 while it renders to a texture.
  std::function<IDirect3DBaseTexture8*(int scene)> project_scene_target =
      [](int) -> IDirect3DBaseTexture8* { return nullptr; };
  // Draws the current scene from the given camera into the render target that is set: makes
  // it current, steps the scene, begins, renders, ends and puts the previous camera back.
  std::function<void(CCamera& camera)> render_scene_from = [](CCamera&) {};
  // The current scene's packed background colour (the clear of a camera picture).
  std::function<D3DCOLOR()> background_argb = [] { return D3DCOLOR{0}; };
  // The editor's marker meshes; each returns false when it has no mesh to draw.
  std::function<bool(IDirect3DDevice8* device)> draw_camera_marker = [](IDirect3DDevice8*) {
    return false;
  };
  std::function<bool()> has_light_markers = [] { return false; };
  std::function<void(IDirect3DDevice8* device, int type)> draw_light_marker = [](IDirect3DDevice8*,
                                                                                 int) {};
  // Evaluates keyed material colours at a time and sets them on the device when their
  // enabled flag is set; returns 1 when a material was set.
  std::function<int(CMaterialColors* colors, float time)> apply_material_colors =
      [](CMaterialColors*, float) { return 0; };
};

struct EngineContext {
  IDirect3DDevice8* device = nullptr;  // the program's device (not owned)
  SceneFrameState frame;
  EngineHooks hooks;
};

// The one context of the process.
EngineContext& TheEngineContext();
