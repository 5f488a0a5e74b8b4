// CScene::PickAndDrag and CScene::IsPointVisible, with the tables they share.
#include "engine/scene/scene_picking.h"

#include <algorithm>
#include <cmath>

#include "render/d3dx/d3dx_intersect.h"
#include "render/d3dx/d3dx_matrix.h"
#include "render/d3dx/mesh/d3dx_mesh.h"
#include "render/d3dx/mesh/d3dx_project.h"
#include "render/d3dx/d3dx_vector.h"
#include "engine/objects/engine_context.h"
#include "engine/scene/frame.h"
#include "engine/scene/mesh_object.h"
#include "platform/messages.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"

// One static instance keeps the hit list and previous_pick alive between calls; the next click
// needs them to step on to the object behind.
PickTables& ThePickTables() {
  static PickTables tables;
  return tables;
}

// Refills the table from the start for each tree, so an earlier tree's pairs are overwritten and
// must not be kept across calls. A null root leaves the table empty.
void CollectMeshFrames(CFrame* root) {
  PickTables& t = ThePickTables();
  t.mesh_frame_count = 0;
  if (!root) return;
  auto add = [](CMeshObject* mesh, CFrame* frame, void* user) {
    auto& tables = *static_cast<PickTables*>(user);
    // A full table drops further meshes without ending the tree walk.
    if (tables.mesh_frame_count >= PickTables::kMaxMeshFrames) return;
    tables.mesh_frames[static_cast<std::size_t>(tables.mesh_frame_count++)] = {mesh, frame};
    // Reported as the 999th pair goes in, so at most once per walk; one more pair still fits after
    // the message.
    if (tables.mesh_frame_count == PickTables::kMaxMeshFrames - 1)
      MessageF("!TOO MANY OBJECTS IN FRAME (>>1000)");
  };
  root->ForEachMesh(add, &t);
}

// hit_count is what makes the old entries unused; their frame pointers stay in the table and must
// not be followed.
void ResetFlareHits() {
  PickTables& t = ThePickTables();
  for (PickHit& h : t.hits) h.distance = 0.0f;
  t.hit_count = 0;
  t.previous_pick = nullptr;
}

// Turns the pixel into a view-space direction at depth 1, then takes it to world space. With a
// width of 800, px 400 gives x = 0 and px 800 gives 1 / _11; y is negated because pixel rows run
// downward. Width, height, _11 and _22 must not be zero. Off-centre terms of the projection are
// not used.
void PickRay(float px, float py, float width, float height, const D3DXMATRIX& view,
             const D3DXMATRIX& projection, D3DXVECTOR3* origin, D3DXVECTOR3* direction) {
  const D3DXVECTOR3 v((2.0f * px / width - 1.0f) / projection._11,
                      -(2.0f * py / height - 1.0f) / projection._22, 1.0f);
  D3DXMATRIX inverse;
  // A view matrix without an inverse is treated as identity, so the ray then starts at the world
  // origin.
  if (!D3DXMatrixInverse(&inverse, nullptr, &view)) D3DXMatrixIdentity(&inverse);
  const D3DXVECTOR3 zero(0.0f, 0.0f, 0.0f);
  // The eye is the view-space origin, so it takes the translation; the direction below must not,
  // hence the two different transforms.
  D3DXVec3TransformCoord(origin, &zero, &inverse);
  D3DXVECTOR3 d;
  D3DXVec3TransformNormal(&d, &v, &inverse);
  D3DXVec3Normalize(direction, &d);
}

