// Loaded models on the device: the generated cube drawn lit and textured into a PNG in
// the build tree, ray hits against it, the material buffer and the index size.
#include <QImage>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "tests/render_device/device_fixture.h"
#include "render/d3dx/d3dx_math.h"
#include "render/d3dx/d3dx_texture.h"
#include "render/d3dx/xmesh/d3dx_xload.h"
#include "assets/x_models.h"
#include "tests/render_xfile/xfile_test_support.h"

using namespace pelagor;

namespace {

// Falls back to the current directory when the variable is not set.
std::filesystem::path outDir() {
  const char* dir = std::getenv("TEST_BINARY_DIR");
  return dir ? dir : ".";
}

// The stream closes when the function returns, so a loader called next finds the complete file.
void writeFile(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Gives each test its own device with a 192 x 192 target, and checks on the way out that nothing
// still holds on to it. Tests put the loaded mesh and material buffer into the members and call
// release() before they end or load again, because TearDown does not free them and a new load
// overwrites the pointers.
class XMeshDeviceTest : public ::testing::Test {
 public:
  static constexpr UINT kSize = 192;

 protected:
  void SetUp() override {
    Direct3DResetSystemConfig();
    d3d_ = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d_, nullptr);
    pp_ = OffscreenParams(kSize, kSize);
    ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                 &pp_, &dev_),
              D3D_OK);
  }
  void TearDown() override {
    // TearDown also runs when an ASSERT in SetUp has failed, so either pointer may still be null.
    if (dev_) {
      // Release returns the references that remain. A count above 0 means that a test, or the code
      // it ran, kept something of the device alive.
      EXPECT_EQ(dev_->Release(), 0u);
    }
    if (d3d_) {
      EXPECT_EQ(d3d_->Release(), 0u);
    }
  }
  // Loads the generated cube (texture "checker.png" beside it) through the file loader.
  void loadCube(xfile::XWriteOptions options = {}) {
    // Tests run in parallel: each writes its own file.
    const auto dir = outDir();
    const auto file =
        dir / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".x");
    // The texture path in the model includes the output directory, so the texture can later be
    // opened by the name the material carries.
    writeFile(file, xfile::writeXModel(assets::cubeModel((dir / "checker.png").string()), options));
    ASSERT_EQ(D3DXLoadMeshFromX(file.c_str(), D3DXMESH_SYSTEMMEM, dev_, nullptr, &materials_,
                                &numMaterials_, &mesh_),
              D3D_OK)
        << D3DXGetLastXFileError();
  }
  void release() {
    if (mesh_) mesh_->Release();
    if (materials_) materials_->Release();
    // The pointers are cleared so that a second call does nothing and the members can take the
    // next load.
    mesh_ = nullptr;
    materials_ = nullptr;
  }

  IDirect3D8* d3d_ = nullptr;
  IDirect3DDevice8* dev_ = nullptr;
  D3DPRESENT_PARAMETERS pp_{};
  ID3DXMesh* mesh_ = nullptr;
  ID3DXBuffer* materials_ = nullptr;
  DWORD numMaterials_ = 0;
};

Rgba pixelAt(const std::vector<BYTE>& px, int x, int y) {
  // Rows are packed at 192 x 4 = 768 bytes with no padding, which holds for the copies made below
  // but need not hold for a locked surface.
  const BYTE* b = px.data() + (static_cast<std::size_t>(y) * XMeshDeviceTest::kSize + x) * 4;
  // The bytes lie in memory as blue, green, red, alpha, hence the swapped indexes.
  return {b[2], b[1], b[0], b[3]};
}

}  // namespace

