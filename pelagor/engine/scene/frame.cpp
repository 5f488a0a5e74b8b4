/*
 * Walks a tree of frames, linked by first child and next sibling, to compute matrices, draw,
 * gather bounds and manage device resources. The recursive walks loop over siblings and descend
 * into children, so starting one at a frame also covers the siblings after it. UpdateMatrices has
 * to run before drawing, because RenderTree uses the combined matrices it leaves in the frames. A
 * transparent frame is put on the transparent queue with its arguments instead of being drawn in
 * place, and a nonzero late argument keeps it from being queued again.
 */
#include "engine/scene/frame.h"

#include <cmath>
#include <cstring>

#include "engine/objects/engine_context.h"
#include "engine/scene/material_layer.h"
#include "engine/storage/object_notice.h"
#include "engine/scene/scene_hooks.h"
#include "engine/scene/scene_object.h"
#include "engine/textures/texture_mapping_table.h"
#include "engine/scene/transparent_queue.h"

namespace {

// The product is built in a temporary, so out may be the same matrix as a or b.
void MultiplyInto(D3DXMATRIX* out, const D3DMATRIX& a, const D3DMATRIX& b) {
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                  a.m[i][3] * b.m[3][j];
  *out = r;
}

}  // namespace

CFrame::CFrame(const char* caption) {
  SetCaption(caption);
  D3DXMatrixIdentity(&m_combined);
  m_bounds.size = {1.0f, 1.0f, 1.0f};
}

CFrame::~CFrame() {
  NoticeObjectGone(static_cast<const CFrame*>(this));
  // Siblings are deleted one after another, so a long list does not recurse deeply.
  std::unique_ptr<CFrame> next = std::move(m_next);
  while (next) next = std::move(next->m_next);
}

void CFrame::SetCaption(const char* caption) { CopyFixedText(m_caption, kCaptionSize, caption); }

// The new child goes to the front: adding A, then B, gives the order B, A. A sibling chain the
// child already carried is destroyed when its link is overwritten.
void CFrame::AddChild(std::unique_ptr<CFrame> child) {
  child->m_next = std::move(m_child);
  m_child = std::move(child);
}

CTextureMappingTable& CFrame::Binding() {
  if (!m_binding) m_binding = std::make_unique<CTextureMappingTable>();
  return *m_binding;
}

// The next link is read after the callback returns, so a callback must not delete the frame it is
// given.
void CFrame::ForEachMesh(MeshCallback callback, void* user) {
  for (CFrame* f = this; f; f = f->m_next.get()) {
    if (f->m_mesh) callback(f->m_mesh.get(), f, user);
    if (f->m_child) f->m_child->ForEachMesh(callback, user);
  }
}

void CFrame::ForEachFrame(FrameCallback callback, void* user) {
  for (CFrame* f = this; f; f = f->m_next.get()) {
    callback(f, user);
    if (f->m_child) f->m_child->ForEachFrame(callback, user);
  }
}

D3DXVECTOR3 CFrame::ComputeTreeBounds() {
  BoundsRecord record;
  record.radius = BoundsRecord::kEmptyRadius;
  // Only this frame's subtree: the walk starts at the child list, not at the siblings.
  auto merge = [](CMeshObject* mesh, CFrame*, void* user) {
    auto& r = *static_cast<BoundsRecord*>(user);
    const BoundsRecord& b = mesh->m_bounds;
    // The radius doubles as the "nothing merged yet" mark, so the first mesh replaces the record
    // instead of being merged with a box at the origin.
    if (r.radius == BoundsRecord::kEmptyRadius) {
      r = b;
      // A first mesh that itself carries the mark would make the next one overwrite it, and the
      // tree would look empty at the end; 0 prevents both.
      if (r.radius == BoundsRecord::kEmptyRadius) r.radius = 0.0f;
      return;
    }
    r.minimum = {std::fmin(r.minimum.x, b.minimum.x), std::fmin(r.minimum.y, b.minimum.y),
                 std::fmin(r.minimum.z, b.minimum.z)};
    r.maximum = {std::fmax(r.maximum.x, b.maximum.x), std::fmax(r.maximum.y, b.maximum.y),
                 std::fmax(r.maximum.z, b.maximum.z)};
  };
  if (m_mesh) merge(m_mesh.get(), this, &record);
  if (m_child) m_child->ForEachMesh(merge, &record);
  if (record.radius == BoundsRecord::kEmptyRadius) {
    // A tree without a mesh has an empty box at the origin and no radius.
    m_bounds = BoundsRecord{};
    return m_bounds.size;
  }
  m_bounds = record;
  m_bounds.radius = 1.0f;
  // Meshes spanning x from -1 to 2 and from 0 to 5 merge to -1 to 5, a width of 6.
  m_bounds.size = {record.maximum.x - record.minimum.x, record.maximum.y - record.minimum.y,
                   record.maximum.z - record.minimum.z};
  return m_bounds.size;
}

