// The import of old scene files ("*.QZS").
#include <cmath>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "engine/storage/chunk_container.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "engine/objects/record_bytes.h"
#include "engine/scene/scene.h"
#include "engine/scenefile/scene_file.h"

namespace scene_file {
namespace {

using pelagor::storage::ReadFloat;

constexpr float kOldUnit = 0.1f;  // old scenes are in tenths of the current unit

// Loads the model named by one old record into a scene slot, then places it; a negative slot from
// LoadXObject drops the record and the import goes on.
void ImportRecord(CScene& scene, const std::uint8_t* p, std::size_t size) {
  // The last fixed field, the scale exponent, ends at 676 + 4 = 680, where the path starts, so
  // this one check covers all the float reads below.
  if (size <= static_cast<std::size_t>(kOldPathOffset)) return;
  // The path runs to its terminator or to the end of the record, whichever comes first.
  char path[CObj::kPathSize] = {};
  const std::size_t available = size - kOldPathOffset;
  std::size_t len = 0;
  while (len < available && len < sizeof path - 1 && p[kOldPathOffset + len] != 0) ++len;
  // At most kPathSize - 1 bytes are copied into the zeroed buffer, so the path stays terminated.
  std::memcpy(path, p + kOldPathOffset, len);
  const int slot = scene.LoadXObject(path, -1);
  if (slot < 0) return;
  CAnimTransform& t = scene.m_objects[static_cast<std::size_t>(slot)]->m_transform;
  t.SetScale(kOldUnit, kOldUnit, kOldUnit);
  // Direction and up are not multiplied by kOldUnit, since they give an orientation and not a
  // distance.
  t.SetOrientation(ReadFloat(p + kOldDirectionOffset), ReadFloat(p + kOldDirectionOffset + 4),
                   ReadFloat(p + kOldDirectionOffset + 8), ReadFloat(p + kOldUpOffset),
                   ReadFloat(p + kOldUpOffset + 4), ReadFloat(p + kOldUpOffset + 8));
  t.SetPosition(ReadFloat(p + kOldPositionOffset) * kOldUnit,
                ReadFloat(p + kOldPositionOffset + 4) * kOldUnit,
                ReadFloat(p + kOldPositionOffset + 8) * kOldUnit);
  // An exponent of 2 gives 1.02 * 1.02 = 1.0404, and so a scale of 0.10404.
  const float scale = OldSceneScaleFactor(ReadFloat(p + kOldScaleOffset)) * kOldUnit;
  t.m_scale = D3DXVECTOR3(scale, scale, scale);
}

}  // namespace

// Multiplies step by step, with a fraction counted as a whole step: -2.5 gives three steps, 0.98 *
// 0.98 * 0.98 = 0.941192.
float OldSceneScaleFactor(float exponent) {
  if (!std::isfinite(exponent)) return 1.0f;
  // Very large exponents end in 0 or infinity long before the loop count matters.
  const float steps = std::min(std::ceil(std::fabs(exponent)), 100000.0f);
  const float step = exponent < 0.0f ? 0.98f : 1.02f;
  float factor = 1.0f;
  if (exponent != 0.0f)
    for (int i = 0; i < static_cast<int>(steps); ++i) factor *= step;
  return factor;
}

// The scene is reset before the path is checked, so a failed import leaves a new scene and not the
// former one.
int ImportOldScene(CScene& scene, const char* path) {
  scene.NewScene();
  if (!path || !*path) return 0;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    MessageF("Scene not found");
    return 0;
  }
  try {
    std::vector<std::uint8_t> bytes;
    if (!ReadRegularFile(path, kMaxSceneFileBytes, bytes)) {
      MessageF("Scene not found");
      return 0;
    }
    return ImportOldSceneImage(scene, bytes.data(), bytes.size());
  } catch (const std::bad_alloc&) {
    // Memory can also run out midway through the records, so the objects imported so far are
    // dropped.
    scene.NewScene();
    MessageF("Could not read the scene %s: there is not enough memory", path);
    return 0;
  }
}

int ImportOldSceneImage(CScene& scene, const void* bytes, std::size_t length) {
  const auto* b = static_cast<const std::uint8_t*>(bytes);
  // The length is tested first, so an empty or very short buffer is not read here.
  if (length >= 3 && b[0] == 68 && b[1] == 64 && b[2] == 95) {
    MessageF("ERR");
    return 0;
  }
  CChunkContainer file;
  file.Deserialize(bytes, length);
  int size = 0;
  const std::uint8_t* list = file.GetChunk(0, &size);
  // A container without object records counts as imported, with nothing added.
  if (!list || size <= 0) return 1;
  CChunkContainer records;
  if (!records.Deserialize(list, static_cast<std::size_t>(size))) return 1;
  const int count = records.CountChunks();
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* r = records.GetChunk(i, &size);
    if (!r) continue;
    CChunkContainer record;
    if (!record.Deserialize(r, static_cast<std::size_t>(size))) continue;
    int fieldsSize = 0;
    if (const std::uint8_t* fields = record.GetChunk(0, &fieldsSize))
      ImportRecord(scene, fields, static_cast<std::size_t>(fieldsSize));
  }
  return 1;
}

}  // namespace scene_file
