#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "tests/kinds/kinds_test_support.h"
#include "engine/kinds/lens_flare_object.h"
#include "engine/kinds/plane_mirror_object.h"
#include "engine/kinds/text3d_object.h"

namespace {

class Kinds : public KindsSceneTest {};

D3DXVECTOR3 Vec(const D3DXVECTOR3& v) { return v; }

void ExpectSame(const D3DXVECTOR3& a, const D3DXVECTOR3& b, const char* what) {
  EXPECT_FLOAT_EQ(a.x, b.x) << what;
  EXPECT_FLOAT_EQ(a.y, b.y) << what;
  EXPECT_FLOAT_EQ(a.z, b.z) << what;
}

// A new 3D text is turned upright and moved 3 units along z once; new settings, a save and
// a reload rebuild the text where the object stands.
TEST_F(Kinds, TextIsPlacedOnceAndRebuildsKeepItsPlacement) {
  MessageLog log;
  const int flareSlot = scene.CreateObject(104, -1);
  const int textSlot = scene.CreateObject(101, -1);
  ASSERT_GE(textSlot, 0);
  CObj& obj = *scene.m_objects[static_cast<std::size_t>(textSlot)];
  const CObj& plain = *scene.m_objects[static_cast<std::size_t>(flareSlot)];
  auto* kind = static_cast<C3DTextObject*>(obj.m_sceneObject);
  EXPECT_EQ(kind->m_created, 1);
  EXPECT_STREQ(obj.Caption(), "3D Text Frame");
  EXPECT_FLOAT_EQ(obj.m_transform.m_position.x, plain.m_transform.m_position.x);
  EXPECT_FLOAT_EQ(obj.m_transform.m_position.z, plain.m_transform.m_position.z + 3.0f);
  ASSERT_TRUE(obj.m_mesh);
  EXPECT_STREQ(obj.m_mesh->Name(), "Settings");
  EXPECT_EQ(obj.m_mesh->m_subsetCount, 1u);
  EXPECT_NE(obj.m_mesh->m_deviceMesh, nullptr);
  EXPECT_EQ(obj.m_mesh->m_visible, 1);
  EXPECT_GT(obj.m_bounds.size.x, 5.0f);  // "Your 3D Text Here", about 0.6 em a glyph

  const D3DXVECTOR3 position = Vec(obj.m_transform.m_position);
  const D3DXVECTOR3 direction = Vec(obj.m_transform.m_direction);
  const D3DXVECTOR3 up = Vec(obj.m_transform.m_up);
  CMeshObject* mesh = obj.m_mesh.get();
  for (const char* text : {"Again", "And again"}) {
    SCOPED_TRACE(text);
    ID3DXMesh* before = mesh->m_master;
    CopyFixedText(kind->m_text, C3DTextObject::kTextSize, text);
    kind->m_created = 0;  // the settings page's Apply
    DrawFrame(scene);
    EXPECT_EQ(obj.m_mesh.get(), mesh);
    EXPECT_NE(mesh->m_master, before);
    ExpectSame(obj.m_transform.m_position, position, "position");
    ExpectSame(obj.m_transform.m_direction, direction, "direction");
    ExpectSame(obj.m_transform.m_up, up, "up");
  }

  // The user turns and moves it; a save and reload keeps that.
  obj.m_transform.SetOrientation(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
  obj.m_transform.SetPosition(1.0f, 2.0f, 3.0f);
  int size = 0;
  std::unique_ptr<std::uint8_t[]> image(kind->Save(&size, nullptr));
  kind->Load(image.get(), static_cast<std::size_t>(size));
  DrawFrame(scene);
  EXPECT_EQ(kind->m_created, 1);
  ExpectSame(obj.m_transform.m_position, D3DXVECTOR3(1.0f, 2.0f, 3.0f), "position");
  ExpectSame(obj.m_transform.m_direction, D3DXVECTOR3(1.0f, 0.0f, 0.0f), "direction");
  EXPECT_TRUE(log.texts.empty());
}

TEST_F(Kinds, TextBuildFailuresShowTheMessageAndLeaveAnEmptyMesh) {
  MessageLog log;
  const int slot = scene.CreateObject(101, -1);
  CObj& obj = *scene.m_objects[static_cast<std::size_t>(slot)];
  auto* kind = static_cast<C3DTextObject*>(obj.m_sceneObject);
  for (const char* text : {"", "    "}) {
    SCOPED_TRACE(std::string("\"") + text + "\"");
    log.texts.clear();
    CopyFixedText(kind->m_text, C3DTextObject::kTextSize, text);
    kind->m_created = 0;
    DrawFrame(scene);
    DrawFrame(scene);  // built once: one message
    EXPECT_EQ(log.texts, std::vector<std::string>{"errfdsfds"});
    EXPECT_EQ(kind->m_created, 1);
    EXPECT_EQ(obj.m_mesh->m_subsetCount, 0u);
    EXPECT_EQ(obj.m_mesh->m_master, nullptr);
  }
  // The longest stored text (the field's 256th byte is cut) builds.
  log.texts.clear();
  std::vector<unsigned char> record(376, 0);
  int size = 0;
  std::unique_ptr<std::uint8_t[]> image(kind->Save(&size, nullptr));
  std::memcpy(record.data(), image.get(), 376);
  std::memset(record.data(), 'M', 256);
  kind->Load(record.data(), record.size());
  DrawFrame(scene);
  EXPECT_EQ(std::strlen(kind->m_text), 255u);
  EXPECT_TRUE(log.texts.empty());
  EXPECT_EQ(obj.m_mesh->m_subsetCount, 1u);
  EXPECT_GT(obj.m_bounds.size.x, 200.0f);
}

TEST_F(Kinds, LensFlareFadesOutWhileHiddenAndInWhenSeen) {
  Look(-10.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
  const int slot = scene.CreateObject(104, -1);
  CObj& obj = *scene.m_objects[static_cast<std::size_t>(slot)];
  auto* flare = static_cast<CLensFlareObject*>(obj.m_sceneObject);
  EXPECT_STREQ(obj.Caption(), "Lens Flare");
  EXPECT_EQ(obj.m_renderPass, 2);
  EXPECT_EQ(obj.m_mesh->m_visible, 0);
  EXPECT_STREQ(obj.m_mesh->Name(), "Settings");
  EXPECT_EQ(obj.m_mesh->m_deviceMesh, nullptr);  // its box gets a device copy at the next restore
  obj.m_transform.SetPosition(10.0f, 0.0f, 0.0f);
  flare->m_brightness = 0.0f;
  DrawFrame(scene);
  EXPECT_EQ(flare->m_visible, 1);
  EXPECT_NEAR(flare->m_brightness, 0.05f, 1e-6f);
  EXPECT_NEAR(flare->m_centreFactor, 1.0f, 0.01f);
  DrawFrame(scene);
  EXPECT_NEAR(flare->m_brightness, 0.1f, 1e-6f);

  // A box between the camera and the flare hides it.
  AddModel(scene, Box(2.0f, 2.0f, 2.0f, ColourMaterial(0, 0, 1)), 0.0f, 0.0f, 0.0f);
  DrawFrame(scene);
  EXPECT_EQ(flare->m_visible, 0);
  EXPECT_NEAR(flare->m_brightness, 0.0f, 1e-6f);
  DrawFrame(scene);
  EXPECT_EQ(flare->m_brightness, 0.0f);  // stays at 0 and draws nothing
  const std::vector<BYTE> pixels = ReadTarget();
  const auto centre = Pixel(pixels, kWidth / 2, kHeight / 2);
  EXPECT_LT(centre[0], 20);  // the blue box, no white square over it
  EXPECT_LT(centre[1], 20);
}

TEST_F(Kinds, MirrorSkipsMirrorPassesAndOtherRowsAndGivesTheMatricesBack) {
  const int slot = scene.CreateObject(102, -1);
  CObj& obj = *scene.m_objects[static_cast<std::size_t>(slot)];
  auto* mirror = static_cast<CMeshObjectKind*>(obj.m_sceneObject);
  EXPECT_EQ(mirror->m_created, 1);
  EXPECT_STREQ(obj.m_mesh->Name(), "Mesh Object");
  EXPECT_EQ(obj.m_mesh->m_deviceMesh, nullptr);
  EXPECT_EQ(obj.m_mesh->m_visible, 1);
  EXPECT_EQ(mirror->Render(0.0f, 1, 1, 1), 0);
  scene.m_mirrorPass = 1;
  EXPECT_EQ(mirror->Render(0.0f, 0, 1, 1), 0);
  scene.m_mirrorPass = 0;
  EXPECT_EQ(mirror->Render(0.0f, 0, 1, 1), 1);

  // Two mirrors facing each other and a model: one reflected pass per mirror, and the model
  // keeps its own matrix for the rest of the frame.
  scene.CreateObject(102, -1);
  const int model =
      AddModel(scene, Box(1.0f, 1.0f, 1.0f, ColourMaterial(1, 0, 0)), 4.0f, 5.0f, 6.0f);
  DrawFrame(scene);
  DrawFrame(scene);
  const D3DXMATRIX& m = scene.m_objects[static_cast<std::size_t>(model)]->m_combined;
  EXPECT_FLOAT_EQ(m._41, 4.0f);
  EXPECT_FLOAT_EQ(m._42, 5.0f);
  EXPECT_FLOAT_EQ(m._43, 6.0f);
  EXPECT_FLOAT_EQ(m._11, 1.0f);
  EXPECT_EQ(mirror->m_busy, 0);
  DWORD clip = 1;
  dev_->GetRenderState(D3DRS_CLIPPLANEENABLE, &clip);
  EXPECT_EQ(clip, 0u);
}

}  // namespace
