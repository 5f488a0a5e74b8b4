/*
 * Brings the player's project in from its data files or, when there are none, from the pack
 * itself. StartPlayer does the full load by opening the pack, switching through the data files and
 * resetting the clock. LoadPlayerData reads only the header fields, opening the chosen data file
 * directly instead of switching to it. Both rely on the shared package set and list of data files.
 */
#include "engine/datapack/start_player.h"

#include <cstdio>

#include "engine/storage/chunk_container.h"
#include "engine/storage/data_file_key.h"
#include "engine/storage/le_bytes.h"
#include "engine/storage/package.h"
#include "engine/datapack/package_set.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "platform/registry.h"
#include "engine/datapack/player_data_files.h"
#include "engine/project/project.h"
#include "engine/project/project_file.h"
#include "engine/project/project_hooks.h"

namespace {

constexpr const char* kMessageDataFileMissing = "Err: 45341";
constexpr const char* kMessageNoProject = "err 564 %d";
constexpr std::size_t kMaxPlayerDataBytes = 1024u * 1024u * 1024u;

// The header of a stored project, read over the project's current values; false (nothing
// read) when the image holds none.
bool ReadHeader(const CProject& project, const std::uint8_t* image, int size,
                project_file::ProjectHeader& header) {
  header.name = project.m_name;
  header.author = project.m_author;
  header.author_url = project.m_authorUrl;
  header.saver_id = project.m_saverId;
  header.variant = project.m_variant;
  CChunkContainer container;
  return container.Deserialize(image, static_cast<std::size_t>(size)) &&
         project_file::ReadProjectHeader(container, header);
}

// Copies the texts only; the saver id and variant are left to the caller, which takes them from a
// data file but not from the pack's own project.
void TakeHeaderTexts(CProject& project, const project_file::ProjectHeader& header) {
  CProject::SetText(project.m_name, header.name);
  CProject::SetText(project.m_author, header.author);
  CProject::SetText(project.m_authorUrl, header.author_url);
}

bool& SettingsIdTextMade() {
  static bool made = false;
  return made;
}

}  // namespace

void StartPlayer(CProject& project, const std::uint8_t* scrdata, std::size_t length) {
  project.NewProject();
  // The pack must be open before UsePackProject below, which takes the project from it.
  ThePackageSet().OpenPack(scrdata, length);
  CPlayerDataFiles& files = ThePlayerDataFiles();
  const int chosen = files.FindPlayerDataFiles();
  if (files.Count() > 0) {
    const bool load_all = ReadRegInt("laa", 0) != 0;
    files.loading_state = load_all ? 2 : 1;
    // The chosen file is loaded first and switched to again at the end, so it is the current one
    // whatever was loaded between. With three files and 1 chosen, the order is 1, 0, 2, 1 with
    // "laa" set and 1, 1 without.
    files.SwitchDataFile(0, chosen);
    if (load_all)
      for (int i = 0; i < files.Count(); ++i)
        if (i != chosen) files.SwitchDataFile(0, i);
    files.loading_state = 0;
    files.SwitchDataFile(0, chosen);
  } else {
    // No data file: the project the pack carries itself.
    UsePackProject();
  }
  PlayerDataHooks& hooks = ThePlayerDataHooks();
  hooks.grid_off();
  project.Seek(0.0f);
  project.m_direction = 1;
  if (hooks.user_music_chosen()) hooks.play_user_music();
}

void LoadPlayerData(CProject& project) {
  CPlayerDataFiles& files = ThePlayerDataFiles();
  const int chosen = files.FindPlayerDataFiles();
  if (files.Count() == 0) {
    // No data file: the settings windows name the project of the pack itself.
    int size = 0;
    const std::uint8_t* image =
        ThePackageSet().IsOpen() ? ThePackageSet().Pack().ProjectImage(&size) : nullptr;
    project_file::ProjectHeader header;
    if (image && ReadHeader(project, image, size, header)) TakeHeaderTexts(project, header);
    return;
  }
  // There is at least one file here, so chosen is used as an index only when the list is not
  // empty.
  const std::string path = files.DataFolder() + files.Record(chosen).name;
  auto file = IsRegularFile(path) ? ReadWholeFile(path, kMaxPlayerDataBytes) : std::nullopt;
  if (!file) {
    MessageF("%s", kMessageDataFileMissing);
    return;
  }
  CPackage package;
  const bool opened = package.Open(file->data(), file->size(), DataFileKeyTable().data(),
                                   DataFileKeyTable().size());
  int size = 0;
  const std::uint8_t* image = package.Find("pr", &size);
  if (!image) {
    // The number shown is read from offset 4 of the file when the package opened but has no "pr"
    // entry, and is 0 when it did not open.
    MessageF(kMessageNoProject, opened ? pelagor::storage::ReadInt32(file->data() + 4) : 0);
    return;
  }
  project_file::ProjectHeader header;
  if (ReadHeader(project, image, size, header)) {
    TakeHeaderTexts(project, header);
    project.m_saverId = header.saver_id;
    project.m_variant = header.variant;
  }
  // Runs even if the header could not be read, then with the id the project already had.
  TheProjectHooks().apply_saver_id(project.m_saverId);
  // The id is put in front once per process. With id 7 and the text "abc" the result is "7abc"; a
  // second pass would make it "77abc".
  if (!SettingsIdTextMade()) {
    SettingsIdTextMade() = true;
    char id[16];
    std::snprintf(id, sizeof id, "%u", static_cast<unsigned>(project.m_saverId));
    TheSettingsIdText() = id + TheSettingsIdText();
  }
}
