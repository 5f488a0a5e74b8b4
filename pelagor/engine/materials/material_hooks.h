// What the materials read from the rest of the program: the edition, the mirror passes, the
// scene's fog switch, the tank and display settings that choose the filters, a camera's
// picture state and the editor's parent window for the layers' settings pages. The defaults
// describe a program without an aquarium, a mirror or an editor.
// Filled in by pelagor/app/scene_connection.cpp, the tank variant by
// pelagor/app/data_pack_connection.cpp and the layers' pages by
// editor/material_editor_connect.cpp, called from pelagor/app/program_hooks.cpp.
#pragma once

#include <functional>

class QWidget;
class CMaterialList;
class CMaterialEffect;

struct MaterialHooks {
  std::function<bool()> aquarium_edition = [] { return false; };
  // The scene is drawn as a mirror pass, or the saver's applied mirror is on.
  std::function<bool()> mirrored = [] { return false; };
  std::function<bool()> scene_fog = [] { return false; };
  std::function<int()> tank_variant = [] { return 0; };
  // The width of the saver's display settings (0 when none is set).
  std::function<int()> display_width = [] { return 0; };
  // The picture state of a camera of the current scene (0 ... 19).
  std::function<int(int camera)> camera_picture_state = [](int) { return 0; };
  // The material editor dialog, parent of the layers' settings pages (null in the player).
  std::function<QWidget*()> page_parent = []() -> QWidget* { return nullptr; };
  // The editor makes the settings page of a layer's kind under the parent (null: none) and
  // shows the page(s) of a layer.
  std::function<QWidget*(CMaterialEffect& layer, QWidget* parent)> make_page =
      [](CMaterialEffect&, QWidget*) -> QWidget* { return nullptr; };
  std::function<void(CMaterialEffect& layer)> show_page = [](CMaterialEffect&) {};
};

MaterialHooks& TheMaterialHooks();

// Lets the scene engine reach the materials: the layers of the current scene's list, the
// override alpha and the default states after a layered draw, the keyed colours of a binding.
void InstallMaterialHooks(std::function<CMaterialList*()> currentList);
