// Pictures of the kinds, saved as PNG files in the build tree for a person to look at; each
// test also checks a few pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "render/d3dx/d3dx_matrix.h"
#include "tests/kinds/kinds_test_support.h"
#include "engine/kinds/lens_flare_object.h"
#include "engine/kinds/text3d_object.h"

namespace {

// A flare drawn with a glow texture added to the picture, as a flare's material gives it.
class GlowFlare : public CLensFlareObject {
 public:
  explicit GlowFlare(IDirect3DTexture8* glow) : glow_(glow) {}
  // The texture and blend states must be set before the base class draws, because its draw uses
  // whatever is bound. Afterwards the texture is unbound and blending switched off so that later
  // objects don't inherit them; the stage 0 operations and filters stay as set here.
  int Render(float time, int row, int setMaterials, int setTextures) override {
    IDirect3DDevice8* d = TheEngineContext().device;
    d->SetTexture(0, glow_);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    d->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    // With a destination factor of one, the glow times its alpha is added to the picture, so it
    // can brighten a pixel but not darken it.
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    const int r = CLensFlareObject::Render(time, row, setMaterials, setTextures);
    d->SetTexture(0, nullptr);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    return r;
  }

 private:
  // Held without a reference of its own, so the texture must outlive the flare.
  IDirect3DTexture8* glow_;
};

class KindPictures : public KindsSceneTest {
 protected:
  // The base SetUp has to run first: it creates the new scene whose camera Look() then moves.
  void SetUp() override {
    KindsSceneTest::SetUp();
    scene.m_background = {0.1f, 0.1f, 0.2f, 1.0f};
    scene.m_ambient = {0.15f, 0.15f, 0.15f, 0.0f};
    Look(0.0f, 0.0f, -10.0f, 0.0f, 0.0f, 1.0f);
    const int light = scene.AddLight(D3DLIGHT_DIRECTIONAL, -1);
    CLight& l = *scene.m_lights[static_cast<std::size_t>(light)];
    l.SetOrientation(0.4f, -0.6f, 0.7f, 0.0f, 1.0f, 0.0f);
    l.SetColor(0.09f, 0.09f, 0.09f, 1.0f);  // a directional light shines ten times this
  }

  // Gives the colour at the pixel where a world point lands. It uses the view and projection left
  // on the device by the last frame, so call it after DrawFrame and with a point inside the view.
  std::array<int, 3> At(const std::vector<BYTE>& pixels, float x, float y, float z) {
    D3DVIEWPORT8 vp;
    dev_->GetViewport(&vp);
    D3DXMATRIX view, projection, world;
    dev_->GetTransform(D3DTS_VIEW, &view);
    dev_->GetTransform(D3DTS_PROJECTION, &projection);
    D3DXMatrixIdentity(&world);
    const D3DXVECTOR3 p(x, y, z);
    D3DXVECTOR3 s;
    D3DXVec3Project(&s, &p, &vp, &projection, &view, &world);
    return Pixel(pixels, static_cast<int>(s.x), static_cast<int>(s.y));
  }

