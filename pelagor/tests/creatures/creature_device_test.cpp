// The creatures in a scene: made by the scene's factory, loading their model once per
// stored path, and what a model that cannot be loaded does.
#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "tests/creatures/creature_test_support.h"
#include "engine/kinds/skinned_mesh_object.h"

bool CreatureSceneTest::FileExists(std::string_view name) {
  std::error_code ec;
  return !name.empty() && std::filesystem::is_regular_file(std::filesystem::path(name), ec);
}

namespace {

using CreatureScene = CreatureSceneTest;

TEST_F(CreatureScene, FactoryMakesTheCreaturesBesideTheEngineKinds) {
  struct Case {
    int code;
    const char* caption;
  };
  for (const Case& c : {Case{112, "Kupus"}, Case{113, "Plant"}, Case{114, "Clam"}}) {
    SCOPED_TRACE(c.caption);
    const int slot = scene.CreateObject(c.code, -1);
    ASSERT_GE(slot, 0);
    CObj& obj = *scene.m_objects[static_cast<std::size_t>(slot)];
    ASSERT_NE(obj.m_sceneObject, nullptr);
    EXPECT_EQ(obj.m_sceneObject->GetType(), c.code);
    EXPECT_STREQ(obj.Caption(), c.caption);
    std::vector<std::string> names{"x"};
    std::vector<CKeyTrack*> tracks{nullptr};
    EXPECT_EQ(obj.m_sceneObject->GetParams(names, tracks), 0);
    EXPECT_TRUE(names.empty() && tracks.empty());
    // The pick box of the creature, named as every kind's.
    ASSERT_NE(obj.m_mesh, nullptr);
    EXPECT_STREQ(obj.m_mesh->Name(), "Settings");
  }
  // A creature made before its path is given is not reported.
  EXPECT_TRUE(reports.empty());
  const int skinned = scene.CreateObject(CSkinnedMeshObject::kType, -1);
  ASSERT_GE(skinned, 0);
  EXPECT_EQ(scene.m_objects[static_cast<std::size_t>(skinned)]->m_sceneObject->GetType(), 105);
  EXPECT_EQ(scene.CreateObject(111, -1), -1);
}

TEST_F(CreatureScene, MissingModelIsLookedForOncePerPathAndReportedOnce) {
  CKupusObject* kupus = Create<CKupusObject>();
  ASSERT_NE(kupus, nullptr);
  lookups.clear();
  kupus->SetPath("/nowhere/kupus.x");
  for (int frame = 0; frame < 4; ++frame) DrawFrame(scene);
  EXPECT_EQ(lookups, std::vector<std::string>{"/nowhere/kupus.x"});
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("/nowhere/kupus.x"), std::string::npos);
  EXPECT_TRUE(kupus->ModelMissing());
  EXPECT_EQ(kupus->m_created, 0);
  // Nothing is drawn: the pick box is invisible and there is no model.
  const std::vector<BYTE> pixels = ReadTarget();
  const D3DCOLOR background = PackSceneColor(scene.m_background);
  for (std::size_t i = 0; i < pixels.size(); i += 4)
    ASSERT_EQ(pixels[i + 2], (background >> 16) & 0xff) << i;

  // A device reset does not look again; a new stored path does, once.
  kupus->ResetDeviceResources();
  EXPECT_EQ(lookups.size(), 1u);
  CKupusObject other;
  other.SetPath("/nowhere/other.x");
  int size = 0;
  std::unique_ptr<std::uint8_t[]> record(other.Save(&size, nullptr));
  kupus->Load(record.get(), static_cast<std::size_t>(size));
  for (int frame = 0; frame < 3; ++frame) DrawFrame(scene);
  EXPECT_EQ(lookups.size(), 2u);
  EXPECT_EQ(reports.size(), 2u);

  // The player loads the stored path as it stands: looked up once, reported once.
  TheSceneHooks().player_mode = [] { return true; };
  CClamObject* clam = Create<CClamObject>();
  ASSERT_NE(clam, nullptr);
  clam->SetPath("pack/clam.x");
  lookups.clear();
  for (int frame = 0; frame < 3; ++frame) DrawFrame(scene);
  EXPECT_EQ(lookups, std::vector<std::string>{"pack/clam.x"});
  EXPECT_EQ(reports.size(), 3u);
  EXPECT_STREQ(clam->Path(), "pack/clam.x");
}

}  // namespace
