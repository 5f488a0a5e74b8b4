// FindDataFile: the candidates in order, their picture-extension variants, and the names
// that are never found.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/datapack/find_data_file.h"
#include "platform/path_builders.h"
#include "engine/project/project.h"
#include "engine/scene/scene.h"
#include "tests/platform/temp_env.h"

namespace {

class FindDataFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TheProject();  // the project sets the scene folder when it is made
    SetTempFolder(env_.Path("temp"));
    SetSceneFolder(env_.Path("scenes"));
    TheProject().m_projectPath = env_.Path("project/show.P3");
    scene_.m_filePath = env_.Path("current/a.X2");
    saved_scene_ = TheCurrentScene();
    TheCurrentScene() = &scene_;
    SetProgramFolder(env_.Path("program"));
    TheDataFileSearch().search_folders = [this] {
      return std::vector<std::string>{"", "Textures\\", env_.Path("absolute")};
    };
  }
  void TearDown() override {
    TheCurrentScene() = saved_scene_;
    TheProject().m_projectPath.clear();
    TheDataFileSearch() = DataFileSearch();
  }
  std::string Found(const std::string& name) {
    std::string out;
    return FindDataFile(&out, name) ? out : "<none>";
  }

  TempEnv env_;
  CScene scene_;
  CScene* saved_scene_ = nullptr;
};

TEST_F(FindDataFileTest, EachCandidateFolderIsFoundInItsTurn) {
  // Each row puts rock.bmp (or a variant) in one place; the row's name is then looked up.
  struct Case {
    std::string placed;  // relative to the test's folder
    std::string name;
    std::string expected;  // relative, or "<none>"
  };
  const std::vector<Case> cases = {
      {"given/rock.bmp", env_.Path("given/rock.bmp"), "given/rock.bmp"},
      {"temp/rock.bmp", "c:\\gone\\rock.bmp", "temp/rock.bmp"},
      {"scenes/rock.bmp", "c:\\gone\\rock.bmp", "scenes/rock.bmp"},
      {"project/rock.bmp", "c:\\gone\\rock.bmp", "project/rock.bmp"},
      {"current/rock.bmp", "c:\\gone\\rock.bmp", "current/rock.bmp"},
      {"program/rock.bmp", "c:\\gone\\rock.bmp", "program/rock.bmp"},
      {"program/Textures/rock.bmp", "c:\\gone\\rock.bmp", "program/Textures\\rock.bmp"},
      {"absolute/rock.bmp", "c:\\gone\\rock.bmp", "absolute/rock.bmp"},
      // The variants: rock.bmp is found as rock.jpg, .dds, .png or .tga.
      {"scenes/rock.jpg", "rock.bmp", "scenes/rock.jpg"},
      {"temp/rock.tga", "c:\\gone\\rock.bmp", "temp/rock.tga"},
      // The name as passed has no variants.
      {"given/rock.png", env_.Path("given/rock.bmp"), "<none>"},
      // Names that are never looked up.
      {"temp/abc", "abc", "<none>"},
      {"temp/1rock.bmp", "1rock.bmp", "<none>"},
      {"temp/rock.bmp", "", "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.placed + " <- " + c.name);
    env_.WriteFile(c.placed, "bytes");
    const std::string expected = c.expected == "<none>" ? c.expected : env_.Path(c.expected);
    EXPECT_EQ(Found(c.name), expected);
    std::filesystem::remove(env_.Path(c.placed));
  }
}

TEST_F(FindDataFileTest, EarlierCandidatesWinAndEveryVariantComesBeforeTheNextFolder) {
  env_.WriteFile("program/fish.x", "program");
  env_.WriteFile("scenes/fish.x", "scene");
  env_.WriteFile("temp/fish.png", "temp variant");
  EXPECT_EQ(Found("c:\\models\\fish.x"), env_.Path("temp/fish.png"));
  std::filesystem::remove(env_.Path("temp/fish.png"));
  EXPECT_EQ(Found("c:\\models\\fish.x"), env_.Path("scenes/fish.x"));
}

TEST_F(FindDataFileTest, TheMediaFolderIsTriedWithTgaThenJpgForEachCandidate) {
  TheDataFileSearch().media_folder = env_.Path("media");
  env_.WriteFile("media/wave.jpg", "jpg");
  EXPECT_EQ(Found("c:\\x\\wave.dds"), env_.Path("media/wave.jpg"));
  env_.WriteFile("media/wave.tga", "tga");
  EXPECT_EQ(Found("c:\\x\\wave.dds"), env_.Path("media/wave.tga"));
}

}  // namespace