TEST_F(XMeshDeviceTest, CubeDrawnLitAndTexturedIntoAPicture) {
  // An 8x8 checker of white and dark red texels.
  QImage checker(8, 8, QImage::Format_RGB32);
  // Texels with an odd x + y are white and the rest dark red, so neighbours always differ.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) checker.setPixel(x, y, (x + y) % 2 ? 0xFFFFFFFF : 0xFF801010);
  ASSERT_TRUE(checker.save(QString::fromStdString((outDir() / "checker.png").string())));
  loadCube();
  ASSERT_EQ(numMaterials_, 2u);
  EXPECT_EQ(mesh_->GetFVF(), DWORD(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
  EXPECT_EQ(mesh_->GetNumFaces(), 12u);
  // The array lives inside the material buffer, as do the file names it points to, so materials_
  // must not be released before the last use of mats.
  auto* mats = static_cast<D3DXMATERIAL*>(materials_->GetBufferPointer());
  ASSERT_NE(mats[0].pTextureFilename, nullptr);
  EXPECT_EQ(mats[1].pTextureFilename, nullptr);
  IDirect3DTexture8* texture = nullptr;
  ASSERT_EQ(D3DXCreateTextureFromFileA(dev_, mats[0].pTextureFilename, &texture), D3D_OK);

  D3DXMATRIX view, proj, world;
  const D3DXVECTOR3 eye(2.6f, 2.2f, -4.0f), at(0, 0, 0), up(0, 1, 0);
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  D3DXMatrixPerspectiveFovLH(&proj, 0.9f, 1.0f, 0.1f, 100.0f);
  D3DXMatrixIdentity(&world);
  dev_->SetTransform(D3DTS_VIEW, &view);
  dev_->SetTransform(D3DTS_PROJECTION, &proj);
  dev_->SetTransform(D3DTS_WORLD, &world);
  D3DLIGHT8 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1, 1, 1, 1};
  // The light falls downwards, to the left and away from the viewer, so it reaches all three sides
  // the camera sees: top, front and +x.
  light.Direction = {-0.4f, -1.0f, 0.7f};
  dev_->SetLight(0, &light);
  dev_->LightEnable(0, TRUE);
  dev_->SetRenderState(D3DRS_LIGHTING, TRUE);
  dev_->SetRenderState(D3DRS_AMBIENT, 0xFF303030);
  dev_->SetRenderState(D3DRS_ZENABLE, TRUE);
  dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  // Point filtering keeps the two texel colours apart; blended edges would blur the counts made
  // below.
  dev_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
  dev_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);

  dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF202840, 1.0f, 0);
  dev_->BeginScene();
  // Subset i holds the faces that use material i, so one pass over the materials draws the whole
  // mesh.
  for (DWORD i = 0; i < numMaterials_; ++i) {
    // The copy gets its ambient colour from the diffuse one because the file supplies none; left
    // at zero, the ambient render state would add nothing.
    D3DMATERIAL8 m = mats[i].MatD3D;
    m.Ambient = m.Diffuse;  // as the scene's meshes do
    dev_->SetMaterial(&m);
    // Passing null for the second material matters: otherwise the checker would stay bound and
    // show on the blue sides too.
    dev_->SetTexture(0, mats[i].pTextureFilename ? texture : nullptr);
    EXPECT_EQ(mesh_->DrawSubset(i), D3D_OK);
  }
  dev_->EndScene();
  // A bound texture is referenced by the device, so it is unbound first and the Release below can
  // free it.
  dev_->SetTexture(0, nullptr);
  texture->Release();

  IDirect3DSurface8* rt = nullptr;
  dev_->GetRenderTarget(&rt);
  D3DLOCKED_RECT lr;
  std::vector<BYTE> px(kSize * kSize * 4);
  ASSERT_EQ(rt->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
  // Rows are copied one by one because the surface's pitch may be larger than the 768 bytes of a
  // packed row.
  for (UINT y = 0; y < kSize; ++y)
    std::memcpy(px.data() + y * kSize * 4, static_cast<BYTE*>(lr.pBits) + y * lr.Pitch, kSize * 4);
  rt->UnlockRect();
  rt->Release();
  // QImage uses px directly without copying it, so the vector must outlive the image. Converting
  // to RGB32 drops the alpha channel from the saved picture.
  QImage image(px.data(), kSize, kSize, kSize * 4, QImage::Format_ARGB32);
  EXPECT_TRUE(image.convertToFormat(QImage::Format_RGB32)
                  .save(QString::fromStdString((outDir() / "xfile_cube.png").string())));

  // The corners show the background; the top face is the blue material; the front face
  // shows both colours of the checker, lit.
  EXPECT_TRUE(Near(pixelAt(px, 2, 2), {0x20, 0x28, 0x40, 0xFF}));
  const Rgba top = pixelAt(px, 96, 52);
  EXPECT_GT(top.b, top.r + 60) << top.r << "," << top.g << "," << top.b;
  int light_ = 0, dark = 0;
  for (int y = 100; y < 150; ++y)
    for (int x = 60; x < 100; ++x) {
      const Rgba p = pixelAt(px, x, y);
      // Modulating can only darken a texel, so dark red with its green of 16 never gets past 150
      // and only white texels count here. The dark ones are known by red standing clearly above
      // green.
      if (p.g > 150) ++light_;
      if (p.r > p.g + 30) ++dark;
    }
  // The window is 40 x 50 = 2000 pixels, so each colour needs just over a twentieth of it, which
  // leaves room for small shifts of the image.
  EXPECT_GT(light_, 100);
  EXPECT_GT(dark, 100);
  release();
}

