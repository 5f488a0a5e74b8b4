// Shared pieces of the project tests: a fresh project per test with the engine's hooks put
// back afterwards, a private folder, the message boxes and file dialogs answered and logged.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_dialog.h"
#include "platform/messages.h"
#include "engine/project/project.h"
#include "engine/project/project_hooks.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"
#include "engine/scenefile/scene_file.h"

class ProjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_scene_hooks_ = TheSceneHooks();
    saved_project_hooks_ = TheProjectHooks();
    TheCurrentScene() = nullptr;
    std::string pattern = (std::filesystem::path(::testing::TempDir()) / "project-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    SetMessageBoxHook([this](std::string_view, std::string_view text) {
      std::string t(text);
      while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
      messages.push_back(t);
      return kMessageOk;
    });
    SetFileDialogHook([this](const FileDialogRequest& request) -> std::optional<std::string> {
      dialog_titles.push_back(request.title);
      if (dialog_answers.empty()) return std::nullopt;
      auto answer = dialog_answers.front();
      dialog_answers.pop_front();
      return answer;
    });
    project = std::make_unique<CProject>();
  }

  void TearDown() override {
    project.reset();
    TheCurrentScene() = nullptr;
    TheSceneHooks() = saved_scene_hooks_;
    TheProjectHooks() = saved_project_hooks_;
    SetMessageBoxHook({});
    SetFileDialogHook({});
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // A new, reset scene in a slot of the project (the first one made becomes current).
  CScene* AddScene(int slot, const char* name = nullptr) {
    auto& owned = project->m_scenes[static_cast<std::size_t>(slot)];
    owned = std::make_unique<CScene>();
    owned->NewScene();
    if (name) owned->SetName(name);
    project->m_sceneCount = std::max(project->m_sceneCount, slot + 1);
    if (!TheCurrentScene()) TheCurrentScene() = owned.get();
    return owned.get();
  }

  // Writes a scene file of an empty scene; the file's base name becomes the scene's name.
  std::string WriteSceneFile(const std::string& name) {
    CScene* previous = TheCurrentScene();
    CScene scene;
    scene.NewScene();
    const std::string path = Path(name);
    EXPECT_EQ(scene_file::SaveToFile(scene, path.c_str()), 1);
    TheCurrentScene() = previous;
    return path;
  }

  std::unique_ptr<CProject> project;
  std::vector<std::string> messages;
  std::vector<std::string> dialog_titles;
  std::deque<std::optional<std::string>> dialog_answers;

 private:
  SceneEngineHooks saved_scene_hooks_;
  ProjectHooks saved_project_hooks_;
  std::filesystem::path dir_;
};
