// The scene's transport, its per-frame step and its render.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/storage/animation_recording.h"
#include "render/d3dx/d3dx_math.h"
#include "engine/objects/engine_context.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"
#include "engine/scene/transparent_queue.h"

namespace {

// A track may have no key list at all. That and an empty list both count as unkeyed, so StepFrame
// leaves the value as it was set.
bool HasKeys(const CKeyTrack& track) { return track.Keys() && track.Keys()->Count() > 0; }

// SetRenderState takes a DWORD, so a float state goes over as its bit pattern: 1.0f is passed as
// 0x3F800000, not as 1.
DWORD FloatBits(float f) {
  DWORD d;
  std::memcpy(&d, &f, sizeof d);
  return d;
}

// The field order must match kQuadFvf: position, normal, then one pair of texture coordinates. Its
// size is also the stream stride in RenderBackground.
struct QuadVertex {
  float x, y, z, nx, ny, nz, u, v;
};
constexpr DWORD kQuadFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// The shared background quad, made on first use on the device that draws it.
IDirect3DVertexBuffer8* g_quad = nullptr;
IDirect3DDevice8* g_quadDevice = nullptr;

// The pointer returned is borrowed and is null when the buffer can't be created; the next call
// then tries again. A change of device releases the old buffer first.
IDirect3DVertexBuffer8* SharedQuad(IDirect3DDevice8* device) {
  if (g_quad && g_quadDevice == device) return g_quad;
  if (g_quad) g_quad->Release();
  g_quad = nullptr;
  g_quadDevice = device;
  if (FAILED(device->CreateVertexBuffer(4 * sizeof(QuadVertex), D3DUSAGE_WRITEONLY, kQuadFvf,
                                        D3DPOOL_MANAGED, &g_quad)))
    return g_quad = nullptr;
  BYTE* data = nullptr;
  if (SUCCEEDED(g_quad->Lock(0, 0, &data, 0))) {
    // Triangle strip order: top left, top right, bottom left, bottom right. The quad is 200 units
    // square at z = 0 with its normals towards -z.
    const QuadVertex v[4] = {{-100, 100, 0, 0, 0, -1, 0, 0},
                             {100, 100, 0, 0, 0, -1, 1, 0},
                             {-100, -100, 0, 0, 0, -1, 0, 1},
                             {100, -100, 0, 0, 0, -1, 1, 1}};
    std::memcpy(data, v, sizeof v);
    g_quad->Unlock();
  }
  return g_quad;
}

}  // namespace

// Clearing both pointers makes a second call harmless and lets the next SharedQuad build a new
// quad.
void ReleaseSceneQuad() {
  if (g_quad) g_quad->Release();
  g_quad = nullptr;
  g_quadDevice = nullptr;
}

// ---- transport ----

void CScene::Play(int mode) {
  m_direction = 1;
  m_playMode = mode;
  // SeekTo accepts only targets of 0 or more, so -1 stands for no target and drops a seek still
  // under way.
  m_stopAt = -1.0f;
}

void CScene::Pause() {
  // The direction has to be saved before it is zeroed below.
  m_resumeDirection = m_direction;
  if (m_direction != 0) m_direction = 0;
  m_stopAt = -1.0f;
}

// m_time is not changed here: the call sets a stop target and the direction the clock must run to
// reach it. A negative target, or one equal to the current time, stops the clock instead.
void CScene::SeekTo(float target) {
  if (target >= 0.0f && target != m_time) {
    m_stopAt = target;
    m_playMode = kPlayOnce;
    m_direction = target > m_time ? 1 : -1;
  } else {
    m_stopAt = -1.0f;
    m_direction = 0;
  }
}

// The target is held within the scene's length: at 9.5 of 10 with a step of 1 it is 10. At the
// very end it equals m_time, so SeekTo just stops the clock.
void CScene::StepForward() { SeekTo(std::min(m_time + m_stepLength, m_length)); }
void CScene::StepBack() { SeekTo(std::max(m_time - m_stepLength, 0.0f)); }

// Unlike SeekTo, this and Rewind move the time at once.
void CScene::GoToEnd() {
  m_direction = 0;
  m_time = m_length;
}

void CScene::Rewind() {
  m_direction = 0;
  m_time = 0.0f;
}

// ---- one frame ----

