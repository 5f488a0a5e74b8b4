/*
 * Renders the current scene a second time from inside its own Render call, with a reflection as
 * the world matrix and four clip planes around the mirror's outline. That nested pass disturbs the
 * frames' combined matrices and the shared transparent queue, so both are copied before it and put
 * back after it. The test at the top of Render ends the recursion: a mirror reached during a
 * mirror pass, or while it is busy, returns at once.
 */
#include "engine/kinds/plane_mirror_object.h"

#include <utility>
#include <vector>

#include "render/d3dx/d3dx_matrix.h"
#include "render/d3dx/d3dx_plane.h"
#include "render/d3dx/mesh/d3dx_shapes.h"
#include "render/d3dx/d3dx_vector.h"
#include "engine/objects/engine_context.h"
#include "engine/scene/frame.h"
#include "engine/kinds/kind_build.h"
#include "engine/scene/scene.h"
#include "engine/scene/transparent_queue.h"

void CMeshObjectKind::Build() {
  KindBuild how;
  how.device_copy = false;  // the square gets its device copy at the next device restore
  how.rename = false;
  CMeshObject* mesh = KindMesh(m_node, how);
  if (!mesh) return;
  ID3DXMesh* square = nullptr;
  // A depth of 0 flattens the box to a square from -1 to 1, which agrees with the default
  // m_halfSize of 1.
  const HRESULT hr = D3DXCreateBox(TheEngineContext().device, 2.0f, 2.0f, 0.0f, &square);
  FinishKindBuild(m_node, mesh, hr, square, how);
  m_created = 1;
}

int CMeshObjectKind::Render(float, int row, int, int) {
  CScene* scene = TheCurrentScene();
  if (!scene || scene->m_mirrorPass || m_busy || row != 0 || !m_node) return 0;
  if (!m_created) Build();
  IDirect3DDevice8* device = TheEngineContext().device;
  if (!device) return 0;
  m_busy = 1;
  // A copy, because the nested pass replaces m_combined.
  const D3DXMATRIX w = m_node->m_combined;
  D3DXMATRIX saved;
  device->GetTransform(D3DTS_WORLD, &saved);
  const float x = m_halfSize.x, y = m_halfSize.y;
  const D3DXVECTOR3 corners[4] = {{-x, y, 0.0f}, {x, y, 0.0f}, {-x, -y, 0.0f}, {x, -y, 0.0f}};
  D3DXVECTOR3 tl, tr, bl, br;
  D3DXVec3TransformCoord(&tl, &corners[0], &w);
  D3DXVec3TransformCoord(&tr, &corners[1], &w);
  D3DXVec3TransformCoord(&bl, &corners[2], &w);
  D3DXVec3TransformCoord(&br, &corners[3], &w);
  D3DXPLANE mirror;
  // The corners are already in world space, so the plane and the reflection made from it are too.
  D3DXPlaneFromPoints(&mirror, &tl, &tr, &bl);
  D3DXMATRIX reflect;
  D3DXMatrixReflect(&reflect, &mirror);
  device->SetTransform(D3DTS_WORLD, &reflect);

  D3DXVECTOR3 e(0.0f, 0.0f, 0.0f);
  if (CCamera* camera = scene->CurrentCamera())
    e = D3DXVECTOR3(camera->m_world._41, camera->m_world._42, camera->m_world._43);
  D3DXPLANE planes[4];
  // Top, right, bottom and left edge, each joined with the eye. The corners run round the outline
  // in one sense, so the four planes agree on which side is inside; swapping two points in one
  // call would turn that plane and clip away the picture.
  D3DXPlaneFromPoints(&planes[0], &tr, &tl, &e);
  D3DXPlaneFromPoints(&planes[1], &br, &tr, &e);
  D3DXPlaneFromPoints(&planes[2], &bl, &br, &e);
  D3DXPlaneFromPoints(&planes[3], &tl, &bl, &e);
  for (DWORD i = 0; i < 4; ++i) device->SetClipPlane(i, &planes[i].a);
  // 15 is binary 1111, which enables clip planes 0 to 3.
  device->SetRenderState(D3DRS_CLIPPLANEENABLE, 15);

  // The outer pass goes on after the mirror: keep its queued transparent frames, and give
  // its frames back the matrices the reflected pass replaced.
  TransparentQueue& queue = TheTransparentQueue();
  std::vector<TransparentEntry> queued;
  for (int i = 0; i < queue.Count(); ++i) queued.push_back(queue.Entry(i));
  std::vector<D3DXMATRIX> matrices;
  auto keep = [](CFrame* f, void* user) {
    static_cast<std::vector<D3DXMATRIX>*>(user)->push_back(f->m_combined);
  };
  // The matrices are stored in visiting order without naming their frames, so the loop that puts
  // them back must walk the same objects in the same order.
  for (auto& o : scene->m_objects)
    if (o) o->ForEachFrame(keep, &matrices);
  DWORD cull = D3DCULL_CCW;
  device->GetRenderState(D3DRS_CULLMODE, &cull);
  // The reflection turns the winding round.
  device->SetRenderState(D3DRS_CULLMODE, cull == D3DCULL_CW ? D3DCULL_CCW : D3DCULL_CW);
  scene->Render(-1, 1, 0);
  device->SetRenderState(D3DRS_CULLMODE, cull);
  std::size_t next = 0;
  auto put = [](CFrame* f, void* user) {
    auto* state = static_cast<std::pair<std::vector<D3DXMATRIX>*, std::size_t*>*>(user);
    if (*state->second < state->first->size()) f->m_combined = (*state->first)[(*state->second)++];
  };
  std::pair<std::vector<D3DXMATRIX>*, std::size_t*> state{&matrices, &next};
  for (auto& o : scene->m_objects)
    if (o) o->ForEachFrame(put, &state);
  // Entries left from the reflected pass go first, or they would be drawn along with the outer
  // pass's own.
  queue.Empty();
  for (const TransparentEntry& t : queued)
    queue.Add(t.frame, t.binding, t.set_materials, t.set_textures, t.layer);

  device->SetTransform(D3DTS_WORLD, &saved);
  device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
  device->SetTransform(D3DTS_WORLD, &saved);
  m_busy = 0;
  return 1;
}