void CFrame::UpdateMatrices(float time, const D3DMATRIX& parent, int reEvaluate) {
  const EngineContext& context = TheEngineContext();
  const float sway = context.hooks.horizontal_sway();
  for (CFrame* f = this; f; f = f->m_next.get()) {
    // With reEvaluate 0 the world matrix of the last evaluation is used again, and only the sway
    // and the parent's movement are applied afresh.
    if (reEvaluate) f->m_transform.Evaluate(time);
    D3DXMATRIX local = f->m_transform.m_world;
    // The sideways shift grows with distance along z: at z = -20 and a sway of 0.1, x moves by 2.
    // It is added to a copy, so it does not pile up from one update to the next.
    local._41 += std::fabs(local._43) * sway;
    // An attached frame takes the camera's matrix in place of its parent's, and its children
    // follow through the combined matrix. Without a camera matrix it falls back to the parent.
    if (f->m_transform.m_cameraAttach != CAnimTransform::kNotAttached && context.frame.camera_world)
      MultiplyInto(&f->m_combined, local, *context.frame.camera_world);
    else
      MultiplyInto(&f->m_combined, local, parent);
    if (f->m_child) f->m_child->UpdateMatrices(time, f->m_combined, reEvaluate);
  }
}

int CFrame::RenderTree(float time, CTextureMappingTable* inherited, int setMaterials,
                       int setTextures, int late, MaterialLayer* layer) {
  IDirect3DDevice8* device = TheEngineContext().device;
  SceneEngineHooks& hooks = TheSceneHooks();
  for (CFrame* f = this; f; f = f->m_next.get()) {
    if (device) device->SetTransform(D3DTS_WORLD, &f->m_combined);
    if (f->m_mesh) {
      f->m_mesh->m_world = f->m_combined;
      if (late) f->m_mesh->m_drawnLate = 1;
    }
    // Whether the mesh and the children may set their own materials; it drops to 0 once an
    // override or a layer has supplied one.
    int e = setMaterials;
    CTextureMappingTable* m = f->m_binding.get();
    bool done = false;
    if (m && setMaterials && m->ApplyMaterialOverride(time)) {
      e = 0;
      if (!late && hooks.override_alpha(m->m_materialColors) < 1.0f) {
        f->m_drawnLate = 1;
        // The queue gets the original setMaterials, not e, so that the late draw applies the
        // override again.
        TheTransparentQueue().Add(f, inherited, setMaterials, setTextures, layer);
        done = true;
      }
    }
    std::span<MaterialLayer* const> layers;
    if (!done && m && m->m_materialFlag && m->m_materialId > 0 && setTextures)
      layers = hooks.material_layers(m->m_materialId);
    if (!done && !layers.empty()) {
      bool ended = false;
      for (std::size_t row = 0; row < layers.size() && !ended; ++row) {
        MaterialLayer* l = layers[row];
        // This comes before the enabled test, so a disabled layer can still set the mapping of its
        // row.
        if (l->apply_mapping && device) m->ApplyRow(device, static_cast<int>(row));
        if (!l->enabled) continue;
        l->Update(time);
        if (l->stop) {
          ended = true;
          break;
        }
        // Only row 0 decides whether the frame is queued, before anything of it has been drawn. An
        // own material found here also holds for the rows after it, since e is not set back.
        if (row == 0) {
          if (!late && l->transparent) {
            f->m_drawnLate = 1;
            TheTransparentQueue().Add(f, inherited, setMaterials, setTextures, layer);
            ended = true;
            break;
          }
          if (l->own_material) e = 0;
        }
        const int useTextures =
            (l->kind == MaterialLayer::kNullLayer || l->use_mesh_textures) ? 1 : 0;
        if (f->m_sceneObject) f->m_sceneObject->Render(time, static_cast<int>(row), e, useTextures);
        if (f->m_mesh) f->m_mesh->Render(time, e, useTextures, l);
        // The whole subtree is drawn once per enabled row, with this frame's table and layer. Late
        // is 0, so transparent children can still queue themselves.
        if (f->m_child) f->m_child->RenderTree(time, m, e, useTextures, 0, l);
      }
      if (!ended) {
        if (!late) {
          if (f->m_mesh) f->m_mesh->m_drawnLate = 0;
          f->m_drawnLate = 0;
        }
        hooks.reset_render_states(device);
      }
    } else if (!done) {
      if (f->m_sceneObject) f->m_sceneObject->Render(time, 0, e, setTextures);
      if (f->m_mesh) f->m_mesh->Render(time, e, setTextures, layer);
      if (f->m_child) f->m_child->RenderTree(time, inherited, e, setTextures, 0, layer);
    }
    // A late draw is for the one queued frame; its siblings belong to the walk that queued it and
    // would otherwise be drawn twice.
    if (late) break;
    // Siblings draw with the arguments this frame was given, without a layer.
    layer = nullptr;
  }
  return 0;
}