void CScene::PublishCamera() {
  EngineContext& context = TheEngineContext();
  CCamera* camera = CurrentCamera();
  if (!camera) {
    // With no camera the pointers are cleared so that none is left to a deleted camera;
    // camera_position and the device's matrices keep their last values.
    context.frame.camera_world = nullptr;
    context.frame.camera_rotation = nullptr;
    context.frame.camera_view = nullptr;
    return;
  }
  // These point into the camera itself and hold only while it lives, whereas the position is a
  // copy of its world matrix's translation row.
  context.frame.camera_world = &camera->m_world;
  context.frame.camera_rotation = &camera->m_rotation;
  context.frame.camera_view = &camera->m_view;
  context.frame.camera_position = {camera->m_world._41, camera->m_world._42, camera->m_world._43};
  if (IDirect3DDevice8* device = context.device) {
    device->SetTransform(D3DTS_VIEW, &camera->m_view);
    device->SetTransform(D3DTS_PROJECTION, &camera->m_projection);
  }
}

namespace {

// A switch that is on with a zero vector doesn't count as motion.
bool InMotion(const CAnimTransform& t) {
  const auto turning = [](std::int32_t on, const D3DXVECTOR3& v) {
    return on != 0 && (v.x != 0.0f || v.y != 0.0f || v.z != 0.0f);
  };
  return turning(t.m_velocityOn, t.m_velocity) || turning(t.m_worldRotationOn, t.m_worldRotation) ||
         turning(t.m_localRotationOn, t.m_localRotation);
}

}  // namespace

// What the clock can change: objects and lights (their tracks and kinds), keys of the scene's
// own tracks, camera switch keys and keyed cameras. A playing clock over none of them changes
// nothing that is drawn.
bool CScene::HasTimedContent() {
  // The presence of an object or light is enough; its own keys are not examined.
  for (const auto& object : m_objects)
    if (object) return true;
  for (const auto& light : m_lights)
    if (light) return true;
  if (m_cameraKeys.Count() > 0) return true;
  // The tracks are of different classes, and the casts give the braced list a single pointer type
  // to loop over.
  for (const CKeyTrack* track : {static_cast<const CKeyTrack*>(&m_fogStartTrack),
                                 static_cast<const CKeyTrack*>(&m_fogEndTrack),
                                 static_cast<const CKeyTrack*>(&m_backgroundTrack),
                                 static_cast<const CKeyTrack*>(&m_ambientTrack),
                                 static_cast<const CKeyTrack*>(&m_fogColorTrack)})
    if (HasKeys(*track)) return true;
  for (const auto& camera : m_cameras) {
    if (!camera) continue;
    for (const CKeyTrack* track : {static_cast<const CKeyTrack*>(&camera->m_positionTrack),
                                   static_cast<const CKeyTrack*>(&camera->m_scaleTrack),
                                   static_cast<const CKeyTrack*>(&camera->m_directionTrack),
                                   static_cast<const CKeyTrack*>(&camera->m_upTrack)})
      if (HasKeys(*track)) return true;
  }
  return false;
}

bool CScene::IsMoving() {
  if (m_direction != 0 && HasTimedContent()) return true;
  // This motion counts even while the clock stands still.
  for (const auto& camera : m_cameras)
    if (camera && InMotion(*camera)) return true;
  bool moving = false;
  for (const auto& object : m_objects) {
    if (!object) continue;
    // The callback gets its result out through the user pointer. It accumulates with |= so that a
    // later still frame can't undo an earlier moving one.
    object->ForEachFrame(
        [](CFrame* frame, void* user) {
          *static_cast<bool*>(user) |= InMotion(frame->m_transform) ||
                                       (frame->m_sceneObject && frame->m_sceneObject->IsAnimating());
        },
        &moving);
    if (moving) return true;
  }
  return false;
}

