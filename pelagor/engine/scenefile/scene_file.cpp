// Writing and reading the scene file.
#include "engine/scenefile/scene_file.h"

#include <cstring>
#include <new>
#include <filesystem>
#include <system_error>

#include "engine/storage/chunk_container.h"
#include "engine/objects/engine_context.h"
#include "engine/materials/material.h"
#include "engine/materials/material_list.h"
#include "engine/materials/material_scene.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "platform/safe_file.h"
#include "platform/user_files.h"
#include "engine/objects/record_bytes.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"
#include "engine/textures/texture_library.h"

namespace scene_file {
namespace {

using pelagor::storage::ReadFloat;
using pelagor::storage::ReadInt32;
using pelagor::storage::ReadUInt32;
using pelagor::storage::WriteFloat;
using pelagor::storage::WriteInt32;
using pelagor::storage::WriteUInt32;

// Alpha sits in the top byte of the packed value but comes last in D3DCOLORVALUE. 0xFF804000 gives
// red 128/255, green 64/255, blue 0 and alpha 1.
D3DCOLORVALUE UnpackColor(std::uint32_t argb) {
  auto channel = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f; };
  return {channel(16), channel(8), channel(0), channel(24)};
}

// Stores the track's own image under the chunk id; TakeTrack reads it back, so both must be given
// the same id for a track.
void PutTrack(CChunkContainer& c, int id, CKeyTrack& track) {
  int size = 0;
  const std::uint8_t* image = track.Save(&size);
  WriteChunk(id, c, image, size);
}

// A missing chunk leaves the track as it is, which after a reset means the track of a new scene.
void TakeTrack(const CChunkContainer& c, int id, CKeyTrack& track) {
  int size = 0;
  if (const std::uint8_t* image = c.GetChunk(id, &size))
    track.Load(image, static_cast<std::size_t>(size));
}

// The offsets are the file format and must stay equal to those in ReadHeader; a field added on one
// side alone would be lost or read as zero.
void WriteHeader(const CScene& s, unsigned char* p) {
  // No field covers bytes 56 to 135. Clearing the buffer first keeps leftover stack contents out
  // of the file.
  std::memset(p, 0, kHeaderSize);
  WriteUInt32(p + 0, PackSceneColor(s.m_background));
  WriteUInt32(p + 4, PackSceneColor(s.m_ambient));
  WriteUInt32(p + 8, PackSceneColor(s.m_fogColor));
  WriteInt32(p + 12, s.m_fogOn);
  WriteFloat(p + 16, s.m_fogStart);
  WriteFloat(p + 20, s.m_fogEnd);
  WriteFloat(p + 24, s.m_time);
  WriteFloat(p + 28, s.m_lastRealTime);
  WriteFloat(p + 32, s.m_length);
  WriteFloat(p + 36, s.m_keyRate);
  WriteFloat(p + 40, s.m_timeScale);
  WriteInt32(p + 44, s.m_playMode);
  WriteInt32(p + 48, s.m_direction);
  WriteInt32(p + 52, s.m_currentCamera);
  WriteInt32(p + 136, s.m_motionBlur);
}

// Needs kHeaderSize readable bytes, which ReadSceneChunks checks before the call. Colours come
// back in steps of 1/255, as they are stored with 8 bits a channel.
void ReadHeader(CScene& s, const unsigned char* p) {
  s.m_background = UnpackColor(ReadUInt32(p + 0));
  s.m_ambient = UnpackColor(ReadUInt32(p + 4));
  s.m_fogColor = UnpackColor(ReadUInt32(p + 8));
  s.m_fogOn = ReadInt32(p + 12);
  s.m_fogStart = ReadFloat(p + 16);
  s.m_fogEnd = ReadFloat(p + 20);
  s.m_time = ReadFloat(p + 24);
  s.m_lastRealTime = ReadFloat(p + 28);
  s.m_length = ReadFloat(p + 32);
  s.m_keyRate = ReadFloat(p + 36);
  s.m_timeScale = ReadFloat(p + 40);
  s.m_playMode = ReadInt32(p + 44);
  s.m_direction = ReadInt32(p + 48);
  s.m_currentCamera = ReadInt32(p + 52);
  s.m_motionBlur = ReadInt32(p + 136);
}

// Steps and draws the scene once so that drawing marks the textures it really uses; the
// textures its materials name are marked as well, so that a material no frame shows at this
// moment keeps its textures in the saved file, and so are the textures the models name
// themselves: a model drawn through a material alone still loads them in a player.
void MarkUsedTextures(CScene& scene) {
  // Marks left from earlier drawing or an earlier save would keep textures that this scene no
  // longer uses.
  TheTextureLibrary().ClearUsedMarks();
  CMaterialList& materials = MaterialListOf(scene);
  for (int m = CMaterialList::kFirstSlot; m <= CMaterialList::kLastSlot; ++m)
    if (const CMaterial* material = materials.Material(m)) material->MarkTextures();
  for (auto& object : scene.m_objects) {
    if (!object) continue;
    object->ForEachFrame(
        [](CFrame* frame, void*) {
          // A frame may serve the hierarchy alone and have no mesh, and so no texture ids to mark.
          if (!frame->m_mesh) return;
          for (int id : frame->m_mesh->m_textureIds)
            if (id > 0) TheTextureLibrary().MarkUsed(id);
        },
        nullptr);
  }
  // Without a device nothing can be drawn, and the marks made above from materials and models have
  // to do.
  IDirect3DDevice8* device = TheEngineContext().device;
  if (!device) return;
  scene.StepFrame();
  // Direct3D wants EndScene paired with a successful BeginScene, so a failed begin skips the
  // drawing and the save goes on with the marks it has.
  if (SUCCEEDED(device->BeginScene())) {
    scene.Render(-1, 0, 0);
    device->EndScene();
  }
}

// The stored name: the file name, cut to the scene name's 29 characters.
void TakeFileName(CScene& scene, const char* path) {
  const std::string name = std::filesystem::path(path).filename().string();
  scene.SetName(name.c_str());
  // The path is kept as given, while the name set above holds just its last part.
  scene.m_filePath = path;
}

}  // namespace