TEST_F(XMeshDeviceTest, GizmoModelsDrawAsClosedShapes) {
  // Each gizmo through the whole-file loader, drawn lit with back faces culled, side by
  // side into one picture: a shape whose faces wind the wrong way would show its inside.
  D3DXMATRIX view, proj;
  const D3DXVECTOR3 eye(0.8f, 1.3f, -3.4f), at(0, 0, 0.2f), up(0, 1, 0);
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  D3DXMatrixPerspectiveFovLH(&proj, 0.8f, 1.0f, 0.1f, 100.0f);
  dev_->SetTransform(D3DTS_VIEW, &view);
  dev_->SetTransform(D3DTS_PROJECTION, &proj);
  D3DLIGHT8 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1, 1, 1, 1};
  light.Direction = {0.3f, -0.6f, 1.0f};
  dev_->SetLight(0, &light);
  dev_->LightEnable(0, TRUE);
  dev_->SetRenderState(D3DRS_LIGHTING, TRUE);
  dev_->SetRenderState(D3DRS_AMBIENT, 0xFF202020);
  dev_->SetRenderState(D3DRS_ZENABLE, TRUE);
  dev_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  dev_->BeginScene();
  // The shapes stand one unit apart, the first three at x = -1, 0 and 1, one for each third of the
  // picture.
  float x = -1.0f;
  for (const auto& [name, model] : assets::gizmoModels()) {
    const auto bytes = xfile::writeXModel(model, {});
    ASSERT_EQ(D3DXLoadMeshFromXInMemory(bytes.data(), static_cast<DWORD>(bytes.size()),
                                        D3DXMESH_SYSTEMMEM, dev_, nullptr, &materials_,
                                        &numMaterials_, &mesh_),
              D3D_OK)
        << name << ": " << D3DXGetLastXFileError();
    // The gizmos have no normals of their own: give them some, as the editor's clone would.
    ID3DXMesh* lit = nullptr;
    // The clone is a separate mesh in a format with room for normals, which D3DXComputeNormals
    // needs in order to write them. mesh_ stays as loaded, and both have to be released.
    ASSERT_EQ(mesh_->CloneMeshFVF(D3DXMESH_SYSTEMMEM, D3DFVF_XYZ | D3DFVF_NORMAL, dev_, &lit),
              D3D_OK);
    ASSERT_EQ(D3DXComputeNormals(lit), D3D_OK);
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, x, 0, 0);
    dev_->SetTransform(D3DTS_WORLD, &world);
    D3DMATERIAL8 m{};
    m.Diffuse = m.Ambient = {0.9f, 0.8f, 0.3f, 1};
    dev_->SetMaterial(&m);
    for (DWORD i = 0; i < numMaterials_; ++i) EXPECT_EQ(lit->DrawSubset(i), D3D_OK);
    // Both meshes go before the next round, because the loader writes over mesh_ and materials_.
    lit->Release();
    release();
    x += 1.0f;
  }
  dev_->EndScene();
  IDirect3DSurface8* rt = nullptr;
  dev_->GetRenderTarget(&rt);
  D3DLOCKED_RECT lr;
  std::vector<BYTE> px(kSize * kSize * 4);
  ASSERT_EQ(rt->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
  for (UINT y = 0; y < kSize; ++y)
    std::memcpy(px.data() + y * kSize * 4, static_cast<BYTE*>(lr.pBits) + y * lr.Pitch, kSize * 4);
  rt->UnlockRect();
  rt->Release();
  QImage image(px.data(), kSize, kSize, kSize * 4, QImage::Format_ARGB32);
  EXPECT_TRUE(image.convertToFormat(QImage::Format_RGB32)
                  .save(QString::fromStdString((outDir() / "xfile_gizmos.png").string())));
  // Each third of the picture holds a lit shape.
  for (int third = 0; third < 3; ++third) {
    int covered = 0;
    for (int y = 0; y < static_cast<int>(kSize); ++y)
      for (int xx = third * 64; xx < third * 64 + 64; ++xx)
        if (pixelAt(px, xx, y).r > 20) ++covered;
    EXPECT_GT(covered, 150) << third;
  }
}