void CScene::StepFrame() {
  // The clock moves first, so the context, tracks and cameras below see this frame's time.
  Tick();
  EngineContext& context = TheEngineContext();
  context.frame.time = m_time;
  context.frame.key_rate = m_keyRate;
  context.frame.last_delta = LastFrameDelta();
  // The lookup captures this scene, so it answers for the scene that stepped last. An empty or
  // out-of-range slot gives null.
  context.hooks.scene_camera = [this](int slot) -> CCamera* {
    return slot >= 0 && slot < kMaxCameras ? m_cameras[static_cast<std::size_t>(slot)].get()
                                           : nullptr;
  };
  // Render stores m_lastRenderedTime at its end. While the time stands still the tracks are not
  // evaluated, so a colour or fog value set by hand stays.
  if (m_time != m_lastRenderedTime) {
    // Tracks are evaluated in key frames, not clock time, and the fraction is kept: time 2.75 at
    // the default rate of 6 gives 16.5.
    const float f = m_time * m_keyRate;
    if (Editor()) TheSceneHooks().editor.update_timeline_time(m_time);
    auto colour = [f](CColorTrack& track, D3DCOLORVALUE& into) {
      if (HasKeys(track)) into = track.Evaluate(f);
    };
    colour(m_backgroundTrack, m_background);
    colour(m_ambientTrack, m_ambient);
    colour(m_fogColorTrack, m_fogColor);
    if (m_fogOn) {
      if (HasKeys(m_fogStartTrack)) m_fogStart = m_fogStartTrack.Evaluate(f).value;
      if (HasKeys(m_fogEndTrack)) m_fogEnd = m_fogEndTrack.Evaluate(f).value;
      // The order of these three matters: start 5 and end -3 first give start -3, then start 0,
      // then end 0.
      if (m_fogStart > m_fogEnd) m_fogStart = m_fogEnd;
      if (m_fogStart < 0.0f) m_fogStart = 0.0f;
      if (m_fogEnd < m_fogStart) m_fogEnd = m_fogStart;
    }
  }
  if (IDirect3DDevice8* device = context.device) {
    device->SetRenderState(D3DRS_FOGENABLE, m_fogOn ? TRUE : FALSE);
    device->SetRenderState(D3DRS_FOGCOLOR, PackSceneColor(m_fogColor));
    device->SetRenderState(D3DRS_FOGSTART, FloatBits(m_fogStart));
    // The larger value is taken again because the clamping above is skipped when the time hasn't
    // changed.
    device->SetRenderState(D3DRS_FOGEND, FloatBits(std::max(m_fogStart, m_fogEnd)));
    device->SetRenderState(D3DRS_FOGDENSITY, FloatBits(0.0f));
    // Fog is computed per pixel with the linear formula, which uses start and end; density plays
    // no part in it.
    device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    device->SetRenderState(D3DRS_RANGEFOGENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, PackSceneColor(m_ambient));
    device->SetRenderState(D3DRS_DITHERENABLE, TRUE);
  }
  // Cameras are evaluated even at an unchanged time, and before PublishCamera, which copies the
  // position and sends the matrices to the device.
  for (auto& camera : m_cameras)
    if (camera) camera->Evaluate(m_time);
  PublishCamera();
}

int CScene::Render(int, int mirror, int embedded) {
  EngineContext& context = TheEngineContext();
  IDirect3DDevice8* device = context.device;
  // This happens on the first render and after LoseDeviceResources; it also runs a StepFrame.
  if (!m_deviceObjectsMade) RestoreDeviceResources();
  // An embedded render keeps the stamp of the last outer one, which is how the matrix test below
  // recognises the same frame.
  if (!embedded) m_frameStartTime = *m_realTime;
  m_mirrorPass = mirror;
  TheTransparentQueue().Empty();
  // When embedded, the matrices follow the embedding clock, while the passes and the queue below
  // still get this scene's m_time.
  const float renderTime = (embedded && m_embeddingClock) ? m_embeddingClock->m_time : m_time;
  D3DXMATRIX saved;
  // Identity stands in as the root matrix for UpdateMatrices when there is no device.
  D3DXMatrixIdentity(&saved);
  if (device) device->GetTransform(D3DTS_WORLD, &saved);
  auto restoreWorld = [&] {
    if (device) device->SetTransform(D3DTS_WORLD, &saved);
  };
  const bool editor = Editor();
  // The current camera is skipped, since the view is taken from it.
  if (editor && device && (TheSceneHooks().editor.box_flags() & 2))
    for (int i = 0; i < kMaxCameras; ++i)
      if (m_cameras[static_cast<std::size_t>(i)] && i != m_currentCamera)
        m_cameras[static_cast<std::size_t>(i)]->DrawGizmo(device);
  // The result is 0 only for an embedded render whose matrices were already updated under the same
  // frame stamp. An outer render gives 1.
  const int reEvaluate = (embedded && m_lastMatrixTime == m_frameStartTime) ? 0 : 1;
  for (auto& o : m_objects)
    if (o) o->UpdateMatrices(renderTime, saved, reEvaluate);
  m_lastMatrixTime = m_frameStartTime;
  // Mirror and embedded renders draw no grid or selection box and leave the camera switch keys
  // alone.
  if (!mirror && !embedded) RenderEnvironment();
  restoreWorld();
  SetupLights();
  restoreWorld();
  SceneEngineHooks& hooks = TheSceneHooks();
  // The whole scene goes through one pass before the next begins, in the order 1, 0, 2. States are
  // reset before each object so that one object's settings don't leak into the next.
  for (int pass : {1, 0, 2}) {
    for (auto& o : m_objects) {
      if (!o) continue;
      hooks.reset_render_states(device);
      o->RenderPass(m_time, pass);
    }
    restoreWorld();
  }
  // The camera is looked up here because RenderEnvironment may have switched it.
  CCamera* camera = CurrentCamera();
  const D3DVECTOR position =
      camera ? D3DVECTOR{camera->m_world._41, camera->m_world._42, camera->m_world._43}
             : D3DVECTOR{0.0f, 0.0f, 0.0f};
  TheTransparentQueue().Flush(device, m_time, camera ? &position : nullptr);
  hooks.reset_render_states(device);
  if (device) device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  restoreWorld();
  m_mirrorPass = 0;
  // This must come after RenderEnvironment, which compares it with m_time to decide whether to
  // read the camera keys.
  m_lastRenderedTime = m_time;
  return 1;
}