int CFrame::RestoreTree(IDirect3DDevice8* device) {
  for (CFrame* f = this; f; f = f->m_next.get()) {
    if (f->m_sceneObject) f->m_sceneObject->ResetDeviceResources();
    if (f->m_mesh) f->m_mesh->RestoreDevice(device);
    if (f->m_child) f->m_child->RestoreTree(device);
  }
  return 0;
}

// The scene object is released after the mesh and the children, whereas RestoreTree brings it back
// before them.
int CFrame::ReleaseTree() {
  for (CFrame* f = this; f; f = f->m_next.get()) {
    if (f->m_mesh) f->m_mesh->ReleaseDevice();
    if (f->m_child) f->m_child->ReleaseTree();
    if (f->m_sceneObject) f->m_sceneObject->LoseDeviceResources();
  }
  return 0;
}

int CFrame::DestroyTree() {
  for (CFrame* f = this; f; f = f->m_next.get()) {
    if (f->m_mesh) f->m_mesh->Clear();
    if (f->m_child) f->m_child->DestroyTree();
    if (f->m_sceneObject) f->m_sceneObject->Destroy();
    // This frame outlives the call, so its pointers are cleared and a later walk skips the
    // destroyed object.
    f->m_sceneObject = nullptr;
    f->m_ownedSceneObject.reset();
  }
  // The links are cut only after the loop, which still needs them to reach the siblings. Children
  // and later siblings are freed here; this frame stays, empty, with its owner.
  m_mesh.reset();
  m_child.reset();
  m_next.reset();
  return 0;
}

CObj::CObj() : CFrame("CObj") {}

// Drawing happens only when pass matches the object's own, so a caller can offer it each pass in
// turn and have it drawn once.
int CObj::RenderPass(float time, int pass) {
  if (pass != m_renderPass) return 0;
  if (IDirect3DDevice8* device = TheEngineContext().device)
    device->SetTransform(D3DTS_WORLD, &m_combined);
  RenderTree(time, m_binding.get(), 1, 1, 0, nullptr);
  return 0;
}

// Draws subset 0 of this frame's mesh, without children, under the world transform already set on
// the device. The four states it changes are read first and put back afterwards, so that later
// drawing is not affected.
void CFrame::DrawWireframe(IDirect3DDevice8* device) {
  if (!device || !m_mesh || !m_mesh->m_deviceMesh) return;
  DWORD fill = 0, cull = 0, op0 = 0, op1 = 0;
  device->GetRenderState(D3DRS_FILLMODE, &fill);
  device->GetRenderState(D3DRS_CULLMODE, &cull);
  device->GetTextureStageState(0, D3DTSS_COLOROP, &op0);
  device->GetTextureStageState(1, D3DTSS_COLOROP, &op1);
  // With culling off, edges on the far side show as well.
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
  device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  m_mesh->m_deviceMesh->DrawSubset(0);
  device->SetRenderState(D3DRS_FILLMODE, fill);
  device->SetRenderState(D3DRS_CULLMODE, cull);
  device->SetTextureStageState(0, D3DTSS_COLOROP, op0);
  device->SetTextureStageState(1, D3DTSS_COLOROP, op1);
}
