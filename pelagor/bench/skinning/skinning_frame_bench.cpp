// One frame of 30 skinned fish at 1024 x 768: each a tube of 2,000 vertices on a chain of 20
// bones, posed at its own time, skinned on the CPU into its draw mesh and drawn lit. Also
// the posing and skinning alone (no draw), to show the CPU share.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "render/device/d3d8.h"
#include "render/d3dx/d3dx_matrix.h"
#include "engine/skinning/skinned_mesh.h"
#include "render/xfile/xfile_model.h"
#include "bench/bench_device.h"

namespace {

using namespace pelagor::xfile;

constexpr UINT kWidth = 1024, kHeight = 768;
constexpr int kFish = 30, kBones = 20, kRings = 40, kSides = 50;  // 40 x 50 = 2,000 vertices

// Row-vector layout: the offset sits in elements 12 to 14, the fourth row, so a point is
// multiplied from the left.
Float16 Translation(float x, float y, float z) {
  Float16 m = kIdentity16;
  m[12] = x, m[13] = y, m[14] = z;
  return m;
}

// A fish along +x: rings of a tube thinning towards the tail, each vertex shared by the two
// nearest bones of a chain; every bone swings about y, later bones more.
XModelDesc FishModel() {
  XMeshDesc m;
  m.name = "Fish";
  const float length = 10.0f;
  for (int r = 0; r < kRings; ++r) {
    // The rings run from x = 0 to exactly 10, since the last one has r = 39 and is divided by 39.
    // The product with length is a float, so no integer division takes place.
    const float x = length * r / (kRings - 1);
    // The half-ring shift keeps the sine above zero at both ends. Ring 0 gets a radius of about
    // 0.35 and ring 20 about 1.5, so no ring collapses to a point.
    const float radius = 0.3f + 1.2f * std::sin(3.14159f * (r + 0.5f) / kRings);
    for (int s = 0; s < kSides; ++s) {
      const float a = 2 * 3.14159265f * s / kSides;
      m.positions.push_back({x, radius * std::cos(a), radius * std::sin(a) * 0.6f});
      m.normals.push_back({0, std::cos(a), std::sin(a)});
    }
  }
  // Two triangles for each quad between neighbouring rings, 39 x 50 x 2 = 3,900 in all. The modulo
  // closes the tube: for r = 0 and s = 49, a is 49 and b is 0, giving the faces 49, 0, 50 and 49,
  // 50, 99.
  for (int r = 0; r + 1 < kRings; ++r)
    for (int s = 0; s < kSides; ++s) {
      const auto a = static_cast<std::uint32_t>(r * kSides + s);
      const auto b = static_cast<std::uint32_t>(r * kSides + (s + 1) % kSides);
      m.faces.push_back({a, b, b + kSides});
      m.faces.push_back({a, b + kSides, a + kSides});
    }
  // There is one normal per vertex, pushed in the same order as the positions, so the face indices
  // serve for both.
  m.faceNormals = m.faces;
  m.hasMaterialList = true;
  m.faceMaterials = {0};
  XMaterialUse mat;
  mat.material.faceColor = {0.9f, 0.5f, 0.2f, 1};
  m.materials = {mat};
  m.hasSkin = true;
  // Must agree with the weights written below, which name at most two bones per vertex. A face
  // spans two rings about half a bone apart, so it touches at most three bones and stays within
  // the limit of 4.
  m.maxWeightsPerVertex = 2;
  m.maxWeightsPerFace = 4;
  const float step = length / kBones;
  m.bones.resize(kBones);
  for (int b = 0; b < kBones; ++b) {
    m.bones[b].bone = "Bone" + std::to_string(b);
    // Undoes the bone's rest position, taking a vertex from mesh space into bone space. Bone 3
    // rests at 3 x 0.5 = 1.5 along the chain, so its offset is -1.5. A change to the chain's
    // spacing has to be made here too.
    m.bones[b].offset = Translation(-step * b, 0, 0);
  }
  for (int r = 0; r < kRings; ++r) {
    // The ring's position in bone steps, whose fraction becomes the weight of the next bone. Ring
    // 10 lies at about 5.13, so bone 5 gets 0.87 and bone 6 gets 0.13. The last two rings lie at
    // or beyond 19, where both indices clamp to bone 19; it then takes the full weight and the
    // vertex is listed only once.
    const float x = length * r / (kRings - 1) / step;
    const int b0 = std::min(kBones - 1, static_cast<int>(x));
    const int b1 = std::min(kBones - 1, b0 + 1);
    const float w1 = b1 == b0 ? 0.0f : x - b0;
    for (int s = 0; s < kSides; ++s) {
      const auto v = static_cast<std::uint32_t>(r * kSides + s);
      m.bones[b0].vertices.push_back(v);
      m.bones[b0].weights.push_back(1 - w1);
      if (b1 != b0) {
        m.bones[b1].vertices.push_back(v);
        m.bones[b1].weights.push_back(w1);
      }
    }
  }
  XFrameDesc body;
  body.name = "Body";
  body.meshes.push_back(m);
  // The bone chain: each bone a step further along x than its parent.
  XFrameDesc chain;
  // Built from the tail towards the head, because children are stored by value and a bone must be
  // complete before it is copied into its parent. The tail bone, made first, gets no child.
  for (int b = kBones - 1; b >= 0; --b) {
    XFrameDesc bone;
    bone.name = "Bone" + std::to_string(b);
    bone.hasMatrix = true;
    bone.matrix = Translation(b == 0 ? 0 : step, 0, 0);
    if (b < kBones - 1) bone.children.push_back(chain);
    chain = bone;
  }
  XFrameDesc root;
  root.name = "Root";
  root.children = {body, chain};
  XModelDesc model;
  model.frames.push_back(root);
  XAnimationSetDesc set;
  set.name = "Swim";
  // Bone 0 has no animation, so the head end of the chain keeps its rest pose.
  for (int b = 1; b < kBones; ++b) {
    XAnimationDesc a;
    a.name = "Swing" + std::to_string(b);
    a.target = "Bone" + std::to_string(b);
    const float angle = 0.02f * b;
    XAnimationKeyDesc rot{0, {0, 2400, 4800}, {}};
    // Each value is a quaternion with w first, turning about y by plus or minus the angle. Bone 10
    // swings between -0.2 and +0.2 radians, with w = cos 0.1 and y = -sin 0.1 or +sin 0.1. The
    // first and last keys are equal, so the motion closes without a jump.
    for (float s : {-1.0f, 1.0f, -1.0f})
      rot.values.push_back({std::cos(s * angle / 2), 0, std::sin(s * angle / 2), 0});
    a.keys.push_back(rot);
    set.animations.push_back(a);
  }
  model.animationSets.push_back(set);
  return model;
}

// Device and fish shared by both benchmarks. The constructor sets ok in its last statement, so any
// early return leaves it false and the benchmarks skip themselves.
struct Bench {
  IDirect3D8* d3d = nullptr;
  IDirect3DDevice8* dev = nullptr;
  std::vector<std::unique_ptr<CSkinnedMesh>> fish;
  bool ok = false;

