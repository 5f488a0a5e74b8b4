// Each generated creature model drawn by its creature at two times, saved side by side as a
// PNG in the build tree for a person to look at. The checks: the model binds as the shape
// its bones make it, it covers part of the picture, it moves between the two times, and
// after a device loss and reset it is loaded, bound and drawn again as before. Then a
// creature with a real model saved with its object and read back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QImage>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/creature_models.h"
#include "tests/creatures/creature_test_support.h"
#include "engine/scene/timeline_clock.h"
#include "engine/scenefile/scene_file.h"
#include "render/xfile/xfile_model.h"

namespace {

class CreaturePictures : public CreatureSceneTest {
 protected:
  void SetUp() override {
    CreatureSceneTest::SetUp();
    savedCwd_ = std::filesystem::current_path();
    char pattern[] = "creature_pictures_XXXXXX";
    const std::string base = (std::filesystem::temp_directory_path() / pattern).string();
    std::vector<char> name(base.begin(), base.end());
    name.push_back('\0');
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    dir_ = name.data();
    scene.m_background = {0.05f, 0.12f, 0.2f, 1.0f};
    scene.m_ambient = {0.35f, 0.35f, 0.35f, 0.0f};
    const int light = scene.AddLight(D3DLIGHT_DIRECTIONAL, -1);
    CLight& l = *scene.m_lights[static_cast<std::size_t>(light)];
    l.SetOrientation(0.3f, -0.5f, 0.8f, 0.0f, 1.0f, 0.0f);
    l.SetColor(0.08f, 0.08f, 0.08f, 1.0f);
    SceneWorldTime() = 0.0f;
    g_tankState.mode = 4;
  }
  void TearDown() override {
    std::filesystem::current_path(savedCwd_);
    std::filesystem::remove_all(dir_);
    SceneWorldTime() = 0.0f;
    CreatureSceneTest::TearDown();
  }

  std::string Write(const std::string& name, const pelagor::xfile::XModelDesc& model) {
    const auto bytes = pelagor::xfile::writeXModel(model, {});
    const auto path = dir_ / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

  // Frames of a quarter second until the world time reaches t.
  void RunTo(float t) {
    while (SceneWorldTime() < t) {
      SceneWorldTime() += 0.25f;
      DrawFrame(scene);
    }
    DrawFrame(scene);
  }

  int Covered(const std::vector<BYTE>& pixels) {
    const D3DCOLOR bg = PackSceneColor(scene.m_background);
    int n = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
      const int d = std::abs(pixels[i] - static_cast<int>(bg & 0xff)) +
                    std::abs(pixels[i + 1] - static_cast<int>((bg >> 8) & 0xff)) +
                    std::abs(pixels[i + 2] - static_cast<int>((bg >> 16) & 0xff));
      if (d > 6) ++n;
    }
    return n;
  }

  static int Differing(const std::vector<BYTE>& a, const std::vector<BYTE>& b, int tolerance) {
    int n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
      if (std::abs(a[i] - b[i]) > tolerance) ++n;
    return n;
  }

  void SaveSideBySide(const std::string& name, const std::vector<BYTE>& left,
                      const std::vector<BYTE>& right) {
    QImage image(2 * kWidth, kHeight, QImage::Format_RGB32);
    for (UINT y = 0; y < kHeight; ++y) {
      std::memcpy(image.scanLine(static_cast<int>(y)), left.data() + y * kWidth * 4, kWidth * 4);
      std::memcpy(image.scanLine(static_cast<int>(y)) + kWidth * 4, right.data() + y * kWidth * 4,
                  kWidth * 4);
    }
    const char* out = std::getenv("TEST_BINARY_DIR");
    EXPECT_TRUE(image.save(QString::fromStdString(std::string(out ? out : ".") + "/" + name)));
  }

