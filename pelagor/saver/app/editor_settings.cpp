/*
 * Holds one shared settings object and copies settings between such an object and the application
 * profile. Reading and writing use the same sections and keys, so a name changed on one side must
 * change on the other, or the stored value is lost to the default.
 */
#include "saver/app/editor_settings.h"

#include "platform/registry.h"

EditorSettings& TheEditorSettings() {
  static EditorSettings settings;
  return settings;
}

// Adding 0.5 before the cut lets a byte survive the round trip: 180 / 255 comes back as 180.5 and
// is cut to 180.
int ChannelToByte(float value) {
  if (value >= 1.0f) return 255;
  if (value <= 0.0f) return 0;
  return static_cast<int>(value * 255.0f + 0.5f);
}

// Numbers out of range are masked, not clamped: a stored colour of 256 reads as 0.
void ReadEditorProfile(EditorSettings& s) {
  s.box_flags = GetProfileInt("Ed", "Box", 7) & 0xffff;
  s.use_grid = GetProfileInt("Ed", "UseGrid", 0);
  s.grid_size = static_cast<float>(GetProfileInt("Ed", "GridSize", 100));
  s.grid_count = GetProfileInt("Ed", "GridCount", 30);
  s.grid_dist = static_cast<float>(GetProfileInt("Ed", "GridDist", 15));
  s.grid_color[0] = static_cast<float>(GetProfileInt("Ed", "GridColorR", 0) & 0xff) / 255.0f;
  s.grid_color[1] = static_cast<float>(GetProfileInt("Ed", "GridColorG", 180) & 0xff) / 255.0f;
  s.grid_color[2] = static_cast<float>(GetProfileInt("Ed", "GridColorB", 0) & 0xff) / 255.0f;
  // The fourth channel is not stored; each read sets it to 0.
  s.grid_color[3] = 0.0f;
  // A stored entry replaces its slot's default, an empty one too (a removed folder stays
  // removed); only a slot without an entry keeps its default.
  constexpr const char* kNoEntry = "\n";
  for (int i = 0; i < 20; ++i) {
    const std::string folder = GetProfileString("Dirs", std::to_string(i), kNoEntry);
    if (folder != kNoEntry) s.search_folders[std::size_t(i)] = folder;
  }
}

// Using &= instead of && means a failed write does not stop the later ones from being tried.
bool WriteEditorProfile(const EditorSettings& s) {
  bool ok = WriteProfileInt("Ed", "UseGrid", s.use_grid);
  ok &= WriteProfileInt("Ed", "GridSize", static_cast<int>(s.grid_size));
  ok &= WriteProfileInt("Ed", "GridDist", static_cast<int>(s.grid_dist));
  ok &= WriteProfileInt("Ed", "GridCount", s.grid_count);
  ok &= WriteProfileInt("Ed", "GridColorR", ChannelToByte(s.grid_color[0]));
  ok &= WriteProfileInt("Ed", "GridColorG", ChannelToByte(s.grid_color[1]));
  ok &= WriteProfileInt("Ed", "GridColorB", ChannelToByte(s.grid_color[2]));
  ok &= WriteProfileInt("Ed", "Box", s.box_flags);
  for (int i = 0; i < 20; ++i)
    ok &= WriteProfileString("Dirs", std::to_string(i), s.search_folders[std::size_t(i)]);
  return ok;
}
