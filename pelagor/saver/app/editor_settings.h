// The editor's settings that live in the application profile: the box flags,
// the grid (section "Ed") and the 20 search folders (section "Dirs"). Read
// when the editor's device is created, written back when the editor exits.
#pragma once

#include <array>
#include <string>

struct EditorSettings {
  int box_flags = 7;
  int use_grid = 0;
  float grid_size = 100.0f;
  int grid_count = 30;
  float grid_dist = 15.0f;
  float grid_color[4] = {0.0f, 180.0f / 255.0f, 0.0f, 0.0f};  // r, g, b, a
  std::array<std::string, 20> search_folders = {"Textures\\", "Objects\\"};
};

EditorSettings& TheEditorSettings();

// Reads "Ed" and "Dirs": a stored folder entry, empty or not, replaces its slot; a slot
// without an entry keeps its value.
void ReadEditorProfile(EditorSettings& settings);
// Writes "Ed" (floats truncated, colour channels as bytes) and "Dirs"; false when any
// value could not be saved.
bool WriteEditorProfile(const EditorSettings& settings);

// A colour channel as a byte: 255 from 1 up, 0 from 0 down, else value x 255 + 0.5.
int ChannelToByte(float value);
