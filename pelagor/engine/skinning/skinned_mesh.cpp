/*
 * Reads a .X model into a tree of frames, poses it at a time and draws it. Loading turns each
 * object of the parsed file into frames, mesh containers or animation nodes, then ties bones to
 * frames and measures the result. After that the frame matrices carry the data: SetTime hands the
 * time to the animation nodes, UpdateFrames combines the matrices down the tree, and DrawFrames
 * reads them both for plain meshes and, through stored pointers, for bones. The three must
 * therefore run in that order. Models form a linked list whose head is the newest one.
 */
#include "engine/skinning/skinned_mesh.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <span>

#include "render/d3dx/d3dx_matrix.h"
#include "engine/objects/engine_context.h"
#include "engine/scene/scene_hooks.h"
#include "render/d3dx/mesh/fvf_layout.h"
#include "engine/textures/texture_library.h"
#include "engine/textures/texture_source.h"
#include "render/xfile/xfile_data.h"
#include "render/xfile/xfile_reader.h"
#include "render/d3dx/xmesh/xhierarchy.h"
#include "render/d3dx/xmesh/xmesh_builder.h"

using pelagor::xfile::XDataObject;

namespace {

// Accepts null, so a container that was only partly filled when loading failed can be destroyed
// like a complete one.
void ReleaseCom(IDirect3DUnknown8* p) {
  if (p) p->Release();
}

}  // namespace

// Gives back the references this container holds. The offsets pointer needs no release, since it
// points into boneOffsets, and next is not followed, so whoever holds the chain must free the
// rest.
SkinMeshContainer::~SkinMeshContainer() {
  ReleaseCom(mesh);
  ReleaseCom(skin);
  ReleaseCom(boneNames);
  ReleaseCom(boneOffsets);
  for (int id : textureIds)
    if (id > 0) TheTextureLibrary().Release(id);
}

SkinnedModel::~SkinnedModel() { delete root; }

CSkinnedMesh::CSkinnedMesh() = default;

CSkinnedMesh::~CSkinnedMesh() { Clear(); }

// The fallback is looked up on each call, so without a device of its own the object follows the
// engine's current one.
IDirect3DDevice8* CSkinnedMesh::Device() const {
  return m_device ? m_device : TheEngineContext().device;
}

HRESULT CSkinnedMesh::Load(const char* path) {
  // Copies at most 259 characters and ends the text by hand, because strncpy writes no terminator
  // when the source fills the space. A null path becomes an empty one, which LoadModel rejects.
  std::strncpy(m_sourcePath, path ? path : "", kPathSize - 1);
  m_sourcePath[kPathSize - 1] = '\0';
  return LoadModel();
}

// Builds the new model completely before touching the list, so a failed load leaves the current
// model in place. On success the new model replaces the current one.
HRESULT CSkinnedMesh::LoadModel() {
  if (std::strlen(m_sourcePath) <= 1) return E_FAIL;
  // Held by a unique_ptr so that each early return below also destroys the root.
  auto model = std::make_unique<SkinnedModel>();
  model->root = new SkinFrame();

  std::unique_ptr<pelagor::xfile::XFileDocument> document;
  try {
    const std::string path = m_sourcePath;
    const std::uint8_t* data = nullptr;
    int size = 0;
    // The pack is asked first, by file name alone; the disk is searched with the full path only
    // when the pack has no bytes for it.
    if (FindInPack(FileNameOf(path), &data, &size) && data && size > 0) {
      document = pelagor::xfile::parseXFile(
          std::span<const std::uint8_t>(data, static_cast<std::size_t>(size)));
    } else {
      const std::string resolved = FindOnDisk(path);
      if (resolved.empty()) return E_FAIL;
      document = pelagor::xfile::parseXFile(std::filesystem::path(resolved));
    }
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const std::exception&) {
    return E_FAIL;
  }
  if (!document) return E_FAIL;

  // Objects load in file order, which matters because an animation can only refer to a frame that
  // is already in the tree. The first failure drops the whole model.
  for (const auto& object : document->objects) {
    HRESULT hr;
    try {
      hr = LoadFrames(*object, model->root, *model);
    } catch (const std::bad_alloc&) {
      hr = E_OUTOFMEMORY;
    } catch (const std::exception&) {
      hr = E_FAIL;
    }
    if (FAILED(hr)) return hr;
  }
  // Has to wait until all objects are loaded, since a skin may name a frame that stands later in
  // the file.
  FindBones(model->root, *model);

  model->fileName = m_sourcePath;
  // Must run before m_current is reassigned, as it deletes whatever m_current points to.
  DeleteCurrentModel();
  model->next = m_models;
  m_models = model.release();
  m_current = m_models;
  m_rootContainers = m_current->root->containers;
  m_rootFrame = m_current->root;

  // Comes before the root matrix is set, because the walk multiplies that matrix in and would
  // otherwise measure the shifted model.
  ComputeBoundingSphere(*m_current);
  m_current->time = 0.0f;
  // Moves the model so that its centre lies at the origin: a centre of (2, 0, 5) gives a
  // translation of (-2, 0, -5). The stored centre keeps the unshifted value.
  D3DXMatrixTranslation(&m_rootFrame->R, -m_current->center.x, -m_current->center.y,
                        -m_current->center.z);
  m_rootFrame->O = m_rootFrame->R;
  return S_OK;
}