  Bench() {
    const auto path = std::filesystem::temp_directory_path() / "pelagor_bench_fish.x";
    {
      const auto bytes = writeXModel(FishModel(), {XEncoding::Binary, false, 32});
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
    }
    if (!CreateBenchDevice(&d3d, &dev, kWidth, kHeight)) return;
    // Every fish loads the file for itself and so has its own meshes and frames, which lets each
    // hold a different pose. The file can be removed only after the last load.
    for (int i = 0; i < kFish; ++i) {
      auto m = std::make_unique<CSkinnedMesh>();
      m->SetDevice(dev);
      if (FAILED(m->Load(path.string().c_str()))) return;
      fish.push_back(std::move(m));
    }
    std::filesystem::remove(path);
    D3DXMATRIX view, proj;
    D3DXMatrixIdentity(&view);
    D3DXMatrixIdentity(&proj);
    // Perspective with a vertical half-angle of 0.6 radians, a near plane at 1 and a far plane at
    // 100. With w = z, a depth of 1 maps to 0 and a depth of 100 maps to (10000 - 100) / 99 / 100
    // = 1.
    const float ys = 1.0f / std::tan(0.6f);
    proj._11 = ys * kHeight / kWidth, proj._22 = ys, proj._33 = 100.0f / 99.0f, proj._34 = 1,
    proj._43 = -100.0f / 99.0f, proj._44 = 0;
    dev->SetTransform(D3DTS_VIEW, &view);
    dev->SetTransform(D3DTS_PROJECTION, &proj);
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = {0.3f, -0.5f, 1.0f};
    dev->SetLight(0, &light);
    dev->LightEnable(0, TRUE);
    dev->SetRenderState(D3DRS_LIGHTING, TRUE);
    dev->SetRenderState(D3DRS_ZENABLE, TRUE);
    ok = true;
  }
  ~Bench() {
    // Freed by hand because members are destroyed only after the destructor body, when the device
    // would already have been released.
    fish.clear();
    if (dev) dev->Release();
    if (d3d) d3d->Release();
  }

