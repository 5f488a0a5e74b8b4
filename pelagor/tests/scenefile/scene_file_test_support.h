// Shared pieces of the scene file tests: a scene on the off-screen device with every kind
// and the materials connected, a private folder and a small .X model.
#pragma once

#include <algorithm>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/storage/chunk_container.h"
#include "engine/kinds/kind_factory.h"
#include "engine/materials/material_scene.h"
#include "engine/particles/particle_kind.h"
#include "platform/file_io.h"
#include "tests/scene/scene_test_support.h"

class SceneFileTest : public SceneDeviceTest {
 protected:
  void SetUp() override {
    SceneDeviceTest::SetUp();
    TheSceneHooks().create_kind = CreateSceneKind;
    RegisterParticleKind();
    ConnectSceneMaterials();
    // A folder of its own: in a process-id namespace of its own every test is process 1, so
    // the process id would not tell two runs of one test apart.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');  // a parameterized case's name
    std::string folder =
        (std::filesystem::temp_directory_path() / ("pelagor-scenefile-" + name + "-XXXXXX")).string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr) << folder;
    dir_ = folder;
    scene.NewScene();
    TheCurrentScene() = &scene;
  }
  void TearDown() override {
    scene.Clear();
    std::filesystem::remove_all(dir_);
    SceneDeviceTest::TearDown();
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // A model of two frames (the root "Body" with a triangle, its child "Fin" with another).
  std::string WriteModel(const std::string& name = "fish.x") const {
    const std::string path = Path(name);
    std::ofstream(path) << "xof 0302txt 0032\n"
                           "Frame Body {\n"
                           "  Mesh BodyMesh { 3; 0.0;0.0;0.0;, 2.0;0.0;0.0;, 0.0;1.0;0.0;;\n"
                           "    1; 3;0,1,2;; }\n"
                           "  Frame Fin {\n"
                           "    Mesh FinMesh { 3; 0.0;0.0;1.0;, 1.0;0.0;1.0;, 0.0;1.0;1.0;;\n"
                           "      1; 3;0,1,2;; }\n"
                           "  }\n"
                           "}\n";
    return path;
  }

  static std::vector<std::uint8_t> Bytes(const std::string& path) {
    auto bytes = ReadWholeFile(path);
    return bytes ? *bytes : std::vector<std::uint8_t>{};
  }

  // The plain container of a scene file.
  static CChunkContainer Open(const std::string& path) {
    const std::vector<std::uint8_t> bytes = Bytes(path);
    CChunkContainer c;
    EXPECT_TRUE(c.DeserializeCompressed(bytes.data(), bytes.size()));
    return c;
  }

  static void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }

  CScene scene;
  std::filesystem::path dir_;
};