  // The background 0.1, 0.1, 0.2 times 255 is about 26, 26, 51; the margin of 3 absorbs rounding.
  bool IsBackground(const std::array<int, 3>& p) {
    return std::abs(p[0] - 26) <= 3 && std::abs(p[1] - 26) <= 3 && std::abs(p[2] - 51) <= 3;
  }
};

TEST_F(KindPictures, TextInTwoFacesWithCounters) {
  struct Line {
    const char* face;
    float y;
  };
  for (const Line& line : {Line{"DejaVu Sans", 0.4f}, Line{"Liberation Serif", -2.4f}}) {
    const int slot = scene.CreateObject(101, -1);
    CObj& obj = *scene.m_objects[static_cast<std::size_t>(slot)];
    auto* text = static_cast<C3DTextObject*>(obj.m_sceneObject);
    CopyFixedText(text->m_text, C3DTextObject::kTextSize, "A8");
    CopyFixedText(text->m_face, C3DTextObject::kFaceSize, line.face);
    // Makes the next DrawFrame build the mesh again with the new text and face.
    text->m_created = 0;
    obj.m_transform.SetOrientation(0.3f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    obj.m_transform.SetScale(2.5f, 2.5f, 2.5f);
    obj.m_transform.SetPosition(-2.0f, line.y, 0.0f);
  }
  DrawFrame(scene);
  SavePng("kinds_text_two_faces.png");
  const std::vector<BYTE> pixels = ReadTarget();
  int lit = 0;
  for (UINT y = 0; y < kHeight; ++y)
    for (UINT x = 0; x < kWidth; ++x)
      lit += !IsBackground(Pixel(pixels, static_cast<int>(x), static_cast<int>(y)));
  // A text that failed to build would leave the picture almost all background, so a large count of
  // other pixels is required.
  EXPECT_GT(lit, 3000);
  EXPECT_TRUE(IsBackground(Pixel(pixels, 5, 5)));
}

TEST_F(KindPictures, PlaneMirrorReflectsALitModel) {
  const int slot = scene.CreateObject(102, -1);
  CObj& mirror = *scene.m_objects[static_cast<std::size_t>(slot)];
  mirror.m_transform.SetOrientation(0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  // The mirror plane is z = 5, so a point at z appears at 10 - z: the sphere's far side at z = 1
  // has its image at z = 9.
  mirror.m_transform.SetPosition(0.0f, 0.0f, 5.0f);
  mirror.m_transform.SetScale(4.0f, 3.0f, 1.0f);
  AddModel(scene, MakeSphereModel(dev_, 1.0f, 24, 16, ColourMaterial(0.7f, 0.15f, 0.05f)), 3.0f,
           0.0f, 0.0f);
  DrawFrame(scene);
  SavePng("kinds_plane_mirror.png");
  const std::vector<BYTE> pixels = ReadTarget();
  const auto model = At(pixels, 3.0f, 0.0f, -1.0f);
  // The line from the camera at z = -10 to this point passes z = 0 at x = 1.6, clear of the
  // sphere, which spans 2 to 4, and meets the mirror at x = 2.4.
  const auto reflection = At(pixels, 3.0f, 0.0f, 9.0f);  // its image behind the mirror
  EXPECT_GT(model[0], 100);
  // The background's red is only about 26, so 60 can't come from an empty mirror.
  EXPECT_GT(reflection[0], 60);
  EXPECT_LT(reflection[2], 60);
  // Outside the mirror's edges nothing is reflected.
  EXPECT_TRUE(IsBackground(At(pixels, -5.5f, 0.0f, 5.0f)));
  EXPECT_TRUE(IsBackground(At(pixels, 0.0f, 3.5f, 5.0f)));
}

TEST_F(KindPictures, LensFlareInViewAndOccluded) {
  // A soft round glow as the flare's texture, drawn added to the picture (what a flare's
  // material gives it).
  IDirect3DTexture8* glow = nullptr;
  ASSERT_EQ(dev_->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &glow), D3D_OK);
  D3DLOCKED_RECT lr;
  ASSERT_EQ(glow->LockRect(0, &lr, nullptr, 0), D3D_OK);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // 31.5 is the middle of texels 0 to 63. The distance is 0 there and about 1.4 in the
      // corners, which the next line clamps to no glow.
      const float d = std::hypot(x - 31.5f, y - 31.5f) / 32.0f;
      const float a = std::fmax(0.0f, 1.0f - d);
      // Squaring softens the edge: halfway out a is 0.5, giving an alpha of 63 instead of 127.
      const auto v = static_cast<DWORD>(a * a * 255.0f);
      // Pitch counts bytes, so the row offset is added before the cast to DWORD. Only the alpha
      // varies; the colour is the same in every texel.
      reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch)[x] =
          (v << 24) | 0xFFFFE0u;
    }
  glow->UnlockRect(0);
  // Must be in place before CreateObject asks for the flare. Other codes still go to the normal
  // factory, and the fixture's SetUp puts that factory back for the next test.
  TheSceneHooks().create_kind = [glow](int code) -> std::unique_ptr<CSceneObject> {
    if (code == CLensFlareObject::kType) return std::make_unique<GlowFlare>(glow);
    return CreateSceneKind(code);
  };
  const int slot = scene.CreateObject(104, -1);
  CObj& obj = *scene.m_objects[static_cast<std::size_t>(slot)];
  obj.m_transform.SetPosition(0.0f, 0.0f, 10.0f);
  auto* flare = static_cast<CLensFlareObject*>(obj.m_sceneObject);
  DrawFrame(scene);
  SavePng("kinds_lens_flare_in_view.png");
  std::vector<BYTE> pixels = ReadTarget();
  EXPECT_EQ(flare->m_visible, 1);
  EXPECT_GT(At(pixels, 0.0f, 0.0f, 10.0f)[0], 200);

  // A box in front: the flare fades out and is gone.
  AddModel(scene, Box(3, 3, 3, ColourMaterial(0.2f, 0.6f, 0.3f)), 0.0f, 0.0f, 0.0f);
  // A brightness of 1 falling by the default 0.1 a frame needs about ten frames; the limit of 12
  // ends the loop if the fade stalls.
  for (int i = 0; i < 12 && flare->m_brightness > 0.0f; ++i) DrawFrame(scene);
  // One more frame, so that the picture is of a flare that was already at 0 when the frame began.
  DrawFrame(scene);
  SavePng("kinds_lens_flare_occluded.png");
  pixels = ReadTarget();
  EXPECT_EQ(flare->m_visible, 0);
  EXPECT_EQ(flare->m_brightness, 0.0f);
  // The box is 3 deep around the origin, so its front face is at z = -1.5.
  const auto centre = At(pixels, 0.0f, 0.0f, -1.5f);
  EXPECT_LT(centre[0], 150);  // the box, without the glow over it
  EXPECT_GT(centre[1], centre[0]);
  // The scene goes first because its flare still points at the texture without owning a reference.
  scene.Clear();
  glow->Release();
}

}  // namespace
