/*
 * Carries a creature from its stored path to a drawn model. SetPath only marks the model as not
 * loaded; the next Render calls Build, which loads the mesh and has the kind bind its bones, and
 * from then on each Render animates, updates the frames and draws. m_created tells that a model is
 * ready, and m_missing stops further attempts until SetPath clears it.
 */
#include "saver/creatures/creature_object.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/kinds/animated_kind_support.h"
#include "saver/creatures/creature_hooks.h"
#include "render/d3dx/d3dx_matrix.h"
#include "engine/objects/engine_context.h"
#include "engine/scene/frame.h"
#include "engine/scene/scene_hooks.h"
#include "engine/textures/texture_source.h"

int CCreatureObject::GetParams(std::vector<std::string>& names, std::vector<CKeyTrack*>& tracks) {
  names.clear();
  tracks.clear();
  return 0;
}

void CCreatureObject::SetNode(CFrame* frame) {
  m_node = frame;
  if (frame) frame->SetCaption(m_caption);
}

void CCreatureObject::SetPath(const char* path) {
  const std::size_t length = path ? strnlen(path, kCreaturePathSize - 1) : 0;
  if (length) std::memcpy(m_path, path, length);
  // Zeroes everything after the text, which terminates it and leaves nothing of a longer earlier
  // path.
  std::memset(m_path + length, 0, kCreaturePathSize - length);
  m_missing = false;
  m_created = 0;
}

bool CCreatureObject::LoadModel() {
  if (TheSceneHooks().player_mode()) return SUCCEEDED(m_mesh.Load(m_path));
  const std::string resolved = FindOnDisk(m_path);
  if (resolved.empty()) return false;
  // A path too long to store is loaded but not kept.
  if (resolved.size() < kCreaturePathSize) {
    std::memset(m_path, 0, kCreaturePathSize);
    std::memcpy(m_path, resolved.data(), resolved.size());
  }
  std::error_code ec;
  const auto folder = std::filesystem::path(resolved).parent_path();
  // The error code overload keeps a failed folder change from throwing; the load is tried anyway.
  // The current folder belongs to the whole process.
  if (!folder.empty()) std::filesystem::current_path(folder, ec);
  return SUCCEEDED(m_mesh.Load(resolved.c_str()));
}

void CCreatureObject::Build() {
  if (!m_node) return;
  // Comes before the check for a missing model, so a creature without its model still gets a pick
  // box on its node.
  if (!m_node->m_mesh) BuildPickBox(m_node, kPickBoxEdge);
  if (m_missing) return;
  if (!LoadModel()) {
    m_created = 0;
    m_missing = true;
    m_mesh.Clear();
    // Clears the bone record along with the mesh, so no pointer to a frame of an earlier model
    // remains. An empty path fails too, but without a report.
    BindBones(nullptr);
    if (m_path[0])
      TheCreatureHooks().report(std::string("Cannot load the model \"") + m_path + "\" of a " +
                                m_caption + ": it is not drawn.");
    return;
  }
  BindBones(m_mesh.m_rootFrame);
  m_created = 1;
}

void CCreatureObject::ResetDeviceResources() {
  if (m_node) Build();
}

int CCreatureObject::Render(float, int, int setMaterials, int setTextures) {
  if (!m_created) Build();
  if (!m_created) return 0;
  // Must precede UpdateFrames, which combines the frames with the matrices they point at.
  Animate();

  IDirect3DDevice8* device = TheEngineContext().device;
  D3DXMATRIX world;
  D3DXMatrixIdentity(&world);
  if (device) device->GetTransform(D3DTS_WORLD, &world);
  int result = 1;
  for (SkinnedModel* model = m_mesh.Models(); model; model = model->next) {
    m_mesh.UpdateFrames(model->root, world);
    const HRESULT hr = m_mesh.DrawFrames(model->root, nullptr, setMaterials, setTextures);
    if (FAILED(hr)) {
      result = hr;
      // Leaves the loop rather than the method, so the world transform below is put back after a
      // failed draw as well.
      break;
    }
  }
  if (device) device->SetTransform(D3DTS_WORLD, &world);
  return result;
}

std::uint8_t* CCreatureObject::Save(int* size, void* collector) {
  if (collector) static_cast<ReferencedFiles*>(collector)->Add(m_path);
  return SaveCreatureRecord(m_path, size);
}

void CCreatureObject::Load(const void* blob, std::size_t size) {
  char path[kCreaturePathSize];
  // An unreadable record leaves the path and the loaded model as they were.
  if (!ReadCreatureRecord(blob, size, path)) return;
  SetPath(path);
}
