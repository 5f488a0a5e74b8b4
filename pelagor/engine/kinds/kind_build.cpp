/*
 * Puts a kind's geometry on a frame in two calls. The first hands out a mesh without a master, the
 * caller then makes the geometry, and the second takes over the caller's reference to it. A null
 * from the first call means that the second must not be made.
 */
#include "engine/kinds/kind_build.h"

#include <memory>

#include "engine/objects/engine_context.h"
#include "engine/scene/frame.h"
#include "engine/scene/mesh_object.h"
#include "platform/messages.h"

CMeshObject* KindMesh(CFrame* frame, const KindBuild& how) {
  if (!frame) return nullptr;
  if (!frame->m_mesh) {
    frame->m_mesh = std::make_unique<CMeshObject>("Mesh Object");
    return frame->m_mesh.get();
  }
  if (!how.replace_mesh) return nullptr;
  CMeshObject* mesh = frame->m_mesh.get();
  // The old device copy and master are released here because FinishKindBuild overwrites m_master
  // without looking at what it held.
  mesh->ReleaseDevice();
  if (mesh->m_master) {
    mesh->m_master->Release();
    mesh->m_master = nullptr;
  }
  return mesh;
}

void FinishKindBuild(CFrame* frame, CMeshObject* mesh, HRESULT hr, ID3DXMesh* geometry,
                     const KindBuild& how) {
  if (FAILED(hr) || !geometry) {
    if (geometry) geometry->Release();
    MessageF("errfdsfds");
    mesh->m_subsetCount = 0;
    mesh->m_materials.clear();
    mesh->m_textureIds.clear();
  } else {
    mesh->m_master = geometry;
    mesh->m_subsetCount = 1;
    mesh->m_materials.assign(1, DefaultMeshMaterial());
    mesh->m_textureIds.assign(1, -1);
    if (how.device_copy) mesh->RestoreDevice(TheEngineContext().device);
  }
  mesh->ComputeBounds();
  frame->ComputeTreeBounds();
  mesh->m_visible = how.visible ? 1 : 0;
  if (how.rename) mesh->SetName("Settings");
}