TEST_F(XMeshDeviceTest, RaysHitTheLoadedCubeWhereExpected) {
  loadCube({xfile::XEncoding::Binary, true, 32});
  // The cube reaches from -1 to 1 on each axis, and dist counts lengths of the direction vector.
  // From x = 5 to the side at x = 1 is 4 units, which a direction of (-2,0,0) covers in 2.
  struct Case {
    D3DXVECTOR3 from, dir;
    bool hit;
    float dist;
    std::vector<DWORD> faces;  // either triangle of the face met
  } cases[] = {
      {{0.25f, 0.5f, -5}, {0, 0, 1}, true, 4.0f, {0, 1}},  // the front (-z) face
      {{5, 0.1f, 0.2f}, {-2, 0, 0}, true, 2.0f, {4, 5}},   // +x, in units of the direction
      {{0.3f, 5, -0.3f}, {0, -1, 0}, true, 4.0f, {8, 9}},  // the top
      {{0, 3, -5}, {0, 0, 1}, false, 0, {}},               // passes above
      {{0, 0, 5}, {0, 0, 1}, false, 0, {}},                // points away
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dist);
    BOOL hit = FALSE;
    // Starting values that no hit can produce: the cube has faces 0 to 11, and u, v and the
    // distance are not negative. An output the call forgets to set is therefore noticed.
    DWORD face = 99;
    float u = -1, v = -1, dist = -1;
    ASSERT_EQ(D3DXIntersect(mesh_, &c.from, &c.dir, &hit, &face, &u, &v, &dist), D3D_OK);
    EXPECT_EQ(hit != FALSE, c.hit);
    // After a miss only the hit flag is checked; the other outputs are left alone.
    if (!c.hit) continue;
    EXPECT_NEAR(dist, c.dist, 1e-5f);
    EXPECT_NE(std::find(c.faces.begin(), c.faces.end(), face), c.faces.end()) << face;
    EXPECT_GE(u, 0.0f);
    EXPECT_GE(v, 0.0f);
    // u and v are barycentric weights, so the point lies within the triangle when neither is
    // negative and their sum is at most 1.
    EXPECT_LE(u + v, 1.0f);
  }
  release();
}