  std::filesystem::path dir_, savedCwd_;
};

struct Model {
  const char* file;
  int code;
  int variant;  // Kupus only
};

constexpr Model kModels[] = {
    {"kupus.X", 112, kKupusDefault},
    {"kupus_worm.X", 112, kKupusWorm},
    {"kupus_spined.X", 112, kKupusDefault},
    {"purple_tree.X", 112, kKupusPurpleTree},
    {"algae.X", 112, kKupusAlgae},
    {"grass.X", 112, kKupusGrass},
    {"mushroom.X", 112, kKupusGrass},
    {"plant.X", 113, -1},
    {"clam.X", 114, -1},
};

TEST_F(CreaturePictures, EachModelBindsMovesAndDrawsAgainAfterADeviceReset) {
  const auto models = pelagor::assets::creatureModels();
  for (const Model& m : kModels) {
    SCOPED_TRACE(m.file);
    const pelagor::xfile::XModelDesc* desc = nullptr;
    for (const auto& [name, model] : models)
      if (name == m.file) desc = &model;
    ASSERT_NE(desc, nullptr);
    const std::string path = Write(m.file, *desc);

    SceneWorldTime() = 0.0f;
    const int slot = scene.CreateObject(m.code, -1);
    ASSERT_GE(slot, 0);
    CObj& obj = *scene.m_objects[static_cast<std::size_t>(slot)];
    auto* creature = dynamic_cast<CCreatureObject*>(obj.m_sceneObject);
    ASSERT_NE(creature, nullptr);
    obj.m_transform.SetPosition(0.0f, 0.0f, 0.0f);
    creature->SetPath(path.c_str());
    DrawFrame(scene);
    ASSERT_EQ(creature->m_created, 1);
    if (m.code == CKupusObject::kType) {
      EXPECT_EQ(static_cast<CKupusObject*>(creature)->m_bones.variant, m.variant);
    }
    ASSERT_NE(creature->m_mesh.m_current, nullptr);
    const float r = creature->m_mesh.m_current->radius;
    ASSERT_GT(r, 0.0f);
    CCamera& camera = *scene.m_cameras[0];
    camera.SetPosition(0.0f, 0.3f * r, -3.4f * r);
    camera.SetOrientation(0.0f, -0.12f, 1.0f, 0.0f, 1.0f, 0.0f);

    RunTo(2.0f);
    const std::vector<BYTE> early = ReadTarget();
    RunTo(9.0f);
    const std::vector<BYTE> late = ReadTarget();
    SaveSideBySide(std::string("creature_") + m.file + ".png", early, late);
    const int total = static_cast<int>(kWidth * kHeight);
    EXPECT_GT(Covered(early), total / 100);
    EXPECT_GT(Covered(late), total / 100);
    EXPECT_GT(Differing(early, late, 8), 200);

    // A device loss and reset load and bind the model again; the picture stays.
    obj.ReleaseTree();
    obj.RestoreTree(dev_);
    EXPECT_EQ(creature->m_created, 1);
    DrawFrame(scene);
    EXPECT_LT(Differing(late, ReadTarget(), 2), 20);
    EXPECT_TRUE(reports.empty());

    obj.DestroyTree();
    scene.m_objects[static_cast<std::size_t>(slot)].reset();
  }
}

// A clam saved with its object and read back: the path goes to the scene's file list, the
// copy is a clam with that path that loads and binds its model when it is first drawn.
TEST_F(CreaturePictures, ClamTravelsThroughTheObjectImage) {
  const auto models = pelagor::assets::creatureModels();
  std::string path;
  for (const auto& [name, model] : models)
    if (name == "clam.X") path = Write(name, model);
  ASSERT_FALSE(path.empty());
  const int slot = scene.CreateObject(CClamObject::kType, -1);
  ASSERT_GE(slot, 0);
  CObj& obj = *scene.m_objects[static_cast<std::size_t>(slot)];
  static_cast<CClamObject*>(obj.m_sceneObject)->SetPath(path.c_str());
  DrawFrame(scene);

  ReferencedFiles files;
  const std::vector<std::uint8_t> image = scene_file::SaveToChunks(obj, &files);
  EXPECT_EQ(files.paths, std::vector<std::string>{path});
  CObj copy;
  scene_file::LoadFromChunks(copy, image.data(), image.size());
  auto* clam = dynamic_cast<CClamObject*>(copy.m_sceneObject);
  ASSERT_NE(clam, nullptr);
  EXPECT_STREQ(copy.Caption(), "Clam");
  EXPECT_EQ(std::string(clam->Path()), path);
  EXPECT_EQ(clam->m_created, 0);
  copy.RestoreTree(dev_);
  EXPECT_EQ(clam->m_created, 1);
  ASSERT_NE(clam->m_bones.front, nullptr);
  ASSERT_NE(clam->m_bones.back, nullptr);
  EXPECT_EQ(clam->m_bones.front->control, &clam->m_matrices[0]);
  EXPECT_EQ(clam->m_bones.back->control, &clam->m_matrices[1]);
  EXPECT_TRUE(reports.empty());

  // The model gone at the next device reset: the clam is reported once and no longer drawn.
  std::filesystem::remove(path);
  copy.ReleaseTree();
  copy.RestoreTree(dev_);
  EXPECT_EQ(clam->m_created, 0);
  EXPECT_EQ(clam->m_bones.front, nullptr);
  dev_->BeginScene();
  EXPECT_EQ(clam->Render(0.0f, 0, 1, 1), 0);
  dev_->EndScene();
  EXPECT_EQ(reports.size(), 1u);
  copy.DestroyTree();
}

}  // namespace