void CScene::RenderEnvironment() {
  IDirect3DDevice8* device = TheEngineContext().device;
  SceneEngineHooks& hooks = TheSceneHooks();
  const bool editor = Editor();
  D3DXMATRIX saved;
  D3DXMatrixIdentity(&saved);
  if (device) {
    // Full white ambient without fog keeps the scene's own ambient and fog off the grid and
    // selection box. The scene's values go back at the end.
    device->SetRenderState(D3DRS_AMBIENT, 0xffffffffu);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->GetTransform(D3DTS_WORLD, &saved);
  }
  if (editor) {
    hooks.reset_render_states(device);
    hooks.editor.draw_grid(device);
    if (device) device->SetTransform(D3DTS_WORLD, &saved);
    hooks.reset_render_states(device);
    DrawSelectionBox();
    if (device) device->SetTransform(D3DTS_WORLD, &saved);
  }
  if (m_time != m_lastRenderedTime) {
    const std::uint8_t* key = m_cameraKeys.GetKey(KeyFrameAt(m_time, m_keyRate));
    if (key) {
      // A key is one signed byte, so 255 reads as -1 and is rejected. A slot that is out of range
      // or empty leaves the current camera in place.
      const int slot = static_cast<std::int8_t>(*key);
      if (slot >= 0 && slot < kMaxCameras && m_cameras[static_cast<std::size_t>(slot)]) {
        m_currentCamera = slot;
      }
    } else {
      // With no key for this time the scene falls back to camera 0.
      m_currentCamera = 0;
    }
  }
  if (device) {
    device->SetRenderState(D3DRS_AMBIENT, PackSceneColor(m_ambient));
    device->SetRenderState(D3DRS_FOGENABLE, m_fogOn ? TRUE : FALSE);
    device->SetTransform(D3DTS_WORLD, &saved);
  }
}

void CScene::SetupLights() {
  IDirect3DDevice8* device = TheEngineContext().device;
  if (!device) return;
  D3DXMATRIX saved;
  device->GetTransform(D3DTS_WORLD, &saved);
  const bool boxes = Editor() && (TheSceneHooks().editor.box_flags() & 4) && !m_mirrorPass;
  for (int i = 0; i < kLightSlots; ++i) {
    CLight* light = m_lights[static_cast<std::size_t>(i)].get();
    // Empty slots are switched off explicitly, since the device keeps a light enabled until told
    // otherwise.
    if (!light) {
      device->LightEnable(static_cast<DWORD>(i), FALSE);
      continue;
    }
    // Evaluate comes before m_on and m_light are read, so the device gets this frame's values.
    light->Evaluate(m_time, device);
    if (light->m_on) {
      device->SetLight(static_cast<DWORD>(i), &light->m_light);
      device->LightEnable(static_cast<DWORD>(i), TRUE);
    } else {
      device->LightEnable(static_cast<DWORD>(i), FALSE);
    }
    if (boxes) light->DrawGizmo(device);
    device->SetTransform(D3DTS_WORLD, &saved);
  }
}

void CScene::DrawSelectionBox() {
  SceneEngineHooks& hooks = TheSceneHooks();
  if (m_selectionKind != kSelectObject || !(hooks.editor.box_flags() & 1)) return;
  IDirect3DDevice8* device = TheEngineContext().device;
  D3DXVECTOR3 size;
  const D3DMATRIX* world = nullptr;
  D3DXVECTOR3 position;
  // With Caps Lock on, the box goes round the picked mesh frame instead of the whole selected
  // object.
  if (hooks.editor.caps_lock() && m_pickedMeshFrame) {
    size = m_pickedMeshFrame->m_transform.m_boundingSize;
    world = &m_pickedMeshFrame->m_combined;
    position = m_pickedMeshFrame->m_transform.m_position;
  } else if (m_selectedTransform) {
    size = m_selectedTransform->m_boundingSize;
    world = &m_selectedTransform->m_world;
    position = m_selectedTransform->m_position;
  } else {
    return;
  }
  // Each side is scaled to a little over half: 10 becomes about 5.26.
  const D3DXVECTOR3 boxSize(size.x * 0.5263158f, size.y * 0.5263158f, size.z * 0.5263158f);
  D3DXMATRIX moved;
  D3DXMatrixTranslation(&moved, position.x, position.y, position.z);
  // The first box uses the position alone, without rotation or parents; the second uses the full
  // world matrix. They coincide only when that matrix is the same plain translation.
  hooks.editor.draw_selection_box(device, boxSize, moved, D3DCOLOR(0xff990088u));
  hooks.editor.draw_selection_box(device, boxSize, *world, D3DCOLOR(0xffffffffu));
}

