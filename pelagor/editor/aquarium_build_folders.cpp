/*
 * Decides whether a project gets the aquarium edition and gathers the paths that edition is built
 * from. ProjectHoldsAquarium searches the scenes, ReadAquariumBuildFolders pairs its answer with
 * registry settings and their defaults, and ApplyAquariumBuildFolders copies the result into the
 * caller's build settings. The paths are read in either edition, but reach the settings just for
 * the aquarium one.
 */
#include "editor/aquarium_build_folders.h"

#include "engine/kinds/aquarium_object.h"
#include "engine/project/project.h"
#include "engine/scene/frame.h"
#include "engine/scene/scene.h"
#include "platform/path_builders.h"
#include "platform/registry.h"
#include "saver/app/app_state.h"
#include "engine/datapack/screen_saver_export.h"

bool ProjectHoldsAquarium() {
  const CProject& project = TheProject();
  for (int i = 0; i < CProject::kMaxScenes; ++i) {
    CScene* scene = project.Scene(i);
    if (!scene) continue;
    for (const auto& object : scene->m_objects) {
      if (!object) continue;
      bool found = false;
      // The callback returns nothing and so cannot stop the walk; it raises the flag through the
      // user pointer, and the search ends after the object's frames are done.
      object->ForEachFrame(
          [](CFrame* frame, void* user) {
            if (frame->m_sceneObject && frame->m_sceneObject->GetType() == CAquariumObject::kType)
              *static_cast<bool*>(user) = true;
          },
          &found);
      if (found) return true;
    }
  }
  return false;
}

AquariumBuildFolders ReadAquariumBuildFolders(const std::string& output_file) {
  AquariumBuildFolders folders;
  folders.aquarium = ProjectHoldsAquarium();
  // An empty value counts as unset, so clearing a setting brings its default back.
  const auto setting = [](const char* name, const std::string& fallback) {
    const std::string value = ReadRegString(name, "");
    return value.empty() ? fallback : value;
  };
  folders.fish_folder = setting("AquaFishDir", TheAppState().data_folder);
  folders.extra_folder = setting("AquaExtraDir", MakeProgramPath("extra"));
  folders.thumbs_folder = setting("AquaThumbsDir", MakeProgramPath("thumbs"));
  folders.player_path = setting("AquaPlayer", FolderOf(output_file) + "Aquarium.scr");
  return folders;
}

void ApplyAquariumBuildFolders(ScreenSaverBuildSettings& settings, const std::string& output_file) {
  const AquariumBuildFolders folders = ReadAquariumBuildFolders(output_file);
  settings.aquarium = folders.aquarium;
  // The caller's settings may still hold the paths of an earlier aquarium build, so the generic
  // edition empties them instead of leaving them untouched.
  if (!folders.aquarium) {
    settings.species_folder.clear();
    settings.extra_folder.clear();
    settings.thumbs_folder.clear();
    settings.player_path.clear();
    return;
  }
  settings.species_folder = folders.fish_folder;
  settings.extra_folder = folders.extra_folder;
  settings.thumbs_folder = folders.thumbs_folder;
  settings.player_path = folders.player_path;
}