// Chooses the loader by template name and recurses only for frames. Unknown templates count as
// success and are skipped with all their children, so extra data in a file does no harm to the
// load.
HRESULT CSkinnedMesh::LoadFrames(const XDataObject& object, SkinFrame* parent,
                                 SkinnedModel& model) {
  const std::string& type = object.templateName;
  if (type == "Mesh") return LoadMesh(object, parent);
  if (type == "FrameTransformMatrix") {
    parent->R = pelagor::d3dx::readFrameTransformMatrix(object);
    parent->O = parent->R;
    return S_OK;
  }
  if (type == "AnimationSet") return LoadAnimationSet(object, parent, model);
  if (type == "Animation") return LoadAnimation(object, parent, model);
  if (type == "Frame") {
    auto* frame = new SkinFrame();
    frame->name = object.name;
    // Attached before its children load, so an animation nested below can already find this frame
    // by name.
    parent->AddChild(frame);
    for (const auto& child : object.children) {
      if (child.isReference || !child.object) continue;
      const HRESULT hr = LoadFrames(*child.object, frame, model);
      if (FAILED(hr)) return hr;
    }
  }
  return S_OK;
}

// Makes one container from a mesh object and puts it on the parent frame. The container goes one
// of two ways: with bones it keeps the skin and gets a generated draw mesh, without bones it keeps
// just a plain mesh and a null skin, which later code tests to tell them apart.
HRESULT CSkinnedMesh::LoadMesh(const XDataObject& object, SkinFrame* parent) {
  auto container = std::make_unique<SkinMeshContainer>();
  container->method = 3;
  container->name = object.name;

  ID3DXBuffer* adjacency = nullptr;
  ID3DXBuffer* materials = nullptr;
  DWORD count = 0;
  HRESULT hr =
      D3DXLoadSkinMeshFromXof(&object, 0, Device(), &adjacency, &materials, &count,
                              &container->boneNames, &container->boneOffsets, &container->skin);
  if (FAILED(hr)) return hr;
  // Frees the two temporary buffers on each way out of the function. The bone buffers are not
  // among them, because the container owns those.
  struct Drop {
    ID3DXBuffer*& a;
    ID3DXBuffer*& m;
    ~Drop() {
      ReleaseCom(a);
      ReleaseCom(m);
    }
  } drop{adjacency, materials};
  if (adjacency) {
    const auto* a = static_cast<const DWORD*>(adjacency->GetBufferPointer());
    container->adjacency.assign(a, a + adjacency->GetBufferSize() / sizeof(DWORD));
  }

  const DWORD bones = container->skin->GetNumBones();
  if (bones > 0) {
    // Keeps the largest bone count met so far, as all skins share one array of bone matrices.
    if (static_cast<int>(bones) > m_maxBones) m_maxBones = static_cast<int>(bones);
    // The entries stay null until FindBones fills them, once the whole tree exists.
    container->bones.assign(bones, nullptr);
    // Points into the buffer instead of copying, so boneOffsets must live as long as offsets is
    // used.
    container->offsets = static_cast<const D3DXMATRIX*>(container->boneOffsets->GetBufferPointer());
    if (FAILED(hr = GenerateMesh(*container))) return hr;
  } else {
    container->skin->GetOriginalMesh(&container->mesh);
    container->skin->Release();
    container->skin = nullptr;
    container->attributeGroups = count;
  }

  const auto* records =
      materials ? static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer()) : nullptr;
  // Materials and texture ids are added in pairs, so one index serves both lists; a material
  // without a texture gets id 0 to keep them in step.
  for (DWORD i = 0; i < count && records; ++i) {
    container->materials.push_back(records[i].MatD3D);
    int id = 0;
    if (records[i].pTextureFilename && records[i].pTextureFilename[0])
      id = TheTextureLibrary().Load(records[i].pTextureFilename, -1);
    container->textureIds.push_back(id);
  }
  if (container->materials.empty()) {
    D3DMATERIAL8 m{};
    m.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    m.Specular = m.Diffuse;
    container->materials.push_back(m);
    container->textureIds.push_back(0);
  }
  container->numMaterials = static_cast<DWORD>(container->materials.size());
  // With zero groups the plain draw loop would never run; one group makes it draw subset 0.
  if (!container->skin && container->attributeGroups == 0) container->attributeGroups = 1;

  // Added at the front, so a frame's containers stand in reverse file order.
  container->next = parent->containers;
  parent->containers = container.release();
  return S_OK;
}

