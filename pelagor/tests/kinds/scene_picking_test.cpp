#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render/d3dx/d3dx_matrix.h"
#include "tests/kinds/kinds_test_support.h"
#include "engine/scene/scene_picking.h"

namespace {

class Picking : public KindsSceneTest {
 protected:
  void SetUp() override {
    KindsSceneTest::SetUp();
    ResetFlareHits();
    TheSceneHooks().editor.cursor_in_view = [this](int* x, int* y) {
      *x = cursor_x;
      *y = cursor_y;
      return true;
    };
    TheSceneHooks().editor.show_selection = [this](CScene& s) {
      shown.push_back(s.m_selectedSlot);
    };
    TheSceneHooks().editor.show_no_page = [this] { shown.push_back(-1); };
    Look(0.0f, 0.0f, -10.0f, 0.0f, 0.0f, 1.0f);
  }
  void TearDown() override {
    ResetFlareHits();
    KindsSceneTest::TearDown();
  }

  // Boxes 2 x 2 x 2 at z = 0, 5 and 10 on the view axis (slots 0, 1, 2); an object whose mesh
  // hangs on a child frame "arm" at x = 4 (slot 3); a large box farther than 1000 (slot 4).
  void Populate() {
    for (float z : {0.0f, 5.0f, 10.0f})
      AddModel(scene, Box(2, 2, 2, ColourMaterial(1, 1, 1)), 0, 0, z);
    auto root = std::make_unique<CObj>();
    auto arm = std::make_unique<CFrame>("arm");
    arm->m_mesh = Box(2, 2, 2, ColourMaterial(1, 1, 1));
    arm->m_transform.SetPosition(4.0f, 0.0f, 0.0f);
    arm_ = arm.get();
    root->AddChild(std::move(arm));
    root->ComputeTreeBounds();
    scene.m_objects[3] = std::move(root);
    AddModel(scene, Box(20, 20, 20, ColourMaterial(1, 1, 1)), -300.0f, 0.0f, 1100.0f);
    DrawFrame(scene);  // matrices and device copies
  }

  // The back-buffer pixel of a world point.
  void Aim(float x, float y, float z) {
    D3DVIEWPORT8 vp;
    dev_->GetViewport(&vp);
    D3DXMATRIX view, projection, world;
    dev_->GetTransform(D3DTS_VIEW, &view);
    dev_->GetTransform(D3DTS_PROJECTION, &projection);
    D3DXMatrixIdentity(&world);
    const D3DXVECTOR3 p(x, y, z);
    D3DXVECTOR3 s;
    D3DXVec3Project(&s, &p, &vp, &projection, &view, &world);
    cursor_x = static_cast<int>(s.x + 0.5f);
    cursor_y = static_cast<int>(s.y + 0.5f);
  }

