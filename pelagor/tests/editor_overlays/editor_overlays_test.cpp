/*
 * Checks the editor's grid, selection box and marker models. The grid's lines and origin are
 * tested as plain calculations; the rest runs on an offscreen device, where pixels, materials and
 * render states are read back. OverlayDeviceTest puts that device into the shared engine context
 * for the length of each test. The last test goes through the connected hooks, which work on the
 * shared overlays and the stored settings, so it has to put the settings back and release the
 * device resources itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "render/d3dx/d3dx_matrix.h"
#include "editor/editor_overlays.h"
#include "engine/objects/engine_context.h"
#include "engine/scene/mesh_object.h"
#include "tests/support/offscreen_device.h"
#include "saver/app/editor_settings.h"
#include "engine/scene/scene_hooks.h"

namespace {

TEST(EditorGrid, LinesOfSizeAndCount) {
  struct {
    float size;
    int count;
    // Two vertices a line and count lines each way, so 4 x count. For size 100 and count 4 the
    // cell is 25, the lines start at -50, -25, 0 and 25, and there are 16 vertices.
    std::size_t vertices;
    float first, last_start, far_end;  // first line's x, last line's x, where lines end
  } const cases[] = {
      {100.0f, 10, 40, -50.0f, 40.0f, 40.0f},
      {100.0f, 4, 16, -50.0f, 25.0f, 25.0f},
      {30.0f, 3, 12, -15.0f, 5.0f, 5.0f},
      {100.0f, 0, 0, 0, 0, 0},
      {100.0f, -3, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << "/" << c.count);
    const auto v = CEditorGrid::GridLines(c.size, c.count);
    ASSERT_EQ(v.size(), c.vertices);
    // A count of zero or less gives no lines; going on would index an empty list.
    if (v.empty()) continue;
    // Line i takes vertices 2i and 2i + 1, so 2(n - 1) starts the last line along z and 2n the
    // first one along x.
    const std::size_t n = static_cast<std::size_t>(c.count);
    // Lines along z first, at x = i s - h, from -h to h - s (one cell short of +h).
    EXPECT_FLOAT_EQ(v[0].x, c.first);
    EXPECT_FLOAT_EQ(v[0].z, -c.size / 2);
    EXPECT_FLOAT_EQ(v[1].z, c.far_end);
    EXPECT_FLOAT_EQ(v[2 * (n - 1)].x, c.last_start);
    // Then lines along x.
    EXPECT_FLOAT_EQ(v[2 * n].z, c.first);
    EXPECT_FLOAT_EQ(v[2 * n].x, -c.size / 2);
    EXPECT_FLOAT_EQ(v[2 * n + 1].x, c.far_end);
    for (const D3DVECTOR& p : v) EXPECT_EQ(p.y, 0.0f);
  }
}

// The origin is cut towards zero to a multiple of the cell: with cell 10, 23 gives 20, -37 gives
// -30 and -9.9 gives 0, where rounding down would give -40 and -10. A cell of 0 must give the
// origin 0 and not a division by zero.
TEST(EditorGrid, FollowsTheCameraInWholeCells) {
  struct {
    float cell, cx, cz, x, z;
  } const cases[] = {{10, 0, 0, 0, 0},       {10, 23, -37, 20, -30}, {10, 9.9f, 10, 0, 10},
                     {10, -9.9f, 55, 0, 50}, {2.5f, 6, 1, 5, 0},     {0, 50, 50, 0, 0}};
  for (const auto& c : cases) {
    const D3DVECTOR o = CEditorGrid::Origin(c.cell, c.cx, c.cz);
    EXPECT_FLOAT_EQ(o.x, c.x) << c.cx;
    EXPECT_FLOAT_EQ(o.z, c.z) << c.cz;
  }
}

class OverlayDeviceTest : public testing::Test {
 protected:
  static constexpr UINT kSize = 100;
  void SetUp() override {
    dev_ = CreateOffscreenDevice(kSize, kSize, false);
    ASSERT_TRUE(SUCCEEDED(dev_.result));
    saved_device_ = TheEngineContext().device;
    // The context gets a plain pointer while dev_ remains the owner; TearDown takes it out again
    // before dev_ is destroyed.
    TheEngineContext().device = dev_.device.get();
  }
  void TearDown() override { TheEngineContext().device = saved_device_; }

  // Looks along +z at the origin with a 100 x 100 orthographic view: world (x, y) lands
  // on pixel (x + 50, 50 - y).
  void SideView() {
    IDirect3DDevice8* d = dev_.device.get();
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(0, 0, -200), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixOrthoLH(&projection, 100.0f, 100.0f, 1.0f, 1000.0f);
    d->SetTransform(D3DTS_VIEW, &view);
    d->SetTransform(D3DTS_PROJECTION, &projection);
    // Without depth test and lighting the drawn colours reach the target as they are, so pixels
    // can be compared with them.
    d->SetRenderState(D3DRS_ZENABLE, FALSE);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
  }

  OffscreenDevice dev_;
  IDirect3DDevice8* saved_device_ = nullptr;
};

TEST_F(OverlayDeviceTest, GridDrawsThreeLayersAndNothingWhenOffOrEmpty) {
  IDirect3DDevice8* d = dev_.device.get();
  SideView();
  // Each call uses a new grid, sets its fields before Build, and clears the target to black, so a
  // red value of 0 means that nothing was drawn there.
  const auto draw = [&](int on, int count) {
    CEditorGrid grid;
    grid.m_on = on;
    grid.m_count = count;
    grid.m_color = {1.0f, 0.5f, 0.0f, 1.0f};
    grid.Build();
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000u, 1.0f, 0);
    d->BeginScene();
    grid.Render();
    d->EndScene();
  };
  draw(1, 10);
  const Rgba grid{255, 128, 0, 255};
  // Seen from the side each flat layer shrinks to one row: height 15 lands on row 50 - 15 = 35.
  // Column 20 is x = -30.
  for (int row : {35, 50, 65}) {  // heights 15, 0 and -15
    SCOPED_TRACE(row);
    EXPECT_TRUE(Near(TargetPixel(d, 20, row), grid, 3));
  }
  // Rows between and beyond the layers, at heights 30, 8, -8 and -30, must stay black.
  for (int row : {20, 42, 58, 80}) EXPECT_EQ(TargetPixel(d, 20, row).r, 0) << row;
  draw(0, 10);
  EXPECT_EQ(TargetPixel(d, 20, 50).r, 0);
  draw(1, 0);
  EXPECT_EQ(TargetPixel(d, 20, 50).r, 0);
}

// Each colour byte is divided by 255, so 0x99 = 153 gives 0.6. The alpha byte is ignored: the last
// colour has alpha 0 and still gets a diffuse alpha of 1.
TEST_F(OverlayDeviceTest, BoxMaterialFromThePackedColour) {
  struct {
    D3DCOLOR colour;
    float r, g, b;
  } const cases[] = {{0xff990088u, 0.6f, 0.0f, 136 / 255.0f},
                     {0xffffffffu, 1.0f, 1.0f, 1.0f},
                     {0x00102030u, 16 / 255.0f, 32 / 255.0f, 48 / 255.0f}};
  CEditorOverlays overlays;
  EXPECT_EQ(overlays.m_box, nullptr);
  for (const auto& c : cases) {
    overlays.DrawBox(c.colour);
    ASSERT_NE(overlays.m_box, nullptr) << "a missing box is made 5 x 5 x 5";
    const D3DMATERIAL8& m = overlays.m_boxMaterial;
    EXPECT_FLOAT_EQ(m.Diffuse.r, c.r);
    EXPECT_FLOAT_EQ(m.Diffuse.g, c.g);
    EXPECT_FLOAT_EQ(m.Diffuse.b, c.b);
    EXPECT_FLOAT_EQ(m.Diffuse.a, 1.0f);
    EXPECT_FLOAT_EQ(m.Ambient.r, c.r);
    EXPECT_FLOAT_EQ(m.Specular.r + m.Emissive.r + m.Power, 0.0f);
    // Read after DrawBox has returned: it leaves the device in wireframe, so whoever draws solid
    // shapes next must set the fill mode.
    DWORD fill = 0;
    dev_.device->GetRenderState(D3DRS_FILLMODE, &fill);
    EXPECT_EQ(fill, DWORD(D3DFILL_WIREFRAME));
  }
  overlays.ReleaseBox();
  EXPECT_EQ(overlays.m_box, nullptr);
}

TEST_F(OverlayDeviceTest, MarkerModelsLoadFromTheFolderOrStayOut) {
  CEditorOverlays found;
  found.CreateDeviceResources(PELAGOR_ASSETS_DIR);
  for (const auto& g : found.m_gizmos) {
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->m_useMaterials, 0) << "the cameras and lights tint their models";
  }
  EXPECT_TRUE(found.DrawGizmo(CEditorOverlays::kSpotModel));
  found.LoseDeviceResources();
  EXPECT_FALSE(found.DrawGizmo(CEditorOverlays::kSpotModel));
  // Takes no folder, yet the models must be drawable again after the loss.
  found.ResetDeviceResources();
  EXPECT_TRUE(found.DrawGizmo(CEditorOverlays::kSpotModel));
  EXPECT_NE(found.m_box, nullptr);

  CEditorOverlays missing;
  missing.CreateDeviceResources(testing::TempDir() + "/no-such-folder");
  for (const auto& g : missing.m_gizmos) EXPECT_EQ(g, nullptr);
  EXPECT_FALSE(missing.DrawGizmo(CEditorOverlays::kCameraModel));
  // The grid needs no model file, so it is made even when the folder does not exist.
  EXPECT_NE(missing.m_grid.m_lines, nullptr);
}

TEST_F(OverlayDeviceTest, HooksDrawTheSelectionBoxAndFollowTheStoredGrid) {
  ConnectEditorOverlays();
  SceneEditorHooks& editor = TheSceneHooks().editor;
  // A reference to the shared settings, which the test changes in place; hence the copy on the
  // next line and its return at the end.
  EditorSettings& settings = TheEditorSettings();
  const EditorSettings saved = settings;
  settings.use_grid = 1;
  settings.grid_size = 40.0f;
  settings.grid_count = 4;
  editor.draw_grid(dev_.device.get());
  const CEditorGrid& grid = TheEditorOverlays().m_grid;
  EXPECT_EQ(grid.m_on, 1);
  // Four lines each way with two vertices each make 16, so m_lineCount counts vertices, not lines.
  // The cell is 40 / 4 = 10.
  EXPECT_EQ(grid.m_lineCount, 16);
  EXPECT_FLOAT_EQ(grid.m_cellSize, 10.0f);
  // Only the setting is changed: draw_grid has to read the settings again on each call for the
  // grid to turn off.
  settings.use_grid = 0;  // "Toggle Grid"
  editor.draw_grid(dev_.device.get());
  EXPECT_EQ(grid.m_on, 0);
  D3DXMATRIX world;
  D3DXMatrixTranslation(&world, 1, 2, 3);
  editor.draw_selection_box(dev_.device.get(), {2, 2, 2}, world, 0xff990088u);
  EXPECT_EQ(editor.overlay_box(), TheEditorOverlays().m_box);
  EXPECT_NE(editor.overlay_box(), nullptr);
  editor.release_selection_box();
  EXPECT_EQ(editor.overlay_box(), nullptr);
  // Without marker models the cameras and lights draw none.
  EXPECT_FALSE(TheEngineContext().hooks.draw_camera_marker(dev_.device.get()));
  EXPECT_FALSE(TheEngineContext().hooks.has_light_markers());
  settings = saved;
  // The shared overlays outlive this test's device, so what they made on it is released before the
  // fixture lets the device go.
  TheEditorOverlays().LoseDeviceResources();
}

}  // namespace