// Rebuilds the draw mesh from the skin, both at load and when a draw finds that the mesh was made
// for another method. The method is recorded last, so a failed attempt is repeated at the next
// draw.
HRESULT CSkinnedMesh::GenerateMesh(SkinMeshContainer& c) {
  // A copy is needed because the member is resized and then overwritten with the adjacency of the
  // generated mesh.
  std::vector<DWORD> adjacencyIn = c.adjacency;
  IDirect3DDevice8* device = nullptr;
  if (SUCCEEDED(c.skin->GetDevice(&device))) {
    device->SetRenderState(D3DRS_SOFTWAREVERTEXPROCESSING, 0);
    // GetDevice added a reference, which is returned here.
    device->Release();
  }
  ReleaseCom(c.mesh);
  c.mesh = nullptr;
  m_boneMatrices.clear();
  c.adjacency.resize(3ull * c.skin->GetNumFaces());
  // The old adjacency is passed only if it has three entries per face of the skin, such as 1500
  // for 500 faces; otherwise null goes in.
  HRESULT hr = c.skin->GenerateSkinnedMesh(
      D3DXMESH_WRITEONLY, 0.0f,
      adjacencyIn.size() == c.adjacency.size() ? adjacencyIn.data() : nullptr, c.adjacency.data(),
      &c.mesh);
  if (FAILED(hr)) return hr;
  DWORD groups = 0;
  // The first call asks just for the number of ranges, the second fills the table once it has that
  // size.
  c.mesh->GetAttributeTable(nullptr, &groups);
  c.attributeTable.resize(groups);
  if (groups) c.mesh->GetAttributeTable(c.attributeTable.data(), &groups);
  c.attributeGroups = groups;
  c.skin->GetMaxFaceInfluences(&c.maxFaceInfluences);
  m_boneMatrices.resize(static_cast<std::size_t>(m_maxBones));
  c.method = kSoftwareSkinning;
  return S_OK;
}