// Works in the mesh's own space by taking the ray through the inverse of the frame's combined
// matrix, which must be up to date. A missing mesh, device copy or frame counts as a miss.
// distance and face are written only on a hit.
bool RayHitsMesh(const MeshFramePair& pair, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction,
                 float* distance, DWORD* face) {
  CMeshObject* mesh = pair.mesh;
  if (!mesh || !mesh->m_deviceMesh || !pair.frame) return false;
  D3DXMATRIX inverse;
  const D3DXMATRIX world = pair.frame->m_combined;
  // A frame scaled to zero on an axis has no inverse and cannot be hit.
  if (!D3DXMatrixInverse(&inverse, nullptr, &world)) return false;
  D3DXVECTOR3 o, d;
  D3DXVec3TransformCoord(&o, &origin, &inverse);
  // The direction is deliberately not normalised again, which keeps the distance in world units.
  // With a world scale of 2, a hit 10 units away is 5 units away here, but d has length 0.5, and 5
  // / 0.5 is 10 again.
  D3DXVec3TransformNormal(&d, &direction, &inverse);
  const D3DXVECTOR3 lo(mesh->m_bounds.minimum.x, mesh->m_bounds.minimum.y,
                       mesh->m_bounds.minimum.z);
  const D3DXVECTOR3 hi(mesh->m_bounds.maximum.x, mesh->m_bounds.maximum.y,
                       mesh->m_bounds.maximum.z);
  // The cheap box test spares most rays the walk over the triangles. It relies on m_bounds
  // matching the mesh; bounds that are too small would hide real hits.
  if (!D3DXBoxBoundProbe(&lo, &hi, &o, &d)) return false;
  BOOL hit = FALSE;
  float dist = 0.0f;
  DWORD index = 0;
  if (FAILED(D3DXIntersect(mesh->m_deviceMesh, &o, &d, &hit, &index, nullptr, nullptr, &dist)) ||
      !hit)
    return false;
  *distance = dist;
  if (face) *face = index;
  return true;
}

namespace {

// Gives the size as floats for the pixel arithmetic. A zero size is refused because the callers
// divide by it; on failure the outputs are left untouched.
bool BackBufferSize(IDirect3DDevice8* device, float* width, float* height) {
  IDirect3DSurface8* back = nullptr;
  if (!device || FAILED(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back)) || !back)
    return false;
  D3DSURFACE_DESC desc{};
  const HRESULT hr = back->GetDesc(&desc);
  // GetBackBuffer added a reference, so it is released before the result is looked at and no
  // return path keeps it.
  back->Release();
  if (FAILED(hr) || desc.Width == 0 || desc.Height == 0) return false;
  *width = static_cast<float>(desc.Width);
  *height = static_cast<float>(desc.Height);
  return true;
}

// While map painting is on, a click paints the plane z = 15 of the fish space grid: the ray
// is tested against the overlays' box placed at each cell of rows 0 ... X and columns
// 1 ... Y - 1 (cells of size 1, the grid's only size).
void PaintObstacleMap(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) {
  // Each box the ray passes through is painted, not just the nearest one. Without the overlay box
  // nothing is painted.
  SceneEngineHooks& hooks = TheSceneHooks();
  ID3DXMesh* box = hooks.editor.overlay_box();
  if (!box) return;
  constexpr float s = 1.0f;
  constexpr int kPlane = 15;
  int extentX = 0, extentY = 0;
  hooks.tank_extent(&extentX, &extentY);
  const bool shift = hooks.editor.shift_held();
  for (int r = 0; r <= extentX; ++r)
    for (int j = 1; j <= extentY - 1; ++j) {
      // The box's world is a scaling by s and a move by (s (r + 1), s (j + 1), 16 s): the
      // ray goes the other way into the box's space.
      const D3DXVECTOR3 o((origin.x - s * static_cast<float>(r + 1)) / s,
                          (origin.y - s * static_cast<float>(j + 1)) / s,
                          (origin.z - 16.0f * s) / s);
      const D3DXVECTOR3 d(direction.x / s, direction.y / s, direction.z / s);
      BOOL hit = FALSE;
      float dist = 0.0f;
      // A hit at distance 0 or behind the origin does not paint.
      if (FAILED(D3DXIntersect(box, &o, &d, &hit, nullptr, nullptr, nullptr, &dist)) || !hit ||
          !(dist > 0.0f))
        continue;
      // With shift held the hit cell alone is toggled: 1 becomes 0 and any other value becomes 1.
      if (shift) {
        if (std::uint8_t* cell = hooks.fish_grid_cell(r, j, kPlane)) *cell = *cell == 1 ? 0 : 1;
      } else {
        // Without shift the whole row is rewritten: with extentY 6 and a hit at j = 3, cells 0 to
        // 3 become 1 and cells 4 to 6 become 0. If several boxes of a row are hit, the highest j
        // is written last and decides the row.
        for (int i = 0; i <= extentY; ++i)
          if (std::uint8_t* cell = hooks.fish_grid_cell(r, i, kPlane)) *cell = i <= j ? 1 : 0;
      }
    }
}

}  // namespace