// Gathers the scene's parts into one container, then compresses it. The texture marks must be made
// before the texture list is saved, and the objects saved before the referenced files are written,
// because saving them fills that list.
bool BuildSceneRecord(CScene& scene, std::vector<std::uint8_t>& record,
                      std::vector<std::string>* files) {
  TheCurrentScene() = &scene;
  // This steps the scene when there is a device, so it comes before WriteHeader and the header
  // holds the state after that step.
  MarkUsedTextures(scene);

  CChunkContainer c;
  unsigned char header[kHeaderSize];
  WriteHeader(scene, header);
  c.SetChunk(kHeaderChunk, header, kHeaderSize);
  unsigned char target[kRenderTargetSize];
  WriteInt32(target + 0, scene.m_renderToTexture);
  WriteInt32(target + 4, scene.m_renderInterval);
  WriteInt32(target + 8, scene.m_renderSize);
  c.SetChunk(kRenderTargetChunk, target, kRenderTargetSize);
  PutTrack(c, kFogStartTrackChunk, scene.m_fogStartTrack);
  PutTrack(c, kFogEndTrackChunk, scene.m_fogEndTrack);
  PutTrack(c, kBackgroundTrackChunk, scene.m_backgroundTrack);
  PutTrack(c, kAmbientTrackChunk, scene.m_ambientTrack);
  PutTrack(c, kFogColorTrackChunk, scene.m_fogColorTrack);
  int size = 0;
  const std::uint8_t* image = MaterialListOf(scene).SaveList(&size);
  WriteChunk(kMaterialListChunk, c, image, size);
  image = scene.m_cameraKeys.Serialize(&size);
  WriteChunk(kCameraKeysChunk, c, image, size);
  // Relies on the marks set by MarkUsedTextures above; saved before them, the list would follow
  // stale marks.
  image = TheTextureLibrary().SaveList(&size);
  WriteChunk(kTextureListChunk, c, image, size);

  // One list is shared by the whole object loop and gathers the paths that the objects report
  // while they are saved.
  ReferencedFiles referenced;
  for (int i = 0; i < CScene::kMaxObjects; ++i) {
    CObj* obj = scene.m_objects[static_cast<std::size_t>(i)].get();
    if (!obj) continue;
    const std::vector<std::uint8_t> bytes = scene_file::SaveToChunks(*obj, &referenced);
    // The chunk id carries the slot: the object of slot 7 goes to chunk 1007 and is read back into
    // slot 7. Empty slots write no chunk, so gaps between objects survive a save and load.
    WriteChunk(kFirstObjectChunk + i, c, bytes.data(), static_cast<int>(bytes.size()));
  }
  for (int i = 0; i < CScene::kMaxCameras; ++i) {
    CCamera* camera = scene.m_cameras[static_cast<std::size_t>(i)].get();
    if (!camera) continue;
    image = camera->Save(&size);
    WriteChunk(kFirstCameraChunk + i, c, image, size);
  }
  for (int i = 0; i < CScene::kLightSlots; ++i) {
    CLight* light = scene.m_lights[static_cast<std::size_t>(i)].get();
    if (!light) continue;
    image = light->Save(&size);
    WriteChunk(kFirstLightChunk + i, c, image, size);
  }
  CChunkContainer paths;
  for (std::size_t i = 0; i < referenced.paths.size(); ++i) {
    const std::string& p = referenced.paths[i];
    // The size counts the terminating NUL, so a reader can use the chunk as a C string.
    paths.SetChunk(static_cast<int>(i), p.c_str(), static_cast<int>(p.size() + 1));
  }
  image = paths.Serialize(&size);
  if (!image) return false;
  c.SetChunk(kReferencedFilesChunk, image, size);
  // Filled before the compression, so the caller may hold the list even when the function then
  // returns false.
  if (files) *files = referenced.paths;
  return c.SerializeCompressed(record);
}