  int cursor_x = 0, cursor_y = 0;
  std::vector<int> shown;
  CFrame* arm_ = nullptr;
};

TEST_F(Picking, RaysAgainstKnownObjects) {
  Populate();
  struct Case {
    const char* what;
    D3DXVECTOR3 aim;
    int slot;           // -1: nothing
    const char* frame;  // caption of the mesh frame hit
    DWORD face;
  };
  const Case cases[] = {
      {"front face, lower triangle", {-0.5f, -0.3f, -1.0f}, 0, "CObj", 10},
      {"front face, upper triangle", {0.5f, 0.3f, -1.0f}, 0, "CObj", 11},
      {"a child frame's mesh", {4.5f, 0.3f, -1.0f}, 3, "arm", 11},
      {"farther than 1000", {-300.0f, 0.0f, 1090.0f}, -1, nullptr, 0},
      {"empty space", {0.0f, 5.0f, 0.0f}, -1, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetFlareHits();
    shown.clear();
    Aim(c.aim.x, c.aim.y, c.aim.z);
    EXPECT_EQ(scene.PickAndDrag(), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], c.slot);
    if (c.slot < 0) {
      EXPECT_EQ(ThePickTables().hit_count, 0);
      continue;
    }
    CObj* root = scene.m_objects[static_cast<std::size_t>(c.slot)].get();
    EXPECT_EQ(scene.m_pickedFrame, root);
    EXPECT_EQ(scene.m_selectedSlot, c.slot);
    EXPECT_EQ(scene.m_selectionKind, CScene::kSelectObject);
    EXPECT_EQ(scene.m_selectedTransform, &root->m_transform);
    ASSERT_NE(scene.m_pickedMeshFrame, nullptr);
    EXPECT_STREQ(scene.m_pickedMeshFrame->Caption(), c.frame);
    // The face and the distance along the ray, as the mesh test gives them.
    D3DXVECTOR3 origin, direction;
    D3DXMATRIX view, projection;
    dev_->GetTransform(D3DTS_VIEW, &view);
    dev_->GetTransform(D3DTS_PROJECTION, &projection);
    PickRay(static_cast<float>(cursor_x), static_cast<float>(cursor_y), kWidth, kHeight, view,
            projection, &origin, &direction);
    float d = 0.0f;
    DWORD face = 99;
    ASSERT_TRUE(RayHitsMesh({scene.m_pickedMeshFrame->m_mesh.get(), scene.m_pickedMeshFrame},
                            origin, direction, &d, &face));
    EXPECT_EQ(face, c.face);
    const D3DXVECTOR3 toHit(c.aim.x - 0.0f, c.aim.y - 0.0f, c.aim.z + 10.0f);
    EXPECT_NEAR(d, D3DXVec3Length(&toHit), 0.05f);
    EXPECT_NEAR(ThePickTables().hits[0].distance, d, 1e-4f);
  }
}

// Clicks on one spot where three objects overlap: the nearest, the second, the third, then
// the nearest again; a click on nothing forgets the cycle.
TEST_F(Picking, RepeatedClicksStepThroughObjectsBehindOneAnother) {
  Populate();
  Aim(0.0f, 0.0f, -1.0f);
  std::vector<int> picked;
  for (int i = 0; i < 5; ++i) {
    scene.PickAndDrag();
    picked.push_back(scene.m_selectedSlot);
  }
  EXPECT_EQ(picked, (std::vector<int>{0, 1, 2, 0, 1}));
  EXPECT_EQ(ThePickTables().hit_count, 3);
  Aim(0.0f, 5.0f, 0.0f);
  scene.PickAndDrag();
  EXPECT_EQ(ThePickTables().previous_pick, nullptr);
  Aim(0.0f, 0.0f, -1.0f);
  scene.PickAndDrag();
  EXPECT_EQ(scene.m_selectedSlot, 0);

  // No pick during a mirror pass or for a scene that is not the current one.
  shown.clear();
  scene.m_mirrorPass = 1;
  EXPECT_EQ(scene.PickAndDrag(), 0);
  scene.m_mirrorPass = 0;
  TheCurrentScene() = nullptr;
  EXPECT_EQ(scene.PickAndDrag(), 0);
  TheCurrentScene() = &scene;
  EXPECT_TRUE(shown.empty());
}

TEST_F(Picking, TablesStopAtTheirSizes) {
  MessageLog log;
  // 250 boxes on the view axis: the hit list keeps 200, the nearest first.
  for (int i = 0; i < 250; ++i)
    AddModel(scene, Box(1, 1, 1, ColourMaterial(1, 1, 1)), 0.0f, 0.0f,
             2.0f * static_cast<float>(i));
  DrawFrame(scene);
  Aim(0.0f, 0.0f, 0.0f);
  scene.PickAndDrag();
  const PickTables& t = ThePickTables();
  EXPECT_EQ(t.hit_count, PickTables::kMaxHits);
  EXPECT_EQ(scene.m_selectedSlot, 0);
  EXPECT_EQ(t.previous_pick, scene.m_objects[0].get());
  for (int i = 0; i < t.hit_count; ++i)
    EXPECT_EQ(t.hits[static_cast<std::size_t>(t.order[i])].slot, i);

  // A tree of 1100 meshes: the table holds 1000, with one message at the 999th.
  CObj tree;
  for (int i = 0; i < 1100; ++i) {
    auto child = std::make_unique<CFrame>("leaf");
    child->m_mesh = std::make_unique<CMeshObject>("m");
    tree.AddChild(std::move(child));
  }
  CollectMeshFrames(&tree);
  EXPECT_EQ(t.mesh_frame_count, PickTables::kMaxMeshFrames);
  EXPECT_EQ(log.texts, std::vector<std::string>{"!TOO MANY OBJECTS IN FRAME (>>1000)"});
  CollectMeshFrames(tree.m_child.get()->m_next.get());  // a shorter walk refills from 0
  EXPECT_EQ(t.mesh_frame_count, PickTables::kMaxMeshFrames);
  CObj small;
  small.m_mesh = std::make_unique<CMeshObject>("m");
  CollectMeshFrames(&small);
  EXPECT_EQ(t.mesh_frame_count, 1);
}

TEST_F(Picking, PointVisibilityBehindAndInFrontOfAnObject) {
  Populate();
  struct Case {
    const char* what;
    D3DXVECTOR3 p;
    int visible;
  };
  const Case cases[] = {
      {"behind the first box", {0.5f, 0.0f, 20.0f}, 0},
      {"between the camera and the box", {0.0f, 0.0f, -5.0f}, 1},
      {"beside the boxes", {3.0f, 0.0f, 5.0f}, 1},
      {"off the screen", {1000.0f, 0.0f, 0.0f}, 1},
      {"inside the far box's direction, nearer than it", {-300.0f, 0.0f, 1080.0f}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    float factor = -9.0f;
    EXPECT_EQ(scene.IsPointVisible(c.p.x, c.p.y, c.p.z, &factor), c.visible);
    EXPECT_EQ(scene.IsPointVisible(c.p.x, c.p.y, c.p.z), c.visible);
    EXPECT_LE(factor, 1.0f);
  }
  float centre = 0.0f;
  scene.IsPointVisible(0.0f, 0.0f, 30.0f, &centre);
  EXPECT_NEAR(centre, 1.0f, 0.01f);
  float edge = 0.0f;
  Aim(0.0f, 0.0f, 0.0f);
  // The point is a world point: the world transform on the device (the flare's own, while it
  // draws) does not move it. Through that world again, (3, 0, 5) would be tested at
  // (6, 0, 10), behind the arm.
  D3DXMATRIX w;
  D3DXMatrixTranslation(&w, 3.0f, 0.0f, 5.0f);
  dev_->SetTransform(D3DTS_WORLD, &w);
  EXPECT_EQ(scene.IsPointVisible(3.0f, 0.0f, 5.0f, &edge), 1);
  EXPECT_EQ(scene.IsPointVisible(6.0f, 0.0f, 10.0f), 0);
  EXPECT_GT(edge, 0.0f);
  EXPECT_LT(edge, 1.0f);
}

}  // namespace

namespace {

// With map painting on, a click fills the row of the plane z = 15 up to the hit column (or
// with Shift toggles the one cell) and still selects the object under the cursor.
TEST_F(Picking, MapPaintingPaintsThePlaneAndStillSelects) {
  ID3DXMesh* box = nullptr;
  ASSERT_EQ(D3DXCreateBox(dev_, 1.0f, 1.0f, 1.0f, &box), D3D_OK);
  std::uint8_t grid[4][5] = {};
  std::uint8_t spare = 7;
  TheSceneHooks().editor.map_painting = [] { return true; };
  TheSceneHooks().editor.overlay_box = [box] { return box; };
  bool shift = false;
  TheSceneHooks().editor.shift_held = [&shift] { return shift; };
  TheSceneHooks().tank_extent = [](int* x, int* y) {
    *x = 3;
    *y = 4;
  };
  TheSceneHooks().fish_grid_cell = [&grid, &spare](int r, int j, int k) -> std::uint8_t* {
    if (k != 15) return &spare;
    if (r < 0 || r > 3 || j < 0 || j > 4) return nullptr;
    return &grid[r][j];
  };
  AddModel(scene, Box(1, 1, 1, ColourMaterial(1, 1, 1)), 2.0f * 18 / 26, 3.0f * 18 / 26,
           8.0f);  // on the ray
  DrawFrame(scene);
  Aim(2.0f, 3.0f, 16.0f);  // the cell of row 1, column 2
  grid[1][4] = 1;
  scene.PickAndDrag();
  EXPECT_EQ(scene.m_selectedSlot, 0);
  const std::uint8_t filled[5] = {1, 1, 1, 0, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(grid[1][i], filled[i]) << i;
  for (int r : {0, 2, 3})
    for (int i = 0; i < 5; ++i) EXPECT_EQ(grid[r][i], 0) << r << " " << i;
  shift = true;
  for (std::uint8_t before : {1, 0, 5}) {
    grid[1][2] = before;
    scene.PickAndDrag();
    EXPECT_EQ(grid[1][2], before == 1 ? 0 : 1);
    EXPECT_EQ(grid[1][1], 1);
  }
  EXPECT_EQ(spare, 7);
  TheSceneHooks().editor.overlay_box = []() -> ID3DXMesh* { return nullptr; };
  box->Release();
}

}  // namespace