// The set becomes a node of its own that groups its animations. It carries no keys, so it is not
// chained into the list that SetTime walks.
HRESULT CSkinnedMesh::LoadAnimationSet(const XDataObject& object, SkinFrame* parent,
                                       SkinnedModel& model) {
  auto* node = new SkinFrame();
  node->animationNode = 1;
  node->name = object.name;
  parent->AddChild(node);
  for (const auto& child : object.children) {
    if (child.isReference || !child.object || child.object->templateName != "Animation") continue;
    const HRESULT hr = LoadAnimation(*child.object, node, model);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

namespace {

SkinFrame* FindInModel(SkinnedModel& model, const std::string& name) {
  if (model.root->name == name) return model.root;
  return CSkinnedMesh::FindFrame(model.root->firstChild, name.c_str());
}

}  // namespace

// Turns one animation into a node with key lists and a target frame, and chains it at the front of
// the model's animated list. A failure may leave the node half filled, which is harmless because
// LoadModel then discards the model.
HRESULT CSkinnedMesh::LoadAnimation(const XDataObject& object, SkinFrame* parent,
                                    SkinnedModel& model) {
  auto* node = new SkinFrame();
  node->animationNode = 1;
  node->name = object.name;
  parent->AddChild(node);
  node->nextAnimated = model.firstAnimated;
  model.firstAnimated = node;

  bool referenced = false;
  for (const auto& child : object.children) {
    if (child.isReference) {
      // An animation may drive one frame only, so a second reference, or one without a name, is an
      // error.
      if (referenced || child.referenceName.empty()) return E_INVALIDARG;
      referenced = true;
      node->target = FindInModel(model, child.referenceName);
      // The target must already be loaded, so frames have to precede the animations that refer to
      // them.
      if (!node->target) return E_INVALIDARG;
      continue;
    }
    if (!child.object || child.object->templateName != "AnimationKey") continue;
    const pelagor::d3dx::AnimationKeyRecord key = pelagor::d3dx::readAnimationKey(*child.object);
    const std::size_t n = key.times.size();
    // Tracks the latest key time, in ticks, over all the animations read.
    for (auto t : key.times)
      if (static_cast<float>(t) > m_animationLength) m_animationLength = static_cast<float>(t);
    switch (key.keyType) {
      case 0:
        // One list per kind is allowed; a second one would mix two time sequences in the same
        // vector.
        if (!node->rotationKeys.empty()) return E_INVALIDARG;
        for (std::size_t i = 0; i < n; ++i) {
          const auto& v = key.values[i];
          // The file stores w first while D3DXQUATERNION wants it last, so the values 1, 0, 0, 0
          // become (0, 0, 0, 1), the identity rotation.
          node->rotationKeys.push_back({key.times[i], D3DXQUATERNION{v[1], v[2], v[3], v[0]}});
        }
        break;
      case 1:
      case 2: {
        auto& list = key.keyType == 1 ? node->scaleKeys : node->positionKeys;
        if (!list.empty()) return E_INVALIDARG;
        for (std::size_t i = 0; i < n; ++i) {
          const auto& v = key.values[i];
          list.push_back({key.times[i], D3DXVECTOR3{v[0], v[1], v[2]}});
        }
        break;
      }
      case 4:
        if (!node->matrixKeys.empty()) return E_INVALIDARG;
        for (std::size_t i = 0; i < n; ++i) {
          SkinMatrixKey k{key.times[i], {}};
          // The 16 values are stored row by row: value 13 lands in m[3][1], since 3 * 4 + 1 = 13.
          for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 4; ++col) k.value.m[r][col] = key.values[i][r * 4 + col];
          node->matrixKeys.push_back(k);
        }
        break;
      default:
        break;  // other key types carry nothing this model uses
    }
  }
  return S_OK;
}

// Searches depth first: a frame, then its whole subtree, then the next sibling. With duplicate
// names the first in that order wins.
SkinFrame* CSkinnedMesh::FindFrame(SkinFrame* frame, const char* name) {
  for (; frame; frame = frame->sibling) {
    if (frame->name == name) return frame;
    if (SkinFrame* found = FindFrame(frame->firstChild, name)) return found;
  }
  return nullptr;
}

// Stores the address of each bone frame's combined matrix, not its value, so every later
// UpdateFrames reaches the skins without another search. The frames must therefore outlive the
// containers' use of them.
void CSkinnedMesh::FindBones(SkinFrame* frame, SkinnedModel& model) {
  for (; frame; frame = frame->sibling) {
    for (SkinMeshContainer* c = frame->containers; c; c = c->next) {
      if (!c->skin) continue;
      for (DWORD b = 0; b < c->bones.size(); ++b) {
        const char* name = c->skin->GetBoneName(b);
        SkinFrame* bone = name ? FindInModel(model, name) : nullptr;
        c->bones[b] = bone ? &bone->C : nullptr;
      }
    }
    FindBones(frame->firstChild, model);
  }
}

// Measures the model as loaded, before any pose. The centre is the average of the vertices, not
// the middle of their extent, so dense areas pull it towards them. Without any points, centre and
// radius stay zero.
void CSkinnedMesh::ComputeBoundingSphere(SkinnedModel& model) {
  std::vector<D3DXVECTOR3> points;
  struct Walk {
    std::vector<D3DXVECTOR3>& points;
    void operator()(SkinFrame* frame, const D3DXMATRIX& parent) {
      for (; frame; frame = frame->sibling) {
        D3DXMATRIX m;
        // Uses R because the combined matrices are not computed until UpdateFrames runs.
        D3DXMatrixMultiply(&m, &frame->R, &parent);
        for (SkinMeshContainer* c = frame->containers; c; c = c->next) {
          if (!c->mesh) continue;
          const FvfLayout layout = FvfLayoutOf(c->mesh->GetFVF());
          BYTE* data = nullptr;
          if (FAILED(c->mesh->LockVertexBuffer(D3DLOCK_READONLY, &data))) continue;
          for (DWORD v = 0; v < c->mesh->GetNumVertices(); ++v) {
            D3DXVECTOR3 p;
            // An FVF vertex begins with its position, so the first three floats at each stride are
            // enough.
            std::memcpy(&p, data + static_cast<std::size_t>(v) * layout.size, sizeof p);
            // Vertices exactly at the mesh origin are left out of both the average and the radius.
            if (p.x == 0.0f && p.y == 0.0f && p.z == 0.0f) continue;
            points.push_back({p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41,
                              p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42,
                              p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43});
          }
          c->mesh->UnlockVertexBuffer();
        }
        (*this)(frame->firstChild, m);
      }
    }
  } walk{points};
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  walk(model.root, identity);
  model.center = {0, 0, 0};
  model.radius = 0.0f;
  if (points.empty()) return;
  // Summed in double so that many vertices do not wear away the precision of a float.
  double sx = 0, sy = 0, sz = 0;
  for (const auto& p : points) sx += p.x, sy += p.y, sz += p.z;
  const double n = static_cast<double>(points.size());
  model.center = {static_cast<float>(sx / n), static_cast<float>(sy / n),
                  static_cast<float>(sz / n)};
  // Compares squared distances and takes one root at the end. Points at x = 1 and x = 5 give
  // centre 3, largest square 4 and radius 2.
  float best = 0.0f;
  for (const auto& p : points) {
    const float dx = p.x - model.center.x, dy = p.y - model.center.y, dz = p.z - model.center.z;
    best = std::max(best, dx * dx + dy * dy + dz * dz);
  }
  model.radius = std::sqrt(best);
}

// Converts seconds to ticks, so 0.5 becomes 2400, and passes them to the animation nodes of every
// model. The combined matrices stay as they were until UpdateFrames is called.
void CSkinnedMesh::SetTime(float seconds) {
  for (SkinnedModel* model = m_models; model; model = model->next) {
    const float ticks = seconds * kSkinTicksPerSecond;
    model->time = ticks > 1e15f ? 0.0f : ticks;
    for (SkinFrame* node = model->firstAnimated; node; node = node->nextAnimated)
      node->SetTime(model->time);
  }
}

// Computes C as R, then the optional control matrix, then the parent, then T; with row vectors the
// leftmost acts first. The whole tree must be updated before drawing, because a bone may sit in
// any branch.
void CSkinnedMesh::UpdateFrames(SkinFrame* frame, const D3DXMATRIX& parent) {
  for (; frame; frame = frame->sibling) {
    D3DXMATRIX l = parent;
    if (frame->control) D3DXMatrixMultiply(&l, frame->control, &parent);
    D3DXMATRIX rl;
    D3DXMatrixMultiply(&rl, &frame->R, &l);
    D3DXMatrixMultiply(&frame->C, &rl, &frame->T);
    UpdateFrames(frame->firstChild, frame->C);
  }
}

// Adds to *faces without clearing it, so the caller sets the starting value and can sum several
// models; null skips the count. Without a device nothing is drawn and the result is still success.
HRESULT CSkinnedMesh::DrawFrames(SkinFrame* frame, DWORD* faces, int setMaterials,
                                 int setTextures) {
  IDirect3DDevice8* device = Device();
  for (; frame; frame = frame->sibling) {
    if (frame->containers && device) {
      device->SetTransform(D3DTS_WORLD, &frame->C);
      for (SkinMeshContainer* c = frame->containers; c; c = c->next) {
        // A skinned draw leaves the identity set: a plain mesh after it needs the frame's.
        if (!c->skin && c != frame->containers) device->SetTransform(D3DTS_WORLD, &frame->C);
        const HRESULT hr = DrawContainer(*c, setMaterials, setTextures);
        if (FAILED(hr)) return hr;
        if (faces && c->mesh) *faces += c->mesh->GetNumFaces();
      }
    }
    const HRESULT hr = DrawFrames(frame->firstChild, faces, setMaterials, setTextures);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CSkinnedMesh::DrawContainer(SkinMeshContainer& c, int setMaterials, int setTextures) {
  // The value 1 is not a failure code, so the walk through the tree goes on without drawing this
  // container.
  if (TheSceneHooks().tank_hold() != 0) return 1;
  IDirect3DDevice8* device = Device();
  if (!device) return E_FAIL;
  auto textureOf = [&](DWORD material) -> IDirect3DBaseTexture8* {
    // No texture yields null, which clears the stage so that the previous subset's texture does
    // not carry over.
    if (material >= c.textureIds.size() || c.textureIds[material] <= 0) return nullptr;
    return TheTextureLibrary().GetTexture(c.textureIds[material]);
  };
  // Plain meshes are drawn with one fixed material in place of their own, and setMaterials has no
  // effect on them. The device's material is put back afterwards, even if a subset fails.
  if (!c.skin) {
    if (!c.mesh) return S_OK;
    D3DMATERIAL8 kept{};
    device->GetMaterial(&kept);
    D3DMATERIAL8 m = kept;
    m.Diffuse = {0.0f, 0.0f, 0.0f, 1.0f};
    m.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    m.Specular = {1.0f, 1.0f, 1.0f, 1.0f};
    device->SetMaterial(&m);
    HRESULT hr = S_OK;
    for (DWORD i = 0; i < c.attributeGroups && SUCCEEDED(hr); ++i) {
      if (setTextures) device->SetTexture(0, textureOf(i));
      hr = c.mesh->DrawSubset(i);
    }
    device->SetMaterial(&kept);
    return hr;
  }
  // Also true after ReleaseDevice, which is how a released mesh comes back. It must precede the
  // filling of the bone matrices, because GenerateMesh clears that array.
  if (c.method != m_method) {
    const HRESULT hr = GenerateMesh(c);
    if (FAILED(hr)) return hr;
  }
  const DWORD bones = static_cast<DWORD>(c.bones.size());
  if (m_boneMatrices.size() < bones) m_boneMatrices.resize(bones);
  // The offset takes a vertex into the bone's space and the frame's matrix takes it on to the
  // world.
  for (DWORD b = 0; b < bones; ++b) {
    if (c.bones[b])
      D3DXMatrixMultiply(&m_boneMatrices[b], &c.offsets[b], c.bones[b]);
    else
      m_boneMatrices[b] = c.offsets[b];
  }
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  // The bone matrices already contain the world placement; a frame matrix left here would apply it
  // twice.
  device->SetTransform(D3DTS_WORLD, &identity);
  HRESULT hr = c.skin->UpdateSkinnedMesh(m_boneMatrices.data(), c.mesh);
  if (FAILED(hr)) return hr;
  for (const D3DXATTRIBUTERANGE& range : c.attributeTable) {
    // The attribute id, not the position in the table, picks the material: if only ids 0 and 2
    // have faces, the second range uses material 2.
    const DWORD a = range.AttribId;
    if (setMaterials && a < c.materials.size()) device->SetMaterial(&c.materials[a]);
    if (setTextures) device->SetTexture(0, textureOf(a));
    if (FAILED(hr = c.mesh->DrawSubset(a))) return hr;
  }
  return S_OK;
}

// Drops the generated meshes but keeps the skins, and resets the method so that the next draw
// rebuilds them. Plain meshes stay, having no skin to be rebuilt from.
void CSkinnedMesh::ReleaseDevice() {
  struct Walk {
    void operator()(SkinFrame* frame) {
      for (; frame; frame = frame->sibling) {
        for (SkinMeshContainer* c = frame->containers; c; c = c->next) {
          if (!c->skin) continue;
          ReleaseCom(c->mesh);
          c->mesh = nullptr;
          c->method = 3;
        }
        (*this)(frame->firstChild);
      }
    }
  };
  for (SkinnedModel* m = m_models; m; m = m->next) Walk{}(m->root);
}

void CSkinnedMesh::DeleteCurrentModel() {
  if (!m_current) return;
  // Walks the links themselves rather than the nodes, so removing the head needs no special case.
  // Other models stay in the list.
  for (SkinnedModel** p = &m_models; *p; p = &(*p)->next) {
    if (*p == m_current) {
      *p = m_current->next;
      break;
    }
  }
  delete m_current;
  m_current = nullptr;
  // Both pointed into the deleted model.
  m_rootContainers = nullptr;
  m_rootFrame = nullptr;
}

// Frees every model and may be called repeatedly. The path, the device and the recorded maximums
// are kept.
void CSkinnedMesh::Clear() {
  while (m_models) {
    SkinnedModel* next = m_models->next;
    delete m_models;
    m_models = next;
  }
  m_current = nullptr;
  m_rootContainers = nullptr;
  m_rootFrame = nullptr;
  m_boneMatrices.clear();
}