namespace {

// Applies an unpacked container to the scene without resetting it; what has no chunk keeps its
// present value. Textures are read before materials, and materials before objects. Memory failures
// pass through to the caller.
void ReadSceneChunks(CScene& scene, const CChunkContainer& c) {
  int size = 0;
  // A chunk shorter than 12 bytes is ignored as a whole, so the three values change together or
  // not at all.
  if (const std::uint8_t* p = c.GetChunk(kRenderTargetChunk, &size);
      p && size >= kRenderTargetSize) {
    scene.m_renderToTexture = ReadInt32(p + 0);
    scene.m_renderInterval = ReadInt32(p + 4);
    scene.m_renderSize = ReadInt32(p + 8);
  }
  // Without a whole header the scene keeps the values of a new scene.
  if (const std::uint8_t* p = c.GetChunk(kHeaderChunk, &size); p && size >= kHeaderSize)
    ReadHeader(scene, p);
  TakeTrack(c, kFogStartTrackChunk, scene.m_fogStartTrack);
  TakeTrack(c, kFogEndTrackChunk, scene.m_fogEndTrack);
  TakeTrack(c, kBackgroundTrackChunk, scene.m_backgroundTrack);
  TakeTrack(c, kAmbientTrackChunk, scene.m_ambientTrack);
  TakeTrack(c, kFogColorTrackChunk, scene.m_fogColorTrack);
  if (const std::uint8_t* p = c.GetChunk(kCameraKeysChunk, &size))
    scene.m_cameraKeys.Deserialize(p, static_cast<std::size_t>(size));

  std::error_code ec;
  // The working folder is noted here and put back after the objects, so a change made by the loads
  // in between does not last. If it cannot be read, the path is empty and nothing is put back.
  const std::filesystem::path folder = std::filesystem::current_path(ec);
  std::vector<TextureRemap> remaps;
  if (const std::uint8_t* p = c.GetChunk(kTextureListChunk, &size))
    remaps = TheTextureLibrary().LoadList(p, static_cast<std::size_t>(size));
  CMaterialList& materials = MaterialListOf(scene);
  // The older table is read first, so when a file has both chunks the current material list is
  // loaded after it.
  if (const std::uint8_t* p = c.GetChunk(kLegacyMaterialsChunk, &size))
    ReadLegacyMaterialTable(materials, p, static_cast<std::size_t>(size));
  if (const std::uint8_t* p = c.GetChunk(kMaterialListChunk, &size))
    materials.LoadList(p, static_cast<std::size_t>(size), false);
  // Done after both material chunks, since materials loaded later would miss the remapping and
  // keep the texture ids stored in the file.
  if (!remaps.empty())
    for (int m = CMaterialList::kFirstSlot; m <= CMaterialList::kLastSlot; ++m)
      if (CMaterial* material = materials.Material(m)) material->RemapTextures(remaps);

  for (int i = 0; i < CScene::kLightSlots; ++i) {
    const std::uint8_t* p = c.GetChunk(kFirstLightChunk + i, &size);
    if (!p) continue;
    auto light = std::make_unique<CLight>();
    light->Load(p, static_cast<std::size_t>(size));
    // The light enters its slot after its load has returned, so an exception before that leaves
    // the slot's former light in place.
    scene.m_lights[static_cast<std::size_t>(i)] = std::move(light);
  }
  for (int i = 0; i < CScene::kMaxObjects; ++i) {
    const std::uint8_t* p = c.GetChunk(kFirstObjectChunk + i, &size);
    if (!p) continue;
    auto& slot = scene.m_objects[static_cast<std::size_t>(i)];
    // An object already in the slot has its tree torn down before the assignment below deletes it.
    if (slot) slot->DestroyTree();
    // Unlike lights and cameras, the object is in the scene before it is loaded. An exception
    // midway leaves it there half read, which LoadFromFile answers by resetting the scene.
    slot = std::make_unique<CObj>();
    scene_file::LoadFromChunks(*slot, p, static_cast<std::size_t>(size));
  }
  if (!folder.empty()) std::filesystem::current_path(folder, ec);
  for (int i = 0; i < CScene::kMaxCameras; ++i) {
    const std::uint8_t* p = c.GetChunk(kFirstCameraChunk + i, &size);
    if (!p) continue;
    auto camera = std::make_unique<CCamera>(i);
    camera->Load(p, static_cast<std::size_t>(size));
    scene.m_cameras[static_cast<std::size_t>(i)] = std::move(camera);
  }
}

}  // namespace

