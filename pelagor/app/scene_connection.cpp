/*
 * Joins the scene engine and the application in both directions. The engine's tables get functions
 * that read the application's state, and app.Hooks() gets the steps that create, advance, draw and
 * tear down scenes. These functions look up the current scene, project and device when they are
 * called, so they follow a change of any of them. Some capture app by reference, so app must
 * outlive the tables.
 */
#include "app/scene_connection.h"

#include <memory>

#include "saver/creatures/creature_kinds.h"
#include "engine/objects/engine_context.h"
#include "engine/kinds/kind_factory.h"
#include "engine/materials/material_hooks.h"
#include "engine/materials/material_scene.h"
#include "engine/particles/particle_hooks.h"
#include "engine/particles/particle_kind.h"
#include "engine/project/project.h"
#include "saver/app/app_state.h"
#include "saver/app/scene_app.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"
#include "engine/kinds/scene_ref_object.h"
#include "saver/tank/aquarium_tank.h"
#include "saver/tank/tank_hooks.h"
#include "saver/tankcore/tank_state.h"
#include "engine/objects/camera.h"
#include "engine/storage/animation_recording.h"
#include "engine/textures/texture_library.h"
#include "saver/app/camera_sway.h"
#include "saver/tanksettings/tank_settings_globals.h"

namespace {

// Copies the application's current device and world time to where the engine reads them. The hooks
// that create, load, step or draw a background call it first, so they do not work with a device
// from an earlier call; render_scene does not call it and relies on what was set before.
void UseDevice() {
  TheEngineContext().device = TheDevice();
  TheTextureLibrary().SetDevice(TheDevice());
  SceneWorldTime() = WorldTime();
}

}  // namespace

