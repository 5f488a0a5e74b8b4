// Loading frame trees and meshes from .X files.
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <utility>

#include "render/d3dx/xmesh/d3dx_xload.h"
#include "engine/scene/frame.h"
#include "engine/textures/texture_source.h"
#include "render/xfile/xfile_error.h"
#include "render/xfile/xfile_reader.h"

namespace {

using pelagor::xfile::XDataObject;
using pelagor::xfile::XFieldCursor;

// One less than CFrame::kCaptionSize (512), which leaves room for the terminator.
constexpr int kMaxCaption = 511;

// Declared ahead because LoadXFrame and LoadXObjectInto call each other to walk nested frames.
HRESULT LoadXObjectInto(IDirect3DDevice8* device, const XDataObject& object, CFrame& parent,
                        int rootLevel);

// Throws instead of returning a failure so that the text reaches the user: CFrame::LoadXFile
// catches it and hands it out as the reason. The mesh is hung on the frame only once it has
// loaded.
HRESULT LoadXMesh(IDirect3DDevice8* device, const XDataObject& object, CFrame& parent) {
  if (parent.m_mesh) throw pelagor::xfile::XFileError("a frame holds more than one mesh");
  auto mesh = std::make_unique<CMeshObject>(object.name.c_str());
  const HRESULT hr = mesh->LoadFromXData(device, &object);
  if (FAILED(hr)) {
    const std::string& why = D3DXGetLastXFileError();
    throw pelagor::xfile::XFileError(why.empty() ? "the mesh " + object.name + " cannot be made"
                                                 : why);
  }
  // Read before the move on the next line, which leaves the local pointer empty.
  parent.m_transform.m_boundingSize = mesh->m_bounds.size;
  parent.m_mesh = std::move(mesh);
  return S_OK;
}

// Reads the sixteen numbers row by row: the second row becomes up, the third the direction, the
// fourth the position, and the last column is dropped. A fourth row of 5, 0, -2, 1 gives the
// position (5, 0, -2).
HRESULT LoadFrameMatrix(const XDataObject& object, CFrame& parent) {
  XFieldCursor cursor(object);
  float m[16];
  for (float& v : m) v = cursor.number("frameMatrix");
  // The first row is not kept: stored scenes were made with the other three alone.
  CAnimTransform& t = parent.m_transform;
  t.m_up = {m[4], m[5], m[6]};
  t.m_direction = {m[8], m[9], m[10]};
  t.m_position = {m[12], m[13], m[14]};
  t.m_changed = 1.0f;
  return S_OK;
}

// The root's level is passed down unchanged, so nested frames get the same level as top ones: with
// a root at 0, each loaded frame gets 1.
HRESULT LoadXFrame(IDirect3DDevice8* device, const XDataObject& object, CFrame& parent,
                   int rootLevel) {
  const std::string caption = object.name.substr(0, kMaxCaption);
  auto frame = std::make_unique<CFrame>(caption.c_str());
  frame->m_level = rootLevel + 1;
  CFrame& added = *frame;
  // The tree owns the frame before its children load, so an exception below leaks nothing.
  // AddChild puts it at the head, so frames A, B, C of a file end up in the child list as C, B, A.
  parent.AddChild(std::move(frame));
  for (const auto& child : object.children) {
    if (child.isReference || !child.object) continue;
    const HRESULT hr = LoadXObjectInto(device, *child.object, added, rootLevel);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// Templates other than these three count as success and are skipped, so extra data in a file does
// not stop the load.
HRESULT LoadXObjectInto(IDirect3DDevice8* device, const XDataObject& object, CFrame& parent,
                        int rootLevel) {
  if (object.templateName == "Mesh") return LoadXMesh(device, object, parent);
  if (object.templateName == "FrameTransformMatrix") return LoadFrameMatrix(object, parent);
  if (object.templateName == "Frame") return LoadXFrame(device, object, parent, rootLevel);
  return S_OK;
}

// Consumes both arguments: the material buffer is released here, and the caller's reference to the
// master passes to the mesh. Texture names are copied into strings first because their pointers
// lead into that buffer.
void TakeMaterials(CMeshObject& mesh, ID3DXMesh* master, ID3DXBuffer* materials, DWORD count) {
  std::vector<D3DMATERIAL8> records(count);
  std::vector<std::string> names(count);
  const auto* m =
      materials ? static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer()) : nullptr;
  for (DWORD i = 0; i < count && m; ++i) {
    records[i] = m[i].MatD3D;
    if (m[i].pTextureFilename) names[i] = m[i].pTextureFilename;
  }
  if (materials) materials->Release();
  mesh.TakeLoadedMesh(master, records.data(), names);
}

}  // namespace

// The mesh is changed only after a successful load; on failure it keeps what it held before.
HRESULT CMeshObject::LoadFromFile(IDirect3DDevice8* device, const char* path) {
  const std::string resolved = FindOnDisk(path ? path : "");
  ID3DXBuffer* materials = nullptr;
  DWORD count = 0;
  ID3DXMesh* master = nullptr;
  const HRESULT hr = D3DXLoadMeshFromX(resolved.empty() ? path : resolved.c_str(), kLoadOptions,
                                       device, nullptr, &materials, &count, &master);
  if (FAILED(hr)) return hr;
  TakeMaterials(*this, master, materials, count);
  return S_OK;
}

// The untyped pointer must be an XDataObject, as LoadXMesh passes it; the cast cannot check this.
HRESULT CMeshObject::LoadFromXData(IDirect3DDevice8* device, const void* xdata) {
  ID3DXBuffer* materials = nullptr;
  DWORD count = 0;
  ID3DXMesh* master = nullptr;
  const HRESULT hr = D3DXLoadMeshFromXof(static_cast<const XDataObject*>(xdata), kLoadOptions,
                                         device, nullptr, &materials, &count, &master);
  if (FAILED(hr)) return hr;
  TakeMaterials(*this, master, materials, count);
  return S_OK;
}

// The file's contents are merged into this frame: top-level frames become children, while a
// top-level mesh or matrix becomes this frame's own. A failure midway leaves what was already
// added, so the caller must discard the tree, as CScene::LoadXObject does.
HRESULT CFrame::LoadXFile(IDirect3DDevice8* device, const char* path, std::string* reason) {
  const std::string fullPath = path ? path : "";
  SetCaption(FileNameOf(fullPath).c_str());
  if (auto* obj = dynamic_cast<CObj*>(this))
    CopyFixedText(obj->m_sourcePath, CObj::kPathSize, path);
  const auto fail = [reason](std::string why) {
    if (reason) *reason = std::move(why);
    return E_FAIL;
  };
  try {
    std::unique_ptr<pelagor::xfile::XFileDocument> document;
    const std::uint8_t* data = nullptr;
    int size = 0;
    // The pack is asked first, by FileNameOf's result and not the full path, so a packed file wins
    // over one on disk.
    if (FindInPack(FileNameOf(fullPath), &data, &size) && data && size > 0) {
      document = pelagor::xfile::parseXFile(
          std::span<const std::uint8_t>(data, static_cast<std::size_t>(size)));
    } else {
      const std::string resolved = FindOnDisk(fullPath);
      if (resolved.empty()) return fail("there is no such file");
      document = pelagor::xfile::parseXFile(std::filesystem::path(resolved));
    }
    if (!document) return fail("the file holds no data");
    for (const auto& object : document->objects)
      if (FAILED(LoadXObjectInto(device, *object, *this, m_level)))
        return fail("the file cannot be read");
  } catch (const std::bad_alloc&) {
    // Must stay ahead of the std::exception handler, which would otherwise take this case too.
    return fail("there is not enough memory");
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  return S_OK;
}
