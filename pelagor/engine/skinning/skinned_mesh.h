// CSkinnedMesh: a bone-animated model read from a .X file (its frame hierarchy, its skin
// meshes and its animation sets), posed at a time and drawn with the skin meshes' CPU
// skinning on the engine's device.
//
// Owners draw it so: SetTime(seconds); then for every model, UpdateFrames(root, world) and
// DrawFrames(root, ...); a negative result ends the draw.
//
// Bones: each bone of a skin mesh follows the combined matrix of the frame of its name. A
// bone that names no frame follows the identity (the mesh is drawn with its offset alone).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/device/d3d8.h"
#include "render/d3dx/mesh/d3dx_mesh.h"
#include "render/d3dx/skin/d3dx_skin_mesh.h"
#include "engine/skinning/skin_frame.h"

namespace pelagor::xfile {
struct XDataObject;
}

constexpr float kSkinTicksPerSecond = 4800.0f;

struct SkinMeshContainer {
  ~SkinMeshContainer();

  ID3DXMesh* mesh = nullptr;  // the draw mesh
  std::vector<D3DMATERIAL8> materials;
  std::vector<int> textureIds;  // per material: texture library id, 0 for none
  DWORD attributeGroups = 0;
  DWORD numMaterials = 0;
  SkinMeshContainer* next = nullptr;
  std::string name;
  ID3DXSkinMesh* skin = nullptr;  // null for a mesh without bones
  std::vector<D3DXATTRIBUTERANGE> attributeTable;
  std::vector<const D3DXMATRIX*> bones;  // the combined matrix of each bone's frame, or null
  ID3DXBuffer* boneNames = nullptr;
  ID3DXBuffer* boneOffsets = nullptr;
  const D3DXMATRIX* offsets = nullptr;
  std::vector<DWORD> adjacency;  // three per face
  DWORD maxFaceInfluences = 0;
  int method = 3;  // the skinning method the draw mesh was made for; 3 = none yet
};

struct SkinnedModel {
  ~SkinnedModel();

  SkinFrame* root = nullptr;  // owned
  D3DXVECTOR3 center{0, 0, 0};
  float radius = 0.0f;
  std::string fileName;
  SkinFrame* firstAnimated = nullptr;
  SkinnedModel* next = nullptr;
  float time = 0.0f;  // ticks
};

class CSkinnedMesh {
 public:
  static constexpr int kSoftwareSkinning = 2;
  static constexpr int kPathSize = 260;

  CSkinnedMesh();
  ~CSkinnedMesh();
  CSkinnedMesh(const CSkinnedMesh&) = delete;
  CSkinnedMesh& operator=(const CSkinnedMesh&) = delete;

  HRESULT Load(const char* path);
  void SetTime(float seconds);
  void UpdateFrames(SkinFrame* frame, const D3DXMATRIX& parent);
  HRESULT DrawFrames(SkinFrame* frame, DWORD* faces, int setMaterials, int setTextures);
  static SkinFrame* FindFrame(SkinFrame* frame, const char* name);
  void ReleaseDevice();
  void Clear();
  void Release() { Clear(); }

  // The device the meshes are made on and drawn with (the engine's device unless set).
  void SetDevice(IDirect3DDevice8* device) { m_device = device; }
  IDirect3DDevice8* Device() const;
  SkinnedModel* Models() const { return m_models; }

  int m_method = kSoftwareSkinning;
  float m_animationLength = 0.0f;  // ticks
  SkinMeshContainer* m_rootContainers = nullptr;
  SkinFrame* m_rootFrame = nullptr;
  SkinnedModel* m_current = nullptr;
  char m_sourcePath[kPathSize] = {};
  std::vector<D3DXMATRIX> m_boneMatrices;  // scratch of the skinned draw
  int m_maxBones = 0;

 private:
  HRESULT LoadModel();
  HRESULT LoadFrames(const pelagor::xfile::XDataObject& object, SkinFrame* parent,
                     SkinnedModel& model);
  HRESULT LoadMesh(const pelagor::xfile::XDataObject& object, SkinFrame* parent);
  HRESULT LoadAnimationSet(const pelagor::xfile::XDataObject& object, SkinFrame* parent,
                           SkinnedModel& model);
  HRESULT LoadAnimation(const pelagor::xfile::XDataObject& object, SkinFrame* parent,
                        SkinnedModel& model);
  HRESULT GenerateMesh(SkinMeshContainer& container);
  void FindBones(SkinFrame* frame, SkinnedModel& model);
  HRESULT DrawContainer(SkinMeshContainer& container, int setMaterials, int setTextures);
  void DeleteCurrentModel();
  static void ComputeBoundingSphere(SkinnedModel& model);

  SkinnedModel* m_models = nullptr;
  IDirect3DDevice8* m_device = nullptr;
};