void ConnectSceneEngine(CSceneApp& app) {
  ConnectSceneMaterials();
  // The project's player-mode flag is the one start-up keeps.
  TheProject();
  // The engine gets the address, not a copy, so a player mode set later in start-up is still seen.
  ThePlayerModeFlag() = &TheAppState().player_mode;
  SceneEngineHooks& engine = TheSceneHooks();
  engine.player_mode = [] { return CProject::PlayerMode(); };
  engine.player_build = [] { return TheAppState().player_build != 0; };
  // The inner hook is looked up at the call, which allows it to be filled further down in this
  // function; it must not be called before that.
  engine.tank_hold = [&app] { return app.Hooks().tank_hold(); };
  engine.create_kind = CreateSceneKind;
  RegisterParticleKind();
  RegisterCreatureKinds();
  TheParticleHooks().aquarium_edition = [] { return TheAppState().aquarium != 0; };
  TheMaterialHooks().aquarium_edition = [] { return TheAppState().aquarium != 0; };
  ConnectSceneRenderHooks();
  TheSceneRefHooks().project_scene = [](int slot) { return TheProject().Scene(slot); };
  // The frames and texture mappings bend by the horizontal sway that the saver's timer and
  // the editor's sway keys drive.
  TheEngineContext().hooks.horizontal_sway = [] { return HorizontalSway(); };
  // Texture sequences step once per frame of the application's clock.
  TheEngineContext().hooks.app_clock = [&app] { return app.m_time; };
  MaterialHooks& materials = TheMaterialHooks();
  materials.display_width = [] { return static_cast<int>(g_saverDisplaySettings.screenWidth); };
  materials.camera_picture_state = [](int camera) {
    CScene* scene = TheCurrentScene();
    // Zero covers a missing scene, an index out of range and an empty camera slot, so a caller
    // cannot tell these from a picture state of 0.
    if (!scene || camera < 0 || camera >= CScene::kMaxCameras) return 0;
    const CCamera* c = scene->m_cameras[static_cast<std::size_t>(camera)].get();
    return c ? static_cast<int>(c->m_pictureState) : 0;
  };
  TheEngineContext().hooks.project_scene_target = [](int slot) -> IDirect3DBaseTexture8* {
    CScene* scene = TheProject().Scene(slot);
    // Gives null unless the slot's scene exists and renders to a texture. No COM reference is
    // added for the caller.
    return scene && scene->m_renderToTexture ? scene->m_renderTexture : nullptr;
  };

  SceneAppHooks& hooks = app.Hooks();
  // The fish tank behind the aquarium objects, with the frame road's hold and fade.
  InstallAquariumTank();
  TheTankHooks().frame_elapsed = [&app] { return app.m_elapsedTime; };
  // The spelled-out int& matters: a deduced return type would be a plain int, and callers could no
  // longer change the hold itself.
  hooks.tank_hold = []() -> int& { return g_tankState.hold; };
  hooks.fade_level = [] { return g_tankState.fadeLevel; };
  hooks.has_scene = [] { return TheCurrentScene() != nullptr; };
  hooks.scene_speed = [] {
    CScene* scene = TheCurrentScene();
    // Without a scene the factor is 1, which leaves time unscaled.
    return scene ? scene->m_timeScale : 1.0f;
  };
  hooks.motion_blur = [] {
    CScene* scene = TheCurrentScene();
    return scene && scene->m_motionBlur;
  };
  hooks.render_background = [] {
    UseDevice();
    if (CScene* scene = TheCurrentScene()) scene->RenderBackground();
  };
  hooks.background_alpha = [] {
    CScene* scene = TheCurrentScene();
    // With no scene the background counts as opaque black: alpha 1 here, and 0, 0, 0 from
    // background_color.
    return scene ? scene->m_background.a : 1.0f;
  };
  hooks.recording = [] { return IsAnimationRecording(); };
  hooks.background_color = [](float* r, float* g, float* b) {
    CScene* scene = TheCurrentScene();
    *r = scene ? scene->m_background.r : 0.0f;
    *g = scene ? scene->m_background.g : 0.0f;
    *b = scene ? scene->m_background.b : 0.0f;
  };
  hooks.step_scene = [] {
    UseDevice();
    if (CScene* scene = TheCurrentScene()) scene->StepFrame();
  };
  hooks.animating = [] {
    // A project with a non-zero direction counts as animating even when the current scene stands
    // still or there is none.
    if (TheProject().m_direction != 0) return true;
    CScene* scene = TheCurrentScene();
    return scene && scene->IsMoving();
  };
  hooks.render_scene = [] {
    if (CScene* scene = TheCurrentScene()) scene->Render(-1, 0, 0);
  };
  hooks.set_project_time = [](float seconds) { TheProject().m_time = seconds; };
  hooks.step_project = [] { TheProject().StepFrame(); };
  hooks.create_scene = [] {
    // The device is passed on first, so the initial scene is created with the current one.
    UseDevice();
    CScene* scene = TheProject().CreateInitialScene();
    scene->Play(CTimelineClock::kPlayLoop);
  };
  hooks.load_object = [](const std::string& path) {
    CScene* scene = TheCurrentScene();
    if (!scene) return -1;
    UseDevice();
    const int slot = scene->LoadXObject(path.c_str(), -1);
    // A negative slot goes back to the caller as it is, just like the -1 for no scene; used as an
    // index, it would turn into a huge size_t.
    if (slot >= 0) {
      CObj& object = *scene->m_objects[static_cast<std::size_t>(slot)];
      object.ReleaseTree();
      object.RestoreTree(TheDevice());
    }
    return slot;
  };
  hooks.lose_scenes = [] { TheProject().LoseSceneDevices(); };
  // The scenes hold device objects: they go while the device still exists.
  hooks.clear_scene = [] {
    // The current-scene pointer is cleared right after the scenes are destroyed, so a later hook
    // finds null and takes its no-scene branch instead of following a dangling pointer. The
    // engine's device pointer goes last, after the quad and the textures have been released.
    TheProject().DestroyScenes();
    TheCurrentScene() = nullptr;
    ReleaseSceneQuad();
    TheTextureLibrary().Clear();
    TheEngineContext().device = nullptr;
  };
}