TEST_F(XMeshDeviceTest, DataObjectLoadsOneMeshAndLargeMeshesGet32BitIndices) {
  const auto doc = xfile::parseXFile(xfile::writeXModel(assets::frameTreeModel(), {}));
  // Object 0 is the header, so the first frame is object 1. The pointers belong to doc, which must
  // stay alive while the mesh is loaded from them.
  const xfile::XDataObject* root = doc->objects[1].get();
  const xfile::XDataObject* rootMesh = root->firstChild("Mesh");
  ASSERT_NE(rootMesh, nullptr);
  ASSERT_EQ(D3DXLoadMeshFromXof(rootMesh, D3DXMESH_SYSTEMMEM, dev_, nullptr, &materials_,
                                &numMaterials_, &mesh_),
            D3D_OK);
  EXPECT_EQ(mesh_->GetNumVertices(), 3u);  // untransformed, one mesh
  BYTE* v = nullptr;
  ASSERT_EQ(mesh_->LockVertexBuffer(D3DLOCK_READONLY, &v), D3D_OK);
  float x1;
  // Twelve bytes skip the three floats of the first position. memcpy reads the value without
  // casting the byte pointer.
  std::memcpy(&x1, v + 12, 4);
  EXPECT_EQ(x1, 1.0f);
  mesh_->UnlockVertexBuffer();
  EXPECT_EQ(numMaterials_, 1u);
  // The same members take the large mesh next, so the small one has to go first.
  release();

  const auto big =
      xfile::writeXModel(assets::gridModel(260), {xfile::XEncoding::Binary, false, 32});
  ASSERT_EQ(
      D3DXLoadMeshFromXInMemory(big.data(), static_cast<DWORD>(big.size()), D3DXMESH_SYSTEMMEM,
                                dev_, nullptr, &materials_, &numMaterials_, &mesh_),
      D3D_OK)
      << D3DXGetLastXFileError();
  // 261 x 261 = 68121 vertices are more than the 65536 that 16-bit indices can tell apart.
  EXPECT_EQ(mesh_->GetNumVertices(), 261u * 261u);
  EXPECT_NE(mesh_->GetOptions() & D3DXMESH_32BIT, 0u);
  BYTE* ib = nullptr;
  ASSERT_EQ(mesh_->LockIndexBuffer(D3DLOCK_READONLY, &ib), D3D_OK);
  std::uint32_t lastIndex;
  // Each index is four bytes wide here, and the last one belongs to the last corner of the last
  // face. It must be 68120; cut to 16 bits it would read as 2584.
  std::memcpy(&lastIndex, ib + (mesh_->GetNumFaces() * 3 - 1) * 4, 4);
  EXPECT_EQ(lastIndex, 261u * 261u - 1);
  mesh_->UnlockIndexBuffer();
  release();
}

TEST_F(XMeshDeviceTest, RefusedFilesLeaveNothingBehind) {
  const std::string bad = "xof 0302txt 0032\nMesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,7;; }";
  // These are not real objects and must never be released. They only make sure that the nulls
  // checked below were written by the failing loader and are not left over from the fixture.
  mesh_ = reinterpret_cast<ID3DXMesh*>(1);
  materials_ = reinterpret_cast<ID3DXBuffer*>(1);
  numMaterials_ = 5;
  EXPECT_EQ(
      D3DXLoadMeshFromXInMemory(bad.data(), static_cast<DWORD>(bad.size()), D3DXMESH_SYSTEMMEM,
                                dev_, nullptr, &materials_, &numMaterials_, &mesh_),
      E_FAIL);
  // With null outputs there is nothing for the test to release, and TearDown's count of 0 shows
  // that the refused load kept no reference to the device.
  EXPECT_EQ(mesh_, nullptr);
  EXPECT_EQ(materials_, nullptr);
  EXPECT_EQ(numMaterials_, 0u);
  EXPECT_NE(D3DXGetLastXFileError().find("face 0 index 7 is not below 3 vertices"),
            std::string::npos);
  EXPECT_EQ(D3DXLoadMeshFromX((outDir() / "no such file.x").c_str(), D3DXMESH_SYSTEMMEM, dev_,
                              nullptr, &materials_, &numMaterials_, &mesh_),
            E_FAIL);
  // The text now describes the missing file, so a new failure replaces the message of the one
  // before.
  EXPECT_NE(D3DXGetLastXFileError().find("is not a readable file"), std::string::npos);
}