bool ReadSceneRecord(CScene& scene, const void* record, std::size_t length) {
  CChunkContainer c;
  // The whole record is unpacked before the scene is touched, which is what keeps the scene
  // unchanged on false.
  if (!c.DeserializeCompressed(record, length, kMaxSceneImageBytes)) return false;
  ReadSceneChunks(scene, c);
  return true;
}

// Copies by saving the source and loading the image into a new object, so the clone has what the
// stored form holds; state that is not saved does not come along.
int CloneObject(CScene& scene, int slot) {
  if (slot < 0 || slot >= CScene::kMaxObjects) return -1;
  CObj* source = scene.m_objects[static_cast<std::size_t>(slot)].get();
  if (!source) return -1;
  int free = -1;
  // The loop ends at the first empty slot: with 0, 1 and 3 taken, the clone goes to 2.
  for (int i = 0; i < CScene::kMaxObjects && free < 0; ++i)
    if (!scene.m_objects[static_cast<std::size_t>(i)]) free = i;
  if (free < 0) {
    MessageF("Maximum number of Objects is 500!");
    return -1;
  }
  // No file list is passed, because the image stays in memory and no scene file is written.
  const std::vector<std::uint8_t> image = scene_file::SaveToChunks(*source, nullptr);
  auto copy = std::make_unique<CObj>();
  scene_file::LoadFromChunks(*copy, image.data(), image.size());
  // The clone gets device objects at once if the scene has made its own; otherwise it is added
  // without them.
  if (scene.m_deviceObjectsMade) copy->RestoreTree(TheEngineContext().device);
  scene.m_objects[static_cast<std::size_t>(free)] = std::move(copy);
  if (!TheSceneHooks().player_mode()) TheSceneHooks().editor.refill_tree();
  return free;
}