  // Pixels of the last frame that differ from the background (the fish were drawn).
  int CoveredPixels() {
    IDirect3DSurface8* bb = nullptr;
    if (FAILED(dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &bb))) return -1;
    D3DLOCKED_RECT lr;
    int n = 0;
    if (bb->LockRect(&lr, nullptr, D3DLOCK_READONLY) == D3D_OK) {
      for (UINT y = 0; y < kHeight; ++y)
        for (UINT x = 0; x < kWidth; ++x) {
          const BYTE* p = static_cast<const BYTE*>(lr.pBits) + y * lr.Pitch + x * 4;
          // Bytes lie in the order blue, green, red, so these are the parts of the clear colour
          // 0xFF304050 used in Frame. The two must change together. The fourth byte is ignored.
          n += (p[0] != 0x50 || p[1] != 0x40 || p[2] != 0x30) ? 1 : 0;
        }
      bb->UnlockRect();
    }
    bb->Release();
    return n;
  }

  D3DXMATRIX World(int i) const {
    D3DXMATRIX m;
    // Six columns by five rows, centred on the view axis; the integer division picks the row. Fish
    // 0 stands at (-27.5, -12, 60) and fish 29 at (27.5, 12, 60).
    D3DXMatrixTranslation(&m, (i % 6 - 2.5f) * 11.0f, (i / 6 - 2.0f) * 6.0f, 60.0f);
    return m;
  }

  void Pose(float t) {
    for (int i = 0; i < kFish; ++i) {
      // Each fish runs 0.05 ahead of the one before, so they do not share a pose. The time is set
      // first, since UpdateFrames then carries the new pose down the tree from the fish's world
      // matrix.
      fish[i]->SetTime(t + 0.05f * i);
      for (SkinnedModel* m = fish[i]->Models(); m; m = m->next)
        fish[i]->UpdateFrames(m->root, World(i));
    }
  }

  void Frame(float t) {
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF304050, 1.0f, 0);
    dev->BeginScene();
    Pose(t);
    for (auto& f : fish)
      for (SkinnedModel* m = f->Models(); m; m = m->next) f->DrawFrames(m->root, nullptr, 1, 1);
    dev->EndScene();
    dev->Present(nullptr, nullptr, nullptr, nullptr);
    // Waits until the GL commands have finished, so that the drawing counts towards this frame and
    // does not spill into a later one.
    glFinish();
  }
};

Bench& TheBench() {
  static Bench bench;
  return bench;
}

void BM_SkinnedFishFrame(benchmark::State& state) {
  Bench& b = TheBench();
  if (!b.ok) {
    state.SkipWithError("no device or model");
    return;
  }
  float t = 0;
  for (auto _ : state) {
    b.Frame(t);
    // The clock moves by a fixed 1/60 per round whatever the real speed, so a slow and a fast
    // machine go through the same sequence of poses.
    t += 1.0f / 60.0f;
  }
  state.counters["covered_pixels"] = b.CoveredPixels();
}

// Posing and CPU skinning only: the bone matrices and the vertex writes, without drawing.
void BM_SkinnedFishPoseAndSkin(benchmark::State& state) {
  Bench& b = TheBench();
  if (!b.ok) {
    state.SkipWithError("no device or model");
    return;
  }
  float t = 0;
  // Room for 20 matrices. The loop below runs to the container's own bone count, which therefore
  // must not exceed kBones.
  std::vector<D3DXMATRIX> bones(kBones);
  for (auto _ : state) {
    b.Pose(t);
    for (auto& f : b.fish) {
      SkinFrame* body = CSkinnedMesh::FindFrame(f->m_rootFrame, "Body");
      SkinMeshContainer* c = body->containers;
      // The offset comes first, taking a vertex from mesh space to bone space, and the bone's
      // matrix then takes it to its place in the world. The bone matrices are reached through
      // pointers, so Pose has to run before this.
      for (std::size_t i = 0; i < c->bones.size(); ++i)
        D3DXMatrixMultiply(&bones[i], &c->offsets[i], c->bones[i]);
      c->skin->UpdateSkinnedMesh(bones.data(), c->mesh);
    }
    t += 1.0f / 60.0f;
  }
}

}  // namespace

// Wall-clock time is used because waiting for the graphics work need not show up as CPU time of
// this thread.
BENCHMARK(BM_SkinnedFishFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_SkinnedFishPoseAndSkin)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK_MAIN();