// Finds the nearest mesh hit of each object, sorts the objects by that distance and selects one of
// them. The result is left in the scene's selection fields and the shared tables; the return value
// is 0 on every path.
int CScene::PickAndDrag() {
  PickTables& t = ThePickTables();
  t.hit_count = 0;
  if (m_mirrorPass || TheCurrentScene() != this) return 0;
  IDirect3DDevice8* device = TheEngineContext().device;
  SceneEditorHooks& editor = TheSceneHooks().editor;
  int cx = 0, cy = 0;
  float width = 0.0f, height = 0.0f;
  // Up to here the selection is untouched, so a cursor outside the view does not clear it.
  if (!editor.cursor_in_view(&cx, &cy) || !BackBufferSize(device, &width, &height)) return 0;
  D3DXMATRIX view, projection;
  device->GetTransform(D3DTS_VIEW, &view);
  device->GetTransform(D3DTS_PROJECTION, &projection);
  D3DXVECTOR3 origin, direction;
  PickRay(static_cast<float>(cx), static_cast<float>(cy), width, height, view, projection, &origin,
          &direction);
  m_pickedMeshFrame = nullptr;
  m_selectedTransform = nullptr;
  if (editor.map_painting()) PaintObstacleMap(origin, direction);

  for (int slot = 0; slot < kMaxObjects && t.hit_count < PickTables::kMaxHits; ++slot) {
    CObj* root = m_objects[static_cast<std::size_t>(slot)].get();
    if (!root) continue;
    CollectMeshFrames(root);
    // Zero stands for "no hit yet", which works because a distance must be above 0 to be accepted.
    float nearest = 0.0f;
    CFrame* nearestFrame = nullptr;
    for (int i = 0; i < t.mesh_frame_count; ++i) {
      const MeshFramePair& pair = t.mesh_frames[static_cast<std::size_t>(i)];
      float d = 0.0f;
      if (!RayHitsMesh(pair, origin, direction, &d)) continue;
      if (d > 0.0f && d < PickTables::kPickRange && (nearest == 0.0f || d < nearest)) {
        nearest = d;
        nearestFrame = pair.frame;
      }
    }
    if (nearest > 0.0f) {
      // A root without a scene object is a plain model and gets kSelectObject.
      const int kind = root->m_sceneObject ? root->m_sceneObject->GetType() : kSelectObject;
      m_selectionKind = kind;
      t.hits[static_cast<std::size_t>(t.hit_count++)] = {root, kind, slot, nearest, nearestFrame};
    }
  }

  // Indices are sorted rather than the hits, which stay in slot order. The stable sort keeps
  // equally distant objects in that order too, so repeated clicks meet them in the same sequence.
  for (int i = 0; i < t.hit_count; ++i) t.order[static_cast<std::size_t>(i)] = i;
  std::stable_sort(t.order.begin(), t.order.begin() + t.hit_count, [&t](int a, int b) {
    return t.hits[static_cast<std::size_t>(a)].distance <
           t.hits[static_cast<std::size_t>(b)].distance;
  });

  const PickHit* chosen = nullptr;
  if (t.hit_count > 0) {
    chosen = &t.hits[static_cast<std::size_t>(t.order[0])];
    // Steps to the object just behind the previous pick. With A, B and C hit from near to far,
    // clicks choose A, B, C and then A again: the loop stops before the last hit, so a previous
    // pick of C is not found and the nearest stays chosen. The same happens when the previous
    // object is no longer under the cursor.
    if (t.previous_pick) {
      for (int i = 0; i + 1 < t.hit_count; ++i)
        if (t.hits[static_cast<std::size_t>(t.order[static_cast<std::size_t>(i)])].root ==
            t.previous_pick) {
          chosen = &t.hits[static_cast<std::size_t>(t.order[static_cast<std::size_t>(i + 1)])];
          break;
        }
    }
  }
  if (chosen) {
    t.previous_pick = chosen->root;
    m_pickedFrame = chosen->root;
    m_pickedMeshFrame = chosen->mesh_frame;
    m_selectedSlot = chosen->slot;
    m_selectionKind = chosen->kind;
    // Points into the root frame itself, so it is valid only while that object exists.
    m_selectedTransform = &chosen->root->m_transform;
    if (Editor()) editor.show_selection(*this);
  } else {
    // A click on nothing ends the cycle; the next one starts from the nearest object.
    t.previous_pick = nullptr;
    if (Editor()) editor.show_no_page();
  }
  return 0;
}