void CScene::RenderBackground() {
  IDirect3DDevice8* device = TheEngineContext().device;
  if (!device) return;
  IDirect3DVertexBuffer8* quad = SharedQuad(device);
  const D3DCOLOR packed = PackSceneColor(m_background);
  const DWORD a = packed >> 24;
  // Alpha of 254 or 255, or a missing quad, gives a plain clear. Otherwise the colour is blended
  // over what the target holds: alpha 34 covers about 13% and leaves 87%. Neither target nor depth
  // is cleared on that path.
  if (a > 253 || !quad) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, packed, 1.0f, 0);
    return;
  }
  D3DXMATRIX saved;
  device->GetTransform(D3DTS_WORLD, &saved);
  D3DMATERIAL8 veil{};
  // Black diffuse keeps the scene's lights from tinting the veil, while its alpha sets the blend
  // weight. The colour comes from the emissive and ambient parts.
  veil.Diffuse = {0.0f, 0.0f, 0.0f, float(a) / 255.0f};
  veil.Ambient = veil.Emissive = m_background;
  device->SetMaterial(&veil);
  D3DXMATRIX world;
  CCamera* camera = CurrentCamera();
  // The quad sits just past the near plane so that it isn't clipped: near 1.0 puts it at 1.2.
  const float d = camera ? camera->m_near + 0.2f : 1.0f;
  D3DXMatrixTranslation(&world, 0.0f, 0.0f, d);
  if (camera) {
    // The quad is first pushed along z, then turned and moved with the camera, so it stays square
    // in front of the view.
    D3DXMATRIX placed = camera->m_rotation;
    placed._41 = camera->m_world._41;
    placed._42 = camera->m_world._42;
    placed._43 = camera->m_world._43;
    placed._44 = 1.0f;
    D3DXMatrixMultiply(&world, &world, &placed);
  }
  device->SetTransform(D3DTS_WORLD, &world);
  // The veil writes no depth and ignores what is there, so it neither hides objects drawn later
  // nor is hidden itself.
  device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device->SetTexture(0, nullptr);
  device->SetStreamSource(0, quad, sizeof(QuadVertex));
  device->SetVertexShader(kQuadFvf);
  // The frame road draws the veil before it begins the frame's scene, and the device draws
  // only inside one: the veil brings its own.
  const bool began = SUCCEEDED(device->BeginScene());
  device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  // If a scene was already open, BeginScene fails, the draw goes into that scene, and its owner
  // must end it.
  if (began) device->EndScene();
  // These are fixed values, not the states found on entry; the blend factors, material and stream
  // stay as the veil set them.
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  device->SetTransform(D3DTS_WORLD, &saved);
}

void CScene::RestoreDeviceResources() {
  IDirect3DDevice8* device = TheEngineContext().device;
  for (auto& o : m_objects)
    if (o) o->RestoreTree(device);
  StepFrame();
  m_deviceObjectsMade = 1;
  TheSceneHooks().editor.make_selection_box(1.0f);
}

void CScene::LoseDeviceResources() {
  // A kind made before the scene's first frame has drawn once and holds device objects of
  // its own: those go whether or not the scene's own device objects were made.
  for (auto& o : m_objects)
    if (o) o->ReleaseTree();
  // Without this flag set there is nothing further to release, so a repeated call ends here.
  if (!m_deviceObjectsMade) return;
  for (auto& c : m_cameras)
    if (c) c->ReleaseRenderTargets();
  m_deviceObjectsMade = 0;
  if (m_renderTexture) m_renderTexture->Release();
  if (m_renderDepth) m_renderDepth->Release();
  // Cleared pointers keep a later call from releasing the same texture and depth surface twice.
  m_renderTexture = nullptr;
  m_renderDepth = nullptr;
  TheSceneHooks().editor.release_selection_box();
  // The quad is shared between scenes; SharedQuad makes it again at the next background that asks
  // for it.
  ReleaseSceneQuad();
}
