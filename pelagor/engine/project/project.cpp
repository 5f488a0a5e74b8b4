/*
 * Owns a fixed table of scenes and the key list that says which of them is shown at which frame,
 * and moves both to and from a project container that stores scene paths rather than scene
 * contents. Loading parses the bytes once as a trial, empties the project and then fills the
 * table. Saving writes the scenes before the project, so that their paths exist when the image is
 * built. The table owns the scenes, while the global current-scene pointer and the timeline clock
 * merely refer to them. Code that removes a scene must therefore put both right, which DestroySlot
 * and KeepCurrentInTable do between them.
 */
#include "engine/project/project.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>

#include "engine/scenefile/scene_file.h"
#include "engine/storage/chunk_container.h"
#include "engine/storage/data_file_key.h"
#include "engine/objects/engine_context.h"
#include "engine/materials/material_list.h"
#include "engine/storage/le_bytes.h"
#include "platform/c_format.h"
#include "platform/file_dialog.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "platform/native_path.h"
#include "platform/path_builders.h"
#include "platform/safe_file.h"
#include "platform/user_files.h"
#include "engine/project/project_file.h"
#include "engine/project/project_hooks.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"
#include "engine/textures/texture_library.h"

namespace pf = project_file;

namespace {

constexpr const char* kSceneFilter = "X2-Files (*.X2)|*.X2|";
constexpr const char* kProjectFilter = "P3-Files (*.P3)|*.P3|";
// A project file is a few kilobytes; the sequence of a long timeline stays far below this.
constexpr std::size_t kMaxProjectFileBytes = 64u * 1024u * 1024u;

// The bit pattern goes through memcpy because reading a float through an integer pointer would
// break the language's aliasing rules.
void WriteFloat(std::uint8_t* p, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  pelagor::storage::WriteUInt32(p, bits);
}

// Stores the low 16 bits, low byte first: 0x1234 becomes 34 12 and -1 becomes FF FF. The upper
// half of a wider value is dropped.
void Write16(std::uint8_t* p, int value) {
  const auto v = static_cast<std::uint16_t>(value);
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

float ReadFloat(const std::uint8_t* p) {
  const std::uint32_t bits = pelagor::storage::ReadUInt32(p);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// A scene path fits its chunk when it leaves room for the terminator.
bool PathFitsChunk(const std::string& path) {
  return path.size() <= static_cast<std::size_t>(pf::kPathSize - 1);
}

// A scene whose file has been deleted since it was loaded counts as one without a file: SaveAll
// asks for a new path and WriteImage leaves the scene out.
bool SceneFileExists(const CScene& scene) {
  return !scene.m_filePath.empty() && FileExists(scene.m_filePath);
}

// An empty optional means that no path was chosen; the callers then return or skip that scene
// without changing anything.
std::optional<std::string> AskForPath(const std::string& title, const char* filter, int mode) {
  return ShowFileDialog(nullptr, title, filter, mode, std::nullopt);
}

}  // namespace

// Returned by reference so that the project can set and clear the pointer itself. While it is
// null, PlayerMode answers false and the program counts as the editor.
int*& ThePlayerModeFlag() {
  static int* flag = nullptr;
  return flag;
}

CProject& TheProject() {
  static CProject project;
  return project;
}

CProject::CProject() {
  // What the project's scenes use at their end is made first, so that it outlives the one
  // project of the process.
  TheSceneHooks();
  TheProjectHooks();
  TheCurrentScene();
  TheTextureLibrary();
  DataFileKeyTable();
  ThePlayerModeFlag() = &m_playerMode;
  // Each element starts with a byte that holds a scene slot, and the key is the frame at which
  // that scene is shown. Seek and RemoveScene read the list this way.
  m_sequence = std::make_unique<CKeyList>(1);
  m_keyRate = kDefaultKeyRate;
  m_step = 1.0f;
  m_length = kDefaultLength;
  m_time = 0.0f;
  SetText(m_name, kDefaultName);
  SetSceneFolder(ProgramFolder());
}

// The flag pointer aims at a member of this object, so it must not outlive it. It is cleared only
// if it still points here, which leaves a pointer set by another project alone.
CProject::~CProject() {
  DestroyScenes();
  if (ThePlayerModeFlag() == &m_playerMode) ThePlayerModeFlag() = nullptr;
}

bool CProject::PlayerMode() {
  const int* flag = ThePlayerModeFlag();
  return flag && *flag != 0;
}

bool CProject::Editor() const { return !PlayerMode(); }

// The whole field is zeroed first and at most kTextSize - 1 bytes are copied, so the text is cut
// if too long and a terminator remains. The text must not be a view of the field itself, since it
// would be wiped before the copy.
void CProject::SetText(char (&field)[kTextSize], std::string_view text) {
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text.data(), std::min(text.size(), static_cast<std::size_t>(kTextSize - 1)));
}

// Gives null both for an empty slot and for a number outside the table, so callers can pass a slot
// taken from a stored key or a menu id without checking it first.
CScene* CProject::Scene(int slot) const {
  if (slot < 0 || slot >= kMaxScenes) return nullptr;
  return m_scenes[static_cast<std::size_t>(slot)].get();
}

// A null scene must be turned away here, because it would otherwise match the first empty slot.
int CProject::SlotOf(const CScene* scene) const {
  if (!scene) return -1;
  for (int i = 0; i < kMaxScenes; ++i)
    if (m_scenes[static_cast<std::size_t>(i)].get() == scene) return i;
  return -1;
}

int CProject::FirstSceneSlot() const {
  for (int i = 0; i < kMaxScenes; ++i)
    if (m_scenes[static_cast<std::size_t>(i)]) return i;
  return -1;
}

// A negative start counts as 0. ReadImage starts at 1 when it adds scenes, which keeps slot 0 out
// of the search. The result is -1 when no slot from there on is free.
int CProject::FirstFreeSlot(int from) const {
  for (int i = std::max(from, 0); i < kMaxScenes; ++i)
    if (!m_scenes[static_cast<std::size_t>(i)]) return i;
  return -1;
}

void CProject::MakeCurrent(CScene* scene) { TheCurrentScene() = scene; }

// The slot must lie inside the table. The editor is told while the scene still exists, and the
// pointers to it are redirected before it is freed. This can leave no current scene, so a caller
// has to choose another one or call KeepCurrentInTable.
void CProject::DestroySlot(int slot, bool tell_editor) {
  auto& owned = m_scenes[static_cast<std::size_t>(slot)];
  if (!owned) return;
  if (tell_editor && Editor()) TheSceneHooks().editor.delete_scene_item(*owned);
  if (TheCurrentScene() == owned.get()) TheCurrentScene() = nullptr;
  // The timeline never shows the clock of a scene that is gone.
  if (m_timelineClock == owned.get()) m_timelineClock = this;
  owned.reset();
}

// Restores the rule that the current scene is one the table owns. It does nothing if that already
// holds, otherwise selects the lowest occupied slot, and makes a new scene in slot 0 if the table
// is empty.
void CProject::KeepCurrentInTable() {
  if (SlotOf(TheCurrentScene()) >= 0) return;
  const int first = FirstSceneSlot();
  if (first >= 0) {
    TheCurrentScene() = nullptr;
    SelectScene(first);
  } else {
    CreateInitialScene();
  }
}

// The scene is made current before NewScene runs, the same order that LoadScene and ReadImage
// keep. The scene count is only ever raised here, so higher slots stay within the range SaveAll
// walks.
CScene* CProject::CreateInitialScene() {
  DestroySlot(0, true);
  m_scenes[0] = std::make_unique<CScene>();
  CScene* scene = m_scenes[0].get();
  MakeCurrent(scene);
  scene->NewScene();
  m_sceneCount = std::max(m_sceneCount, 1);
  return scene;
}

// The current scene is released whatever its flag says; the loop then takes the scenes that are
// marked as having made device objects.
void CProject::LoseSceneDevices() {
  if (CScene* current = TheCurrentScene()) current->LoseDeviceResources();
  for (auto& scene : m_scenes)
    if (scene && scene->m_deviceObjectsMade) scene->LoseDeviceResources();
}

// Device resources are released while each scene is still alive. The editor is not told, as this
// runs from the destructor.
void CProject::DestroyScenes() {
  for (int i = 0; i < kMaxScenes; ++i) {
    if (CScene* scene = Scene(i)) {
      scene->LoseDeviceResources();
      DestroySlot(i, false);
    }
  }
}

// Empties the current scene and keeps the object instead of making a new one; all other scenes are
// destroyed. Without a current scene the table ends up empty, and ReadImage fills it again through
// KeepCurrentInTable when a project is being loaded.
void CProject::NewProject() {
  CScene* current = TheCurrentScene();
  const int current_slot = SlotOf(current);
  for (int i = 0; i < kMaxScenes; ++i)
    if (Scene(i) && Scene(i) != current) DestroySlot(i, true);
  if (current) {
    // All other slots are empty by now, so nothing in slot 0 is overwritten. A scene kept in slot
    // 3, for example, moves to slot 0. Only the owning pointer moves, so the scene's address and
    // the current-scene pointer stay valid.
    current->NewScene();
    // The kept scene is the project's first one.
    if (current_slot > 0) m_scenes[0] = std::move(m_scenes[static_cast<std::size_t>(current_slot)]);
  }
  TheTextureLibrary().Clear();
  m_sequence->Clear();
  // DestroySlot resets the clock only for scenes it destroys; the kept scene could still be the
  // clock, so it is set back here.
  m_timelineClock = this;
  m_sceneCount = 1;
  m_keyRate = kDefaultKeyRate;
  m_length = kDefaultLength;
  m_time = 0.0f;
  m_saverId = 0;
  SetText(m_name, kDefaultName);
  SetText(m_musicFile, "");
  SetText(m_outputFile, "");
  // A new project has no file until it is saved.
  m_projectPath.clear();
  TheProjectHooks().stop_music();
  if (Editor()) {
    if (current) TheSceneHooks().editor.material_editor_list(*current);
    TheSceneHooks().editor.refill_tree();
  }
}

// A null path asks the user. A negative slot, or having no current scene, loads into a new slot.
// Returns the slot that was filled, or -1 if the dialog gave no path, the file does not exist, the
// table is full or the loader refuses the file.
int CProject::LoadScene(const char* path, int slot) {
  std::string chosen;
  if (!path) {
    auto asked = AskForPath("Load Scene", kSceneFilter, kFileDialogOpen);
    if (!asked) return -1;
    chosen = *asked;
    path = chosen.c_str();
  }
  if (!*path || !FileExists(path)) return -1;

  CScene* current = TheCurrentScene();
  const bool new_slot = slot < 0 || !current;
  int target = new_slot ? FirstFreeSlot(0) : SlotOf(current);
  if (new_slot && target < 0) {
    MessageF("Maximum number of Scenes is %d!", kMaxScenes);
    return -1;
  }
  if (current) current->LoseDeviceResources();
  const int count_before = m_sceneCount;
  CScene* scene = current;
  if (new_slot) {
    m_scenes[static_cast<std::size_t>(target)] = std::make_unique<CScene>();
    scene = m_scenes[static_cast<std::size_t>(target)].get();
    MakeCurrent(scene);
    scene->NewScene();
    m_sceneCount = std::max(m_sceneCount, target + 1);
  } else {
    // The loader resets the scene once the file is known to be a scene.
    if (target < 0) target = slot;
  }
  if (scene_file::LoadFromFile(*scene, path) <= 0) {
    // A refused file (said by the loader) leaves the table and the current scene as they were.
    if (!new_slot) return -1;
    // The refused scene is the current one, so destroying it leaves no current scene until the
    // earlier one is put back. If there was no earlier one, KeepCurrentInTable finds or makes a
    // scene. The count is restored as well: with scenes in slots 0 and 1, the attempt used slot 2
    // and raised it from 2 to 3.
    DestroySlot(target, true);
    m_sceneCount = count_before;
    MakeCurrent(current);
    KeepCurrentInTable();
    // The earlier scene gave up its device resources before the attempt and needs them back,
    // provided there is a device.
    if (CScene* kept = TheCurrentScene(); kept && TheEngineContext().device)
      kept->RestoreDeviceResources();
    if (Editor()) {
      if (CScene* kept = TheCurrentScene()) TheSceneHooks().editor.material_editor_list(*kept);
      TheSceneHooks().editor.refill_tree();
    }
    return -1;
  }
  return target;
}

namespace {

// Materials are counted separately, so a scene whose only change is an added material is still
// offered for saving.
bool IsUntouchedNewScene(CScene& scene) {
  return scene.IsUntouchedNewScene() &&
         (!scene.m_materialList || scene.m_materialList->Count() == 0);
}

}  // namespace

// Each scene is made current while it is saved, and the earlier current scene is put back before
// the project itself is written.
void CProject::SaveAll() {
  CScene* previous = TheCurrentScene();
  for (int i = 0; i < m_sceneCount && i < kMaxScenes; ++i) {
    CScene* scene = Scene(i);
    if (!scene) continue;
    MakeCurrent(scene);
    // A new scene nobody has touched holds nothing worth a file: it is not asked for (and a
    // scene without a file stays out of the saved project).
    if (SceneFileExists(*scene)) {
      // The copy keeps the path valid during the save, even if the scene's own path string is
      // assigned meanwhile.
      const std::string path = scene->m_filePath;
      scene_file::SaveToFile(*scene, path.c_str());
    } else if (!IsUntouchedNewScene(*scene)) {
      const auto asked =
          AskForPath(FormatC("Save > %s < As", scene->Name()), kSceneFilter, kFileDialogSave);
      if (asked) scene_file::SaveToFile(*scene, asked->c_str());
    }
  }
  MakeCurrent(previous);
  if (Editor()) TheSceneHooks().editor.refill_tree();
  if (previous && !previous->m_filePath.empty()) SetSceneFolder(FolderOf(previous->m_filePath));
  if (!m_projectPath.empty() && FileExists(m_projectPath)) {
    const std::string path = m_projectPath;
    SaveProject(path.c_str());
  } else {
    SaveProject(nullptr);
  }
}

void CProject::LoadProject(const char* path) {
  std::string chosen;
  if (!path) {
    auto asked = AskForPath("Load Project", kProjectFilter, kFileDialogOpen);
    if (!asked) return;
    chosen = *asked;
    path = chosen.c_str();
  }
  if (!*path || !FileExists(path)) return;
  // NewProject clears m_projectPath, so a caller's pointer into that string would not survive it;
  // the copy does.
  const std::string file = path;
  std::vector<std::uint8_t> bytes;
  // A file that is no project, or one too large for the memory there is, changes nothing.
  try {
    std::string error;
    if (!ReadRegularFile(NativePath(file), kMaxProjectFileBytes, bytes, &error)) {
      MessageF("Could not read the project %s: %s", file.c_str(), error.c_str());
      return;
    }
    // A trial parse whose result is thrown away. It must come before NewProject, which destroys
    // the scenes and cannot be undone; ReadImage parses the same bytes again.
    CChunkContainer check;
    if (!check.Deserialize(bytes.data(), bytes.size())) {
      MessageF("Could not read the project %s: it is not a project file", file.c_str());
      return;
    }
  } catch (const std::bad_alloc&) {
    MessageF("Could not read the project %s: there is not enough memory", file.c_str());
    return;
  }
  NewProject();
  // Set after NewProject, which clears the path.
  m_projectPath = file;
  NoteUserFile(file);
  ReadImage(bytes.data(), bytes.size(), 0);
  if (Editor()) TheSceneHooks().editor.refill_tree();
  TheProjectHooks().apply_saver_id(m_saverId);
}

bool CProject::SaveProject(const char* path) {
  std::string target;
  if (path) {
    target = path;
  } else {
    auto asked = AskForPath("Save Project", kProjectFilter, kFileDialogSave);
    if (!asked) return false;
    target = *asked;
  }
  if (target.empty()) return false;
  // Uses the same conditions as WriteImage, so the user hears of each scene dropped for its long
  // path. Scenes without a file are dropped silently.
  for (const auto& scene : m_scenes) {
    if (scene && SceneFileExists(*scene) && !PathFitsChunk(scene->m_filePath))
      MessageF("The scene %s is left out of the project: its path is longer than %d characters",
               scene->m_filePath.c_str(), pf::kPathSize - 1);
  }
  const std::vector<std::uint8_t> image = WriteImage();
  const std::string native = NativePath(target);
  std::string error;
  if (native.empty() || !SafeReplaceFile(native, image.data(), image.size(), &error)) {
    MessageF("Could not save the project %s: %s", target.c_str(),
             error.empty() ? "the path cannot be used" : error.c_str());
    return false;
  }
  // The path changes only after the file has been written, so a failed save under a new name
  // leaves the project tied to its former file.
  m_projectPath = target;
  NoteUserFile(target);
  return true;
}

// With add at 0 the stored scenes replace the table; otherwise they join the scenes already there.
// Returns the last slot filled, or -1 if the image cannot be parsed or no scene was placed.
int CProject::ReadImage(const void* image, std::size_t length, int add) {
  CChunkContainer container;
  if (!image || !container.Deserialize(image, length)) return -1;

  pf::ProjectHeader header;
  // The header starts from the present values, so a field the reader does not set keeps what the
  // project had.
  header.name = m_name;
  header.key_rate = m_keyRate;
  header.music_file = m_musicFile;
  header.author = m_author;
  header.author_url = m_authorUrl;
  header.saver_id = m_saverId;
  header.variant = m_variant;
  if (pf::ReadProjectHeader(container, header)) {
    SetText(m_name, header.name);
    m_keyRate = header.key_rate;
    SetText(m_musicFile, header.music_file);
    SetText(m_author, header.author);
    SetText(m_authorUrl, header.author_url);
    m_saverId = header.saver_id;
    m_variant = header.variant;
  }
  int size = 0;
  if (const std::uint8_t* movies = container.GetChunk(pf::kMoviesChunk, &size)) {
    auto text = [&](char(&field)[kTextSize], int offset) {
      // A chunk that ends before a text's offset leaves that text unchanged.
      if (offset < size) SetText(field, pf::ReadTextField(movies, size, offset, pf::kMovieField));
    };
    text(m_setupMovie, pf::kSetupMovieOffset);
    text(m_previewMovie, pf::kPreviewMovieOffset);
    text(m_extraText, pf::kExtraTextOffset);
  }
  if (const std::uint8_t* clock = container.GetChunk(pf::kClockChunk, &size)) {
    // The length is the first four bytes and the play mode the next four, so a shorter chunk can
    // supply the length alone. A length that is not finite or not above zero is ignored and the
    // present one stays.
    if (size >= 4) {
      const float length_s = ReadFloat(clock);
      if (std::isfinite(length_s) && length_s > 0.0f) m_length = length_s;
    }
    if (size >= 8) m_playMode = pelagor::storage::ReadInt32(clock + 4);
  }

  TheProjectHooks().apply_saver_id(m_saverId);
  TheProjectHooks().set_tank_variant(m_variant);

  int last = -1;
  for (int i = 0; i < kMaxScenes; ++i) {
    // Runs even when the image has no chunk for this slot, so no scene from before remains in a
    // gap.
    if (!add) DestroySlot(i, true);
    const std::uint8_t* chunk = container.GetChunk(pf::kFirstSceneChunk + i, &size);
    if (!chunk) continue;
    const std::string stored = pf::ReadTextField(chunk, size, 0, pf::kPathSize);
    const auto& resolve = TheProjectHooks().resolve_file;
    const std::optional<std::string> found =
        stored.empty() || !resolve ? std::nullopt : resolve(stored);
    // A scene that cannot be found is left out; no scene outside the table becomes current.
    if (!found) continue;
    // A replaced table keeps the stored slot numbers, because the sequence keys name scenes by
    // slot. Added scenes take the first free slot from 1 on: with 0 and 1 occupied, stored scenes
    // 0 and 3 land in slots 2 and 3.
    const int target = add ? FirstFreeSlot(1) : i;
    if (target < 0) continue;
    m_scenes[static_cast<std::size_t>(target)] = std::make_unique<CScene>();
    CScene* scene = m_scenes[static_cast<std::size_t>(target)].get();
    MakeCurrent(scene);
    scene->NewScene();
    scene_file::LoadFromFile(*scene, found->c_str());
    m_sceneCount = std::max(m_sceneCount, target + 1);
    last = target;
  }

  ReadKeyListChunk(container, pf::kSequenceChunk, m_sequence);
  if (const std::uint8_t* output = container.GetChunk(pf::kOutputChunk, &size))
    SetText(m_outputFile, pf::ReadTextField(output, size, 0, pf::kPathSize));
  // The last scene placed is current at this point. If none was placed and the old ones were
  // destroyed, this makes an empty scene so that the project still has one.
  KeepCurrentInTable();
  return last;
}

// A skipped scene simply has no chunk, and the others keep their slot numbers as chunk offsets, so
// gaps in the table survive saving and loading.
std::vector<std::uint8_t> CProject::WriteImage() {
  CChunkContainer container;
  for (int i = 0; i < kMaxScenes; ++i) {
    const CScene* scene = Scene(i);
    if (!scene || !SceneFileExists(*scene) || !PathFitsChunk(scene->m_filePath)) continue;
    std::uint8_t path[pf::kPathSize];
    pf::WriteTextField(path, 0, pf::kPathSize, scene->m_filePath);
    container.SetChunk(pf::kFirstSceneChunk + i, path, pf::kPathSize);
  }

  std::uint8_t clock[pf::kClockSize];
  WriteFloat(clock, m_length);
  pelagor::storage::WriteInt32(clock + 4, m_playMode);
  container.SetChunk(pf::kClockChunk, clock, pf::kClockSize);

  std::uint8_t header[pf::kHeaderSize] = {};
  pf::WriteTextField(header, pf::kNameOffset, pf::kNameField, m_name);
  WriteFloat(header + pf::kKeyRateOffset, m_keyRate);
  pf::WriteTextField(header, pf::kMusicOffset, pf::kMusicField, m_musicFile);
  pf::WriteTextField(header, pf::kAuthorOffset, pf::kAuthorField, m_author);
  pf::WriteTextField(header, pf::kUrlOffset, pf::kUrlField, m_authorUrl);
  Write16(header + pf::kSaverIdOffset, m_saverId);
  Write16(header + pf::kVariantOffset, m_variant);
  container.SetChunk(pf::kHeaderChunk, header, pf::kHeaderSize);

  std::uint8_t movies[pf::kMoviesSize] = {};
  pf::WriteTextField(movies, pf::kSetupMovieOffset, pf::kMovieField, m_setupMovie);
  pf::WriteTextField(movies, pf::kPreviewMovieOffset, pf::kMovieField, m_previewMovie);
  pf::WriteTextField(movies, pf::kExtraTextOffset, pf::kMovieField, m_extraText);
  container.SetChunk(pf::kMoviesChunk, movies, pf::kMoviesSize);

  WriteKeyListChunk(pf::kSequenceChunk, container, m_sequence.get());

  std::uint8_t output[pf::kPathSize];
  pf::WriteTextField(output, 0, pf::kPathSize, m_outputFile);
  container.SetChunk(pf::kOutputChunk, output, pf::kPathSize);

  int size = 0;
  const std::uint8_t* image = container.Serialize(&size);
  if (!image || size <= 0) return {};
  // The bytes are copied out so that the result does not depend on the local container.
  return std::vector<std::uint8_t>(image, image + size);
}

// Removes a scene together with the sequence keys that show it. Other scenes are not renumbered,
// so their keys stay valid.
void CProject::RemoveScene(int slot) {
  CScene* scene = Scene(slot);
  if (!scene) return;
  if (scene == TheCurrentScene()) {
    scene->LoseDeviceResources();
    int other = -1;
    for (int i = 0; i < kMaxScenes && other < 0; ++i)
      if (i != slot && Scene(i)) other = i;
    if (other < 0) {
      scene->NewScene();  // the only scene stays, emptied
    } else {
      // Another scene becomes current first; DestroySlot would otherwise find the doomed scene
      // current and leave none.
      MakeCurrent(Scene(other));
      DestroySlot(slot, true);
    }
  } else {
    DestroySlot(slot, true);
  }
  // The keys are gathered before any is removed, so the walk does not depend on how removal
  // rearranges the list. Removing slot 2 from keys 10 (slot 2), 40 (slot 1) and 90 (slot 2) drops
  // 10 and 90 and keeps 40.
  std::vector<int> keys;
  for (int s = 0; s < m_sequence->SlotCount(); ++s) {
    const std::uint8_t* element = m_sequence->SlotElement(s);
    if (element && m_sequence->SlotKey(s) >= 0 && *element == slot)
      keys.push_back(m_sequence->SlotKey(s));
  }
  for (int key : keys) m_sequence->RemoveKey(key);
  if (CScene* current = TheCurrentScene(); current && TheEngineContext().device)
    current->RestoreDeviceResources();
  if (Editor()) TheSceneHooks().editor.refill_tree();
}

// Does nothing for an empty slot or the scene already current. The render times and stop mark are
// reset to -1, so values from the scene's last showing do not carry over.
void CProject::SelectScene(int slot) {
  CScene* scene = Scene(slot);
  if (!scene || scene == TheCurrentScene()) return;
  scene->m_lastRenderedTime = -1.0f;
  scene->m_lastRealTime = -1.0f;
  MakeCurrent(scene);
  scene->m_stopAt = -1.0f;
  if (!scene->m_filePath.empty()) SetSceneFolder(FolderOf(scene->m_filePath));
  if (Editor()) {
    TheSceneHooks().editor.material_editor_list(*scene);
    TheSceneHooks().editor.refill_tree();
  }
}

// Safe to repeat: a scene that already has a tree item gets it updated, and one without gets a new
// item. The item id is kSceneItemBase plus the slot, which OnSceneTreeMenu turns back into a slot.
void CProject::FillSceneTree() {
  if (!Editor()) return;
  ProjectHooks& hooks = TheProjectHooks();
  for (int i = 0; i < kMaxScenes; ++i) {
    CScene* scene = Scene(i);
    if (!scene) continue;
    if (scene->m_treeItem)
      hooks.update_scene_item(scene->m_treeItem, scene->Name(), kSceneItemBase + i);
    else
      scene->m_treeItem =
          hooks.insert_scene_item(scene->Name(), kSceneItemBase + i, kSceneItemImage);
  }
}

void CProject::OnSceneTreeMenu(int item_id) {
  const int slot = item_id - kSceneItemBase;
  if (!Scene(slot)) return;
  switch (TheProjectHooks().scene_menu(item_id)) {
    case kSceneMenuDelete:
      RemoveScene(slot);
      break;
    case kSceneMenuSetActive:
      SelectScene(slot);
      break;
    case kSceneMenuNewProject:
      NewProject();
      break;
    case kSceneMenuOpenNew:
      LoadScene(nullptr, -1);
      break;
    case kSceneMenuOpenOther:
      LoadScene(nullptr, slot);
      break;
    case kSceneMenuOpenProject:
      LoadProject(nullptr);
      break;
    case kSceneMenuSaveProject:
      if (!m_projectPath.empty() && FileExists(m_projectPath)) {
        const std::string path = m_projectPath;
        SaveProject(path.c_str());
      } else {
        SaveProject(nullptr);
      }
      break;
    case kSceneMenuNone:
      break;
  }
}

// Gives each scene the time it would have reached by t, on the reckoning that a scene advances
// only in frames that show it. At a key rate of 25, t = 0.4 is frame 10; with keys at 7, 8 and 9
// showing slot 1 and the first scene in slot 0, slot 0 gets 7 frames (0.28 s) and slot 1 gets 3
// (0.12 s).
void CProject::Seek(float t) {
  // The key frame of t, kept inside the range of a key (an unusable time is frame 0).
  const double frame = std::trunc(static_cast<double>(t) * static_cast<double>(m_keyRate));
  // The clamp comes before the cast because converting a double outside the range of int is
  // undefined.
  const int f = std::isfinite(frame)
                    ? static_cast<int>(std::clamp(frame, double(INT_MIN), double(INT_MAX)))
                    : 0;
  const int first = FirstSceneSlot();
  if (first >= 0) {
    std::array<long long, kMaxScenes> frames{};
    // All frames are first credited to the lowest occupied slot; each earlier key that shows
    // another existing scene then moves one frame over to it. Frames without a key, or whose key
    // names an empty slot, thus stay with the first scene.
    frames[static_cast<std::size_t>(first)] = f;
    for (int s = 0; s < m_sequence->SlotCount(); ++s) {
      const std::uint8_t* element = m_sequence->SlotElement(s);
      const int key = m_sequence->SlotKey(s);
      // Negative keys are skipped, and frame f itself is not counted, since it is the one about to
      // be shown.
      if (!element || key < 0 || key >= f) continue;
      const int shown = *element;
      if (shown == first || !Scene(shown)) continue;
      ++frames[static_cast<std::size_t>(shown)];
      --frames[static_cast<std::size_t>(first)];
    }
    for (int i = 0; i < kMaxScenes; ++i) {
      CScene* scene = Scene(i);
      if (!scene) continue;
      scene->WrapTime(static_cast<float>(static_cast<double>(frames[static_cast<std::size_t>(i)]) /
                                         static_cast<double>(m_keyRate)));
      // Each scene is left halted; StepFrame starts the current one again when the project itself
      // is running.
      scene->m_direction = 0;
    }
    // The scene shown at frame f becomes current, with the first scene standing in when f is
    // negative, has no key or names an empty slot.
    const std::uint8_t* at = f >= 0 ? m_sequence->GetKey(f) : nullptr;
    SelectScene(at && Scene(*at) ? *at : first);
  }
  m_time = t;
}

void CProject::StepFrame() {
  ProjectHooks& hooks = TheProjectHooks();
  const bool player = PlayerMode();
  const bool project_music = player && hooks.project_music_chosen();
  const bool has_music = m_musicFile[0] != '\0';
  // Tested before Tick, while the time can still be exactly 0.
  if (project_music && has_music && m_time == 0.0f) hooks.play_music(m_musicFile);

  Tick();

  // Read after Tick, so that a scene switch during the tick is taken into account.
  CScene* current = TheCurrentScene();
  // The project is the clock in player mode, while the track view shows the project, or when there
  // is no scene; otherwise the current scene is. The choice is made anew at each step.
  if (player || hooks.track_view_shows_project() || !current)
    m_timelineClock = this;
  else
    m_timelineClock = current;

  if (m_direction != 0 && current && current->m_direction == 0) current->m_direction = 1;

  // Each new start of the project timeline restarts the music.
  if (project_music) {
    // m_musicStoppedHere makes this a two-phase switch: below the restart time the music is
    // stopped once and the flag set, and the first step beyond it restarts the music and clears
    // the flag. A time exactly equal to the limit does nothing.
    if (m_time < kMusicRestartTime) {
      if (!m_musicStoppedHere && hooks.music_playing()) {
        hooks.stop_music();
        m_musicStoppedHere = true;
      }
    } else if (m_time > kMusicRestartTime) {
      if (has_music && m_musicStoppedHere) {
        // The music this step stopped is the current music: a plain play request would do
        // nothing and leave the saver silent.
        hooks.restart_music(m_musicFile);
        m_musicStoppedHere = false;
      } else if (has_music && !hooks.music_playing()) {
        // Reached when the music is silent but was not stopped by this step, for instance because
        // it has run out.
        hooks.play_music(m_musicFile);
        m_musicStoppedHere = false;
      }
    }
  }
}
