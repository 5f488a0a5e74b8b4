// The scene file ("*.X2"): the compressed record of one chunk container holding the scene
// header, its tracks, texture and material lists, objects, cameras and lights.
//
//   0        header, 140 bytes: background 0, ambient 4, fog colour 8 (packed ARGB); fog on 12;
//            fog start 16, fog end 20, time 24, last real time 28, length 32, key rate 36,
//            time scale 40 (floats); play mode 44, direction 48, current camera 52; 80 zero
//            bytes at 56; motion blur 136
//   1        render to texture: on, interval, size (int32 each)
//   10 - 14  fog start, fog end, background, ambient and fog colour tracks
//   15       camera-switch keys
//   20       referenced files: a container of NUL-terminated full paths
//   100      the material table of older files (read only)
//   101, 102 texture list, material list
//   1000 + i object of slot i; 1900 + i camera of slot i; 2000 + i light of slot i
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CMaterialList;
class CObj;
class CScene;
struct ReferencedFiles;

namespace scene_file {

inline constexpr int kHeaderChunk = 0;
inline constexpr int kHeaderSize = 140;
inline constexpr int kRenderTargetChunk = 1;
inline constexpr int kRenderTargetSize = 12;
inline constexpr int kFogStartTrackChunk = 10;
inline constexpr int kFogEndTrackChunk = 11;
inline constexpr int kBackgroundTrackChunk = 12;
inline constexpr int kAmbientTrackChunk = 13;
inline constexpr int kFogColorTrackChunk = 14;
inline constexpr int kCameraKeysChunk = 15;
inline constexpr int kReferencedFilesChunk = 20;
inline constexpr int kLegacyMaterialsChunk = 100;
inline constexpr int kTextureListChunk = 101;
inline constexpr int kMaterialListChunk = 102;
inline constexpr int kFirstObjectChunk = 1000;
inline constexpr int kFirstCameraChunk = 1900;
inline constexpr int kFirstLightChunk = 2000;
// The largest scene file read, and the largest plain image its record may unpack to.
inline constexpr std::size_t kMaxSceneFileBytes = 512u * 1024u * 1024u;
inline constexpr std::size_t kMaxSceneImageBytes = 512u * 1024u * 1024u;

// Builds the compressed scene record (the scene is made current first; with a device the
// scene is stepped and drawn once so that the texture list holds only used textures). The
// files its kinds reference go to files when given. False when the record cannot be built.
bool BuildSceneRecord(CScene& scene, std::vector<std::uint8_t>& record,
                      std::vector<std::string>* files = nullptr);

// Reads a compressed scene record into the scene as it is (callers reset it first). False,
// with the scene unchanged, when the record is not a readable container.
bool ReadSceneRecord(CScene& scene, const void* record, std::size_t length);

// The material table of older scene files (a plain container): chunk 0 a 44-byte head and
// 499 material records of 40 bytes (the name in the first 19 bytes) for slots 1 ... 499;
// chunk s + 1000 j layer j (0 ... 3) of slot s, a container of the 144-byte layer record
// (chunk 0) and the depth-test byte (chunk 1). Layer record: stage records 0 and 1 of
// 52 bytes at 0 and 52; enabled 104, texture factor 108, fog off 112, fill mode 120, cull
// mode 124, depth write 128, alpha blending 132, source blend 136, destination blend 140.
inline constexpr int kLegacyHeadSize = 44;
inline constexpr int kLegacyMaterialRecordSize = 40;
inline constexpr int kLegacyMaterialNameLength = 19;
inline constexpr int kLegacyLayerChunkStep = 1000;
inline constexpr int kLegacyLayersPerMaterial = 4;
inline constexpr int kLegacyLayerRecordSize = 144;
inline constexpr int kLegacyStageRecordSize = 52;
// Replaces the list's materials by those of the table; false, with the list unchanged, when
// the table is not a readable container.
bool ReadLegacyMaterialTable(CMaterialList& list, const void* image, std::size_t length);

// Scene files. SaveToFile: 1 when written, 0 (with a message, the old file kept) when not.
// LoadFromFile: 1, -1 for a missing path (scene untouched), 0 for a file that cannot be read.
int SaveToFile(CScene& scene, const char* path);
int LoadFromFile(CScene& scene, const char* path);

// An object's stored image (a plain chunk container, object_image.cpp) and its reading: the
// scene file and "Clone" use both. Each kind adds the files it references to files (when
// given).
std::vector<std::uint8_t> SaveToChunks(CObj& obj, ReferencedFiles* files);
void LoadFromChunks(CObj& obj, const void* image, std::size_t length);

// "Clone": a copy of the object of a slot (through its stored image) in the first free slot;
// the new slot, or -1 (with a message when the scene is full).
int CloneObject(CScene& scene, int slot);

// The old scene format ("*.QZS"): a plain container whose chunk 0 holds object records; a
// record is a container whose chunk 0 holds position 640, direction 652, up 664 (3 floats
// each, position in tenths), scale exponent 676 (float) and the .X path from 680.
inline constexpr int kOldPositionOffset = 640;
inline constexpr int kOldDirectionOffset = 652;
inline constexpr int kOldUpOffset = 664;
inline constexpr int kOldScaleOffset = 676;
inline constexpr int kOldPathOffset = 680;
// 1 imported, 0 not.
int ImportOldScene(CScene& scene, const char* path);
// Imports the objects of an old scene's bytes into the scene as it is; 0 for a refused file.
int ImportOldSceneImage(CScene& scene, const void* bytes, std::size_t length);
// The scale factor of an old scale exponent: 0.98 per started step below 0, 1.02 above.
float OldSceneScaleFactor(float exponent);

}  // namespace scene_file
