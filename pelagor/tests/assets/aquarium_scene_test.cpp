// The generated aquarium scene read back through the engine's scene reader: cameras 0 and 1,
// one aquarium object, every named material bound to an object that uses it, the fog on;
// and the scene drawn from camera 0 into a picture.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "assets/aquarium_scene.h"
#include "assets/help_pictures.h"
#include "engine/scenefile/scene_file.h"
#include "engine/storage/chunk_container.h"
#include "engine/kinds/kind_factory.h"
#include "engine/materials/material.h"
#include "engine/materials/material_list.h"
#include "engine/materials/material_scene.h"
#include "tests/scene/scene_test_support.h"

namespace {

class AquariumScene : public SceneDeviceTest {
 protected:
  void SetUp() override {
    SceneDeviceTest::SetUp();
    ConnectSceneMaterials();
    TheSceneHooks().create_kind = CreateSceneKind;
    scene_ = std::make_unique<CScene>();
    scene_->NewScene();
    TheCurrentScene() = scene_.get();
    const auto file = std::filesystem::path(PELAGOR_ASSETS_DIR) / pelagor::assets::kAquariumFolder /
                      pelagor::assets::kAquariumSceneFile;
    ASSERT_EQ(scene_file::LoadFromFile(*scene_, file.string().c_str()), 1) << file;
  }
  void TearDown() override {
    TheCurrentScene() = nullptr;
    scene_.reset();
    SceneDeviceTest::TearDown();
  }

  // The material slot of a name (as the tank finds it), 1 when none.
  int MaterialIndex(const std::string& name) {
    CMaterialList& list = MaterialListOf(*scene_);
    for (int i = CMaterialList::kFirstSlot; i <= CMaterialList::kLastSlot; ++i)
      if (CMaterial* m = list.Material(i); m && name == m->Name()) return i;
    return 1;
  }

  std::unique_ptr<CScene> scene_;
};

TEST_F(AquariumScene, HoldsTheCamerasTheAquariumAndTheNamedObjects) {
  ASSERT_NE(scene_->m_cameras[0], nullptr);
  ASSERT_NE(scene_->m_cameras[1], nullptr);
  int aquariums = 0;
  for (const auto& obj : scene_->m_objects)
    if (obj && obj->m_sceneObject && obj->m_sceneObject->GetType() == 110) ++aquariums;
  EXPECT_EQ(aquariums, 1);
  for (const std::string& name : pelagor::assets::AquariumMaterialNames()) {
    const int index = MaterialIndex(name);
    ASSERT_GT(index, 1) << name;
    ASSERT_NE(MaterialListOf(*scene_).Material(index)->FirstLayer(), nullptr) << name;
    if (name == "FadeBG") continue;  // the back wall uses it, and the tank colours the material
    int users = 0;
    for (const auto& obj : scene_->m_objects)
      if (obj && obj->m_binding && obj->m_binding->m_materialId == index) ++users;
    EXPECT_EQ(users, 1) << name;
  }
  EXPECT_EQ(scene_->m_fogOn, 1);
}

TEST_F(AquariumScene, DrawnFromCameraZero) {
  scene_->m_currentCamera = 0;
  DrawFrame(*scene_);
  const std::vector<BYTE> px = ReadTarget();
  SavePng("aquarium_scene_camera0.png");
  // Sand at the bottom of the picture, the back of the tank in the middle: both drawn.
  const auto sand = Pixel(px, kWidth / 2, kHeight - 10);
  const auto back = Pixel(px, kWidth / 2, kHeight / 2);
  EXPECT_GT(sand[0], sand[2]) << "sand is yellowish";
  EXPECT_GT(back[2], back[0]) << "the back is bluish";
}

// The help panel carries the picture of the keys: light text on dark water, with the texts of
// both columns drawn (a blank or white panel fails). Its backing carries none: a second copy
// of the picture just behind the first would show every text twice.
TEST(AquariumHelpScreen, ThePanelCarriesThePictureOfTheKeys) {
  const auto dir = std::filesystem::path(PELAGOR_ASSETS_DIR) / pelagor::assets::kAquariumFolder;
  for (const auto& [panel, pictured] : {std::pair{"help1.X", true}, std::pair{"help2.X", false}}) {
    std::ifstream in(dir / panel, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty()) << panel;
    EXPECT_EQ(text.find("help.dds") != std::string::npos, pictured) << panel;
  }
  std::ifstream in(dir / "help.dds", std::ios::binary);
  const std::vector<char> dds((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t w = pelagor::assets::kHelpPictureWidth, h = pelagor::assets::kHelpPictureHeight;
  ASSERT_EQ(dds.size(), 128 + w * h * 4);
  // Text pixels per band of rows: the title, then the lines of the two columns.
  std::size_t light = 0, light_left = 0, light_right = 0;
  for (std::size_t y = 0; y < h; ++y)
    for (std::size_t x = 0; x < w; ++x) {
      const auto* p = reinterpret_cast<const unsigned char*>(dds.data() + 128 + (y * w + x) * 4);
      if (p[2] < 200) continue;  // red: high in the text, low in the water
      ++light;
      if (y > 130) ++(x < w / 2 ? light_left : light_right);
    }
  EXPECT_GT(light, w * h / 100);
  EXPECT_LT(light, w * h / 4);
  EXPECT_GT(light_left, w * h / 400);
  EXPECT_GT(light_right, w * h / 400);
}

// A creature kind that keeps what the scene file hands it.
class RecordedCreature : public CSceneObject {
 public:
  RecordedCreature(int code, std::vector<std::pair<int, std::vector<std::uint8_t>>>& out)
      : code_(code), out_(out) {}
  int GetType() override { return code_; }
  void Load(const void* blob, std::size_t size) override {
    const auto* p = static_cast<const std::uint8_t*>(blob);
    out_.emplace_back(code_, std::vector<std::uint8_t>(p, p + size));
  }

 private:
  int code_;
  std::vector<std::pair<int, std::vector<std::uint8_t>>>& out_;
};

TEST_F(AquariumScene, PlantsAndCreaturesAreStoredWithTheirModels) {
  std::vector<std::pair<int, std::vector<std::uint8_t>>> records;
  TheSceneHooks().create_kind = [&records](int code) -> std::unique_ptr<CSceneObject> {
    if (code >= 112 && code <= 114) return std::make_unique<RecordedCreature>(code, records);
    return CreateSceneKind(code);
  };
  CScene again;
  again.NewScene();
  TheCurrentScene() = &again;
  const auto file = std::filesystem::path(PELAGOR_ASSETS_DIR) / pelagor::assets::kAquariumFolder /
                    pelagor::assets::kAquariumSceneFile;
  ASSERT_EQ(scene_file::LoadFromFile(again, file.string().c_str()), 1);
  TheCurrentScene() = scene_.get();
  const auto creatures = pelagor::assets::AquariumCreatures();
  ASSERT_EQ(records.size(), creatures.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    CChunkContainer c;
    ASSERT_TRUE(c.Deserialize(records[i].second.data(), records[i].second.size()));
    int size = 0;
    const std::uint8_t* record = c.GetChunk(0, &size);
    ASSERT_EQ(size, 260);
    EXPECT_EQ(record[0] | record[1] | record[2] | record[3], 0);
    const std::string path(reinterpret_cast<const char*>(record + 4));
    // In the order they were placed; each names a generated model that is there.
    EXPECT_EQ(records[i].first, creatures[i].kind) << path;
    EXPECT_EQ(std::filesystem::path(path).filename().string(), creatures[i].file);
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
  }
}

}  // namespace