// The record is complete in memory before the file is replaced, so a scene that cannot be built
// leaves the old file alone.
int SaveToFile(CScene& scene, const char* path) {
  if (!path || !*path) return 0;
  std::vector<std::uint8_t> record;
  if (!BuildSceneRecord(scene, record)) {
    MessageF("Could not save the scene %s: the scene is too large", path);
    return 0;
  }
  std::string error;
  if (!SafeReplaceFile(std::filesystem::path(path), record.data(), record.size(), &error)) {
    MessageF("Could not save the scene %s: %s", path, error.c_str());
    return 0;
  }
  // Name and path change after the write has succeeded; a failed save leaves the scene under its
  // former name.
  TakeFileName(scene, path);
  NoteUserFile(path);
  // The project branch shows the scene under its file's name.
  if (!TheSceneHooks().player_mode()) TheSceneHooks().editor.refill_tree();
  return 1;
}

// Works in two stages: read and unpack with the scene untouched, then reset and fill it. A return
// of 0 can come from either stage, so the former scene may or may not still be there.
int LoadFromFile(CScene& scene, const char* path) {
  std::error_code ec;
  // With an error code exists() does not throw; a path that cannot be examined counts as missing
  // and gives -1.
  if (!path || !*path || !std::filesystem::exists(path, ec)) return -1;
  // The file is unpacked before the scene is reset, so a file that is no scene, or one too
  // large for the memory there is, changes nothing.
  CChunkContainer record;
  try {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!ReadRegularFile(path, kMaxSceneFileBytes, bytes, &error)) {
      MessageF("Could not read the scene %s: %s", path, error.c_str());
      return 0;
    }
    std::uint64_t too_large = 0;
    if (!record.DeserializeCompressed(bytes.data(), bytes.size(), kMaxSceneImageBytes,
                                      &too_large)) {
      // A nonzero value is the unpacked size the record claims, which tells an oversized claim
      // from data that is no scene record at all.
      if (too_large)
        MessageF("Could not read the scene %s: it claims %llu bytes of contents, more than a "
                 "file of %zu bytes holds",
                 path, static_cast<unsigned long long>(too_large), bytes.size());
      else
        MessageF("Could not read the scene %s: it is not a scene file", path);
      return 0;
    }
  } catch (const std::bad_alloc&) {
    MessageF("Could not read the scene %s: there is not enough memory", path);
    return 0;
  }
  // Device resources are released while the old objects still exist, before NewScene discards
  // them. RestoreDeviceResources below is the counterpart.
  scene.LoseDeviceResources();
  TheCurrentScene() = &scene;
  scene.NewScene();
  TakeFileName(scene, path);
  NoteUserFile(path);
  // A flag is used instead of a return in the handler, so that the device resources and the editor
  // are brought up to date after a failed load too.
  bool complete = true;
  try {
    ReadSceneChunks(scene, record);
  } catch (const std::bad_alloc&) {
    complete = false;
    // Half a scene is not kept under the file's name, where a save would replace the file.
    scene.NewScene();
    MessageF("Could not read the scene %s: there is not enough memory", path);
  }
  // The unpacked image may take up to 512 MiB, so it is freed before device resources are made
  // again.
  record.Clear();
  scene.RestoreDeviceResources();
  if (!TheSceneHooks().player_mode()) {
    TheSceneHooks().editor.material_editor_list(scene);
    TheSceneHooks().editor.refill_tree();
  }
  return complete ? 1 : 0;
}

}  // namespace scene_file