// Returns 0 when a mesh lies between the camera and the point, otherwise 1. The optional factor
// tells how central the point is on screen: 1 in the middle, 0 at the middle of an edge and about
// -0.41 in a corner.
int CScene::IsPointVisible(float x, float y, float z, float* factor) {
  IDirect3DDevice8* device = TheEngineContext().device;
  const D3DXVECTOR3 point(x, y, z);
  D3DXVECTOR3 eye(0.0f, 0.0f, 0.0f);
  // Without a current camera the distance is measured from the world origin.
  if (CCamera* camera = CurrentCamera())
    eye = D3DXVECTOR3(camera->m_world._41, camera->m_world._42, camera->m_world._43);
  const D3DXVECTOR3 toPoint(point.x - eye.x, point.y - eye.y, point.z - eye.z);
  const float d = D3DXVec3Length(&toPoint);
  if (factor) *factor = 0.0f;
  float width = 0.0f, height = 0.0f;
  if (!BackBufferSize(device, &width, &height)) return 1;
  D3DVIEWPORT8 viewport{};
  device->GetViewport(&viewport);
  D3DXMATRIX view, projection, world;
  device->GetTransform(D3DTS_VIEW, &view);
  device->GetTransform(D3DTS_PROJECTION, &projection);
  // The point is already in world space: it is projected with an identity world.
  D3DXMatrixIdentity(&world);
  D3DXVECTOR3 screen;
  D3DXVec3Project(&screen, &point, &viewport, &projection, &view, &world);
  const float hw = static_cast<float>(static_cast<int>(width) / 2);
  const float hh = static_cast<float>(static_cast<int>(height) / 2);
  if (factor) {
    // On an 800 by 600 buffer a point at (600, 300) has fx = 0.5 and fy = 0, so the factor is 0.5.
    const float fy = (screen.y - hh) / hh, fx = (screen.x - hw) / hw;
    *factor = 1.0f - std::sqrt(fy * fy + fx * fx);
  }
  // A point off the screen, with a margin of one pixel, returns 1 without a ray test; the factor
  // is already set by then.
  if (screen.x <= -1.0f || screen.x - 1.0f >= width || screen.y <= -1.0f ||
      screen.y - 1.0f >= height)
    return 1;
  D3DXVECTOR3 origin, direction;
  PickRay(screen.x, screen.y, width, height, view, projection, &origin, &direction);
  m_pickedMeshFrame = nullptr;
  PickTables& t = ThePickTables();
  for (auto& o : m_objects) {
    if (!o || o->m_drawnLate) continue;
    // Overwrites the mesh-frame table but leaves the hits and previous_pick alone, so this test
    // does not disturb the click cycle.
    CollectMeshFrames(o.get());
    for (int i = 0; i < t.mesh_frame_count; ++i) {
      const MeshFramePair& pair = t.mesh_frames[static_cast<std::size_t>(i)];
      // A late-drawn mesh ends the test for the rest of this tree, whereas a hidden mesh is merely
      // passed over.
      if (pair.mesh->m_drawnLate) break;
      if (!pair.mesh->m_visible) continue;
      float hit = 0.0f;
      // Any hit nearer than the point settles the answer, so there is no search for the nearest
      // one.
      if (RayHitsMesh(pair, origin, direction, &hit) && hit > 0.0f && hit < d) return 0;
    }
  }
  return 1;
}
