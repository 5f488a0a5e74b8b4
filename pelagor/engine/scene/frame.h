// CFrame: one node of a frame tree (a transform, a caption, an optional mesh, an optional
// scene-object kind and a material binding), and CObj, the root frame of a scene object.
//
// A frame owns its mesh, its first child and its next sibling: deleting a frame deletes its
// children and its following siblings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/objects/anim_transform.h"
#include "engine/scene/bounds_record.h"
#include "render/device/d3d8.h"
#include "engine/scene/mesh_object.h"

#include "engine/scene/scene_object.h"
#include "engine/textures/texture_mapping_table.h"
class MaterialLayer;
class CMaterialColors;
struct ReferencedFiles;

class CFrame {
 public:
  static constexpr int kCaptionSize = 512;

  explicit CFrame(const char* caption);
  virtual ~CFrame();
  CFrame(const CFrame&) = delete;
  CFrame& operator=(const CFrame&) = delete;

  using MeshCallback = void (*)(CMeshObject* mesh, CFrame* frame, void* user);
  using FrameCallback = void (*)(CFrame* frame, void* user);
  void ForEachMesh(MeshCallback callback, void* user);
  void ForEachFrame(FrameCallback callback, void* user);

  // Loads an .X file into this frame (frames, meshes, frame matrices). On failure, reason
  // (when given) says what is wrong with the file.
  HRESULT LoadXFile(IDirect3DDevice8* device, const char* path, std::string* reason = nullptr);

  // Draws the first subset of this frame's mesh as a wireframe with culling and the first two
  // texture stages off, and puts those states back; nothing without a device copy.
  void DrawWireframe(IDirect3DDevice8* device);

  // Merges the bounds of every mesh of the tree into this frame's bounds; the size.
  D3DXVECTOR3 ComputeTreeBounds();
  // World matrices of this frame, its subtree and its following siblings.
  void UpdateMatrices(float time, const D3DMATRIX& parent, int reEvaluate);
  int RenderTree(float time, CTextureMappingTable* inherited, int setMaterials, int setTextures,
                 int late, MaterialLayer* layer);
  int RestoreTree(IDirect3DDevice8* device);
  int ReleaseTree();
  int DestroyTree();

  // Puts a frame at the head of the child list.
  void AddChild(std::unique_ptr<CFrame> child);
  void SetCaption(const char* caption);
  const char* Caption() const { return m_caption; }
  // The material binding, made on demand.
  CTextureMappingTable& Binding();

  CAnimTransform m_transform;
  D3DXMATRIX m_combined;  // world matrix of the last matrix update
  char m_caption[kCaptionSize] = {};
  int m_drawnLate = 0;
  int m_level = 0;
  int m_treeIndex = 0;
  std::unique_ptr<CTextureMappingTable> m_binding;
  std::unique_ptr<CMeshObject> m_mesh;
  std::unique_ptr<CFrame> m_next;
  std::unique_ptr<CFrame> m_child;
  CSceneObject* m_sceneObject = nullptr;
  std::unique_ptr<CSceneObject> m_ownedSceneObject;        // the kind the scene created for it
  std::shared_ptr<CMaterialColors> m_ownedMaterialColors;  // keyed colours read for it
  BoundsRecord m_bounds;
};

class CObj : public CFrame {
 public:
  static constexpr int kPathSize = 260;
  CObj();
  // Draws the tree when the pass is this object's pass.
  int RenderPass(float time, int pass);

  // The object's stored image is written and read by scene_file::SaveToChunks and
  // scene_file::LoadFromChunks (engine/scenefile/scene_file.h).

  int m_renderPass = 0;
  char m_sourcePath[kPathSize] = {};
};
