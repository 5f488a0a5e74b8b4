/*
 * Builds small frame trees under a CObj root and checks how they are measured, walked, given
 * matrices and drawn. Drawing starts at RenderPass, which either draws a frame at once or puts it
 * into TheTransparentQueue, whose Flush draws it later from far to near. The tests steer this
 * through hooks in TheEngineContext and TheSceneHooks and read the outcome from objects that count
 * or record their calls. The queue is shared between tests, so it is emptied before its entries
 * are counted.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <filesystem>
#include <limits>

#include "render/d3dx/mesh/d3dx_mesh_all.h"
#include "engine/objects/engine_context.h"
#include "engine/scene/material_layer.h"
#include "tests/scene/scene_test_support.h"
#include "engine/textures/texture_library.h"
#include "engine/textures/texture_mapping_table.h"
#include "engine/scene/transparent_queue.h"

namespace {

class FrameTree : public SceneDeviceTest {
 protected:
  // Makes a one-triangle mesh from x, y, z triples: nine floats give three vertices of 12 bytes,
  // the packed layout of D3DFVF_XYZ. The index buffer is not written, so the result is for
  // measuring and not for drawing.
  std::unique_ptr<CMeshObject> MeshOf(const std::vector<float>& xyz) {
    const DWORD count = static_cast<DWORD>(xyz.size() / 3);
    ID3DXMesh* mesh = nullptr;
    EXPECT_EQ(D3DXCreateMeshFVF(1, count, D3DXMESH_SYSTEMMEM, D3DFVF_XYZ, dev_, &mesh), D3D_OK);
    BYTE* p = nullptr;
    mesh->LockVertexBuffer(0, &p);
    std::memcpy(p, xyz.data(), xyz.size() * 4);
    mesh->UnlockVertexBuffer();
    auto m = std::make_unique<CMeshObject>("m");
    const D3DMATERIAL8 material = DefaultMeshMaterial();
    m->TakeLoadedMesh(mesh, &material, {""});
    return m;
  }
};

TEST_F(FrameTree, MeshBoundsAndTreeBounds) {
  struct Case {
    const char* what;
    std::vector<std::vector<float>> meshes;  // per child frame
    D3DXVECTOR3 min, max, centre;
    float radius;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // In the second case x runs from 1 to 3 in one mesh and from -5 to 0 in the other, so the merged
  // box runs from -5 to 3 and its size is 8. In the third each vertex has at least one NaN
  // coordinate, and the box must still come out finite.
  const Case cases[] = {
      {"one mesh keeps its centre",
       {{1, 0, 0, 3, 2, 0, 2, 1, 4}},
       {1, 0, 0},
       {3, 2, 4},
       {2, 1, 2},
       1.0f},
      {"two meshes merge their extents",
       {{1, 0, 0, 3, 2, 0, 2, 1, 4}, {-5, -1, -1, 0, 0, 0, 0, 0, 0}},
       {-5, -1, -1},
       {3, 2, 4},
       {-2.5f, -0.5f, -0.5f},
       1.0f},
      {"no readable vertex is an empty box",
       {{nan, 0, 0, nan, nan, nan, 0, nan, 0}},
       {0, 0, 0},
       {0, 0, 0},
       {0, 0, 0},
       1.0f},
      {"no mesh at all", {}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CObj root;
    for (const auto& xyz : c.meshes) {
      auto child = std::make_unique<CFrame>("child");
      child->m_mesh = MeshOf(xyz);
      root.AddChild(std::move(child));
    }
    const D3DXVECTOR3 size = root.ComputeTreeBounds();
    const BoundsRecord& b = root.m_bounds;
    EXPECT_EQ(b.minimum.x, c.min.x);
    EXPECT_EQ(b.minimum.y, c.min.y);
    EXPECT_EQ(b.minimum.z, c.min.z);
    EXPECT_EQ(b.maximum.x, c.max.x);
    EXPECT_EQ(b.maximum.z, c.max.z);
    if (c.meshes.size() == 1) {
      EXPECT_EQ(b.centre.x, c.centre.x);
      EXPECT_EQ(b.centre.z, c.centre.z);
    }
    EXPECT_EQ(size.x, c.max.x - c.min.x);
    // The tree's radius does not follow the vertices: it is 1 for the box of 2 by 2 by 4 and for
    // the larger merged one, and 0 without a mesh.
    EXPECT_EQ(b.radius, c.radius);
    EXPECT_TRUE(std::isfinite(size.x) && std::isfinite(size.y) && std::isfinite(size.z));
    root.DestroyTree();
  }
  // A mesh's own sphere: the largest distance from its origin.
  auto mesh = MeshOf({3, 4, 0, 0, 0, 1, -1, 0, 0});
  // The farthest vertex is (3, 4, 0), at the square root of 9 + 16; the other two lie at distance
  // 1.
  EXPECT_FLOAT_EQ(mesh->m_bounds.radius, 5.0f);
  EXPECT_FLOAT_EQ(mesh->m_bounds.size.y, 4.0f);
}

TEST_F(FrameTree, WalksVisitChildrenInReverseOfTheirAdding) {
  CObj root;
  for (const char* name : {"a", "b", "c"}) root.AddChild(std::make_unique<CFrame>(name));
  // AddChild puts the newest child first, so m_child is now "c" and the grandchild goes under it.
  root.m_child->m_child = std::make_unique<CFrame>("c1");
  std::string order;
  root.ForEachFrame([](CFrame* f, void* user) { *static_cast<std::string*>(user) += f->Caption(); },
                    &order);
  // A frame comes before its children, and these before its next sibling: the root's caption, then
  // c with c1 below it, then b and a.
  EXPECT_EQ(order, "CObjcc1ba");
}

TEST_F(FrameTree, MatricesFollowTheSwayAndTheCameraAttachment) {
  float sway = 0.1f;
  TheEngineContext().hooks.horizontal_sway = [&sway] { return sway; };
  CObj root;
  root.m_transform.SetPosition(0.0f, 0.0f, -20.0f);
  root.AddChild(std::make_unique<CFrame>("child"));
  root.m_child->m_transform.SetPosition(1.0f, 0.0f, 0.0f);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  root.UpdateMatrices(0.0f, identity, 1);
  // The sway shifts the root by 0.1 times its depth of 20, which gives 2. The child adds its own 1
  // to that and is not swayed a second time.
  EXPECT_NEAR(root.m_combined._41, 2.0f, 1e-4f);
  EXPECT_NEAR(root.m_child->m_combined._41, 3.0f, 1e-4f);  // under its parent

  sway = 0.0f;
  D3DXMATRIX camera;
  D3DXMatrixTranslation(&camera, 5.0f, 6.0f, 7.0f);
  TheEngineContext().frame.camera_world = &camera;
  root.m_child->m_transform.m_cameraAttach = CAnimTransform::kFixToCamera;
  root.UpdateMatrices(0.0f, identity, 1);
  // An attached child takes the camera's matrix in place of its parent's: x is 1 + 5, and z is 0 +
  // 7 without the root's -20.
  EXPECT_NEAR(root.m_child->m_combined._41, 6.0f, 1e-4f);
  EXPECT_NEAR(root.m_child->m_combined._43, 7.0f, 1e-4f);
}

// A layer that counts its calls.
class CountingLayer : public MaterialLayer {
 public:
  void Update(float) override { ++updates; }
  void Attach(EffectInstance&) override { ++attaches; }
  int Render(float, EffectInstance&, int, int) override { return ++renders; }
  int updates = 0, attaches = 0, renders = 0;
};

TEST_F(FrameTree, OverrideBelowFullAlphaIsDrawnOnceLaterInTheSortedPass) {
  // Only a non-null address is needed here: the two hooks below test it for null or ignore it, and
  // do not read through it.
  CMaterialColors* colours = reinterpret_cast<CMaterialColors*>(&clock_);
  float alpha = 0.5f;
  TheEngineContext().hooks.apply_material_colors = [](CMaterialColors* c, float) {
    return c ? 1 : 0;
  };
  TheSceneHooks().override_alpha = [&alpha](CMaterialColors*) { return alpha; };
  // At 0.5 RenderPass draws nothing and queues one entry, which Flush then draws. At 1.0
  // RenderPass draws at once and Flush finds nothing, so the count is 1 at the end of both rounds.
  for (float a : {0.5f, 1.0f}) {
    SCOPED_TRACE(a);
    alpha = a;
    CObj root;
    auto kind = std::make_unique<CountingKind>(101);
    CountingKind* counter = kind.get();
    root.m_ownedSceneObject = std::move(kind);
    root.m_sceneObject = counter;
    root.Binding().m_materialColors = colours;
    TheTransparentQueue().Empty();
    root.RenderPass(0.0f, 0);
    EXPECT_EQ(counter->renders, a < 1.0f ? 0 : 1);
    EXPECT_EQ(TheTransparentQueue().Count(), a < 1.0f ? 1 : 0);
    const D3DVECTOR eye{0.0f, 0.0f, -10.0f};
    TheTransparentQueue().Flush(dev_, 0.0f, &eye);
    EXPECT_EQ(counter->renders, 1);
    EXPECT_EQ(TheTransparentQueue().Count(), 0);
    root.DestroyTree();
  }
}

TEST_F(FrameTree, LayersStopQueueAndReportAFailedCopyOnce) {
  MessageLog log;
  CountingLayer first, second;
  first.kind = 102;
  std::vector<MaterialLayer*> layers{&first, &second};
  // Layers exist for index 3 alone, the material id the root gets below. The span points into the
  // local vector, which must outlive the RenderPass calls.
  TheSceneHooks().material_layers = [&layers](int index) {
    return index == 3 ? std::span<MaterialLayer* const>(layers) : std::span<MaterialLayer* const>{};
  };
  CObj root;
  root.m_mesh = std::make_unique<CMeshObject>("no master");
  root.AddChild(std::make_unique<CFrame>("child"));
  auto kind = std::make_unique<CountingKind>(101);
  CountingKind* childKind = kind.get();
  root.m_child->m_ownedSceneObject = std::move(kind);
  root.m_child->m_sceneObject = childKind;
  root.Binding().m_materialId = 3;
  root.Binding().m_materialFlag = 1;

  // A mesh without a master cannot be copied for layer kind 102: reported once, never drawn.
  for (int frame = 0; frame < 3; ++frame) root.RenderPass(0.0f, 0);
  EXPECT_EQ(log.texts, std::vector<std::string>{"err 1232"});
  EXPECT_EQ(first.attaches, 0);
  EXPECT_EQ(first.renders, 0);
  // The first layer is still updated once a frame although it never draws. The child is drawn in 3
  // frames under 2 layers, which makes 6.
  EXPECT_EQ(first.updates, 3);
  EXPECT_EQ(childKind->renders, 6);  // the child draws under both layers

  // A stop flag ends the frame before its mesh and children and keeps the late marks.
  root.m_drawnLate = 1;
  first.stop = 1;
  root.RenderPass(0.0f, 0);
  // Unchanged since the first three frames; a frame that went on to its children would have raised
  // it to 8.
  EXPECT_EQ(childKind->renders, 6);
  EXPECT_EQ(root.m_drawnLate, 1);
  first.stop = 0;

  // A transparent first layer queues the frame.
  first.transparent = 1;
  TheTransparentQueue().Empty();
  root.RenderPass(0.0f, 0);
  EXPECT_EQ(TheTransparentQueue().Count(), 1);
  EXPECT_EQ(childKind->renders, 6);
  // The queue takes raw frame pointers, so the entry has to go before the tree it points into is
  // destroyed.
  TheTransparentQueue().Empty();
  root.DestroyTree();
}

// A kind that writes its frame's depth into a list when drawn.
class OrderKind : public CSceneObject {
 public:
  // The list is held by reference and must outlive the object. The depth kept here is just what
  // gets recorded; the queue sorts by the frame's matrix, so the test gives both the same value.
  OrderKind(std::vector<float>& list, float z) : list_(list), z_(z) {}
  int Render(float, int, int, int) override {
    list_.push_back(z_);
    return 0;
  }

 private:
  std::vector<float>& list_;
  float z_;
};

TEST_F(FrameTree, QueueIsSortedFarToNearAndDropsBeyondItsLimit) {
  std::vector<float> drawn;
  std::vector<std::unique_ptr<CObj>> frames;
  for (float z : {5.0f, 30.0f, 12.0f}) {
    frames.push_back(std::make_unique<CObj>());
    frames.back()->m_combined._43 = z;
    frames.back()->m_ownedSceneObject = std::make_unique<OrderKind>(drawn, z);
    frames.back()->m_sceneObject = frames.back()->m_ownedSceneObject.get();
  }
  TransparentQueue& queue = TheTransparentQueue();
  queue.Empty();
  // The same frame added again counts as a further entry, and adds beyond kCapacity are dropped
  // without growing the queue.
  for (int i = 0; i < 1005; ++i) queue.Add(frames[0].get(), nullptr, 1, 1, nullptr);
  EXPECT_EQ(queue.Count(), TransparentQueue::kCapacity);
  queue.Empty();
  // Without a camera nothing is measured or drawn, and the queue empties.
  for (auto& f : frames) queue.Add(f.get(), nullptr, 1, 1, nullptr);
  queue.Flush(dev_, 0.0f, nullptr);
  EXPECT_EQ(queue.Count(), 0);
  EXPECT_TRUE(drawn.empty());
  for (auto& f : frames) queue.Add(f.get(), nullptr, 1, 1, nullptr);
  const D3DVECTOR eye{0.0f, 0.0f, 0.0f};
  queue.Flush(dev_, 0.0f, &eye);
  // The frames went in as 5, 30, 12 and are seen from the origin, so their z is their distance.
  // Blending needs what lies behind to be drawn already, hence far before near.
  EXPECT_EQ(drawn, (std::vector<float>{30.0f, 12.0f, 5.0f}));
  EXPECT_EQ(queue.Count(), 0);
}

TEST_F(FrameTree, SharedTexturesStayWhileAnotherMeshHoldsThem) {
  const auto dir = std::filesystem::temp_directory_path() / "pelagor_scene_shared";
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "shared.png").string();
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(0xff20c040u);
  ASSERT_TRUE(image.save(QString::fromStdString(file)));
  const D3DMATERIAL8 material = ColourMaterial(1, 1, 1);
  auto a = MakeSphereModel(dev_, 1.0f, 8, 4, material, file);
  auto b = MakeSphereModel(dev_, 1.0f, 8, 4, material, file);
  ASSERT_GT(a->m_textureIds[0], 0);
  ASSERT_EQ(a->m_textureIds[0], b->m_textureIds[0]);
  const int id = a->m_textureIds[0];
  EXPECT_EQ(TheTextureLibrary().Entry(id)->m_useCount, 2);
  ASSERT_EQ(a->RestoreDevice(dev_), S_OK);
  for (int i = 0; i < 3; ++i) a->Render(0.0f, 1, 1, nullptr);
  EXPECT_EQ(TheTextureLibrary().Entry(id)->m_useCount, 2);
  // One use is left once a is gone, so the entry and its texture stay; they disappear with b, the
  // last holder.
  a.reset();
  ASSERT_NE(TheTextureLibrary().Entry(id), nullptr);
  EXPECT_NE(TheTextureLibrary().GetTexture(id), nullptr);
  b.reset();
  EXPECT_EQ(TheTextureLibrary().Entry(id), nullptr);
  std::filesystem::remove_all(dir);
}

}  // namespace
