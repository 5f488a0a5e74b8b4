// The stored image of a scene object: one frame image per frame of its tree under the frame's
// number and chunk 1000, the .X path (255 bytes).
//
// Frame image (a chunk container):
//   1           frame record, 528 bytes: caption 512 (NUL-terminated); material on 512,
//               material index 516, render pass 520 (root only), kind code 524 (int32 each)
//   8           the shared default texture mapping
//   9           the kind's own image
//   10          the transform
//   11          the keyed material colours
//   100 + 10r+s texture mapping of subset row r, stage s
// Older images hold chunk 0, a 556-byte record (caption at 12, material on 540, index 544,
// pass 548, kind 552), and chunks 20 + 2r + s, the mappings of rows 0 ... 3, stages 0 and 1.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/storage/chunk_container.h"
#include "engine/objects/engine_context.h"
#include "engine/scene/frame.h"
#include "engine/materials/material_colors.h"
#include "engine/objects/record_bytes.h"
#include "engine/scene/scene_hooks.h"
#include "engine/scenefile/scene_file.h"
#include "engine/textures/texture_mapping.h"
#include "engine/textures/texture_mapping_table.h"
#include "engine/textures/texture_source.h"

namespace {

using pelagor::storage::ReadInt32;
using pelagor::storage::WriteInt32;

constexpr int kPathChunk = 1000;
constexpr int kPathBytes = 255;
constexpr int kOldRecordChunk = 0;
constexpr int kOldRecordSize = 556;
constexpr int kOldCaptionOffset = 12;
constexpr int kOldCaptionSize = 528;
constexpr int kRecordChunk = 1;
constexpr int kRecordSize = 528;
constexpr int kDefaultMappingChunk = 8;
constexpr int kKindChunk = 9;
constexpr int kTransformChunk = 10;
constexpr int kColorsChunk = 11;
constexpr int kFirstMappingChunk = 100;
constexpr int kFirstOldMappingChunk = 20;

// A frame's position in this list is its chunk number. Saving and loading both number frames this
// way, so a change in the walk order would put stored values on the wrong frames.
std::vector<CFrame*> FramesInOrder(CFrame& root) {
  std::vector<CFrame*> frames;
  root.ForEachFrame(
      [](CFrame* f, void* user) { static_cast<std::vector<CFrame*>*>(user)->push_back(f); },
      &frames);
  return frames;
}

// Copies a text field of at most `field` bytes from a chunk of `available` bytes, always
// ending it within the destination.
void CopyText(char* out, std::size_t outSize, const std::uint8_t* p, std::size_t field,
              std::size_t available) {
  // One byte is held back for the terminator, so outSize must be at least 1. A field without a NUL
  // is cut at the smallest of the three limits.
  const std::size_t n = std::min({field, available, outSize - 1});
  std::size_t len = 0;
  while (len < n && p[len] != 0) ++len;
  std::memcpy(out, p, len);
  out[len] = '\0';
}

// Writes one frame's chunks into out. Parts the frame does not have are left out, and the reader
// then keeps what the frame already holds.
void SaveFrame(CFrame& frame, bool root, int renderPass, ReferencedFiles* files,
               CChunkContainer& out) {
  std::uint8_t record[kRecordSize] = {};
  // The record starts zeroed and at most kCaptionSize - 1 bytes are copied, so the stored caption
  // is always terminated.
  std::memcpy(record, frame.m_caption, strnlen(frame.m_caption, CFrame::kCaptionSize - 1));
  if (frame.m_binding) {
    WriteInt32(record + 512, frame.m_binding->m_materialFlag);
    WriteInt32(record + 516, frame.m_binding->m_materialId);
  }
  WriteInt32(record + 520, root ? renderPass : 0);
  WriteInt32(record + 524, frame.m_sceneObject ? frame.m_sceneObject->GetType() : 0);
  out.SetChunk(kRecordChunk, record, kRecordSize);

  int size = 0;
  const std::uint8_t* image = frame.m_transform.Save(&size);
  WriteChunk(kTransformChunk, out, image, size);
  if (frame.m_binding && frame.m_binding->m_materialColors) {
    image = frame.m_binding->m_materialColors->Save(&size);
    WriteChunk(kColorsChunk, out, image, size);
  }
  // Peek returns null for an unset stage, which is not stored. Row 2, stage 1 goes to chunk 121;
  // more than 10 stages would run into the next row's numbers.
  if (frame.m_binding)
    for (int r = 0; r < CTextureMappingTable::kRows; ++r)
      for (int s = 0; s < CTextureMappingTable::kStages; ++s)
        if (CTextureMapping* m = frame.m_binding->Peek(r, s)) {
          image = m->Save(&size);
          WriteChunk(kFirstMappingChunk + 10 * r + s, out, image, size);
        }
  // This mapping is shared, yet each frame image carries a copy; on loading, the last one read
  // stands.
  image = SharedDefaultMapping().Save(&size);
  WriteChunk(kDefaultMappingChunk, out, image, size);
  if (frame.m_sceneObject) {
    size = 0;
    // A kind's Save hands over an array that is freed here, so it must come from new[]. It also
    // adds the files it references to the collector.
    std::unique_ptr<std::uint8_t[]> blob(frame.m_sceneObject->Save(&size, files));
    WriteChunk(kKindChunk, out, blob.get(), size);
  }
}

// A mapping that does not load is dropped and the stage keeps its present one; otherwise the
// binding takes ownership.
void TakeMapping(CFrame& frame, int row, int stage, const std::uint8_t* p, int size) {
  auto mapping = std::make_unique<CTextureMapping>();
  if (!mapping->Load(p, static_cast<std::size_t>(size))) return;
  mapping->m_owner = &frame;
  mapping->BuildMatrix();
  frame.Binding().SetStage(row, stage, std::move(mapping));
}

void LoadFrame(CFrame& frame, bool root, const std::uint8_t* image, std::size_t length) {
  CChunkContainer c;
  if (!c.Deserialize(image, length)) return;
  // Only the root is a CObj, so the cast depends on the caller passing the flag correctly.
  auto* obj = root ? static_cast<CObj*>(&frame) : nullptr;
  int kind = 0;
  int size = 0;
  // Serves both record layouts, which differ only in their offsets. A short record still gives its
  // caption, but the four integers are taken only when all 16 bytes are there: 540 + 16 is the old
  // size 556, and 512 + 16 is the present 528.
  auto takeRecord = [&](const std::uint8_t* p, std::size_t n, std::size_t captionAt,
                        std::size_t captionSize, std::size_t intsAt) {
    if (n > captionAt)
      CopyText(frame.m_caption, CFrame::kCaptionSize, p + captionAt, captionSize, n - captionAt);
    if (n < intsAt + 16) return;
    frame.Binding().m_materialFlag = ReadInt32(p + intsAt);
    frame.Binding().m_materialId = ReadInt32(p + intsAt + 4);
    if (obj) obj->m_renderPass = ReadInt32(p + intsAt + 8);
    kind = ReadInt32(p + intsAt + 12);
  };
  if (const std::uint8_t* p = c.GetChunk(kOldRecordChunk, &size))
    takeRecord(p, static_cast<std::size_t>(size), kOldCaptionOffset, kOldCaptionSize, 540);
  // Read after the old record, so the present layout wins if an image holds both. The mappings
  // below follow the same order.
  if (const std::uint8_t* p = c.GetChunk(kRecordChunk, &size))
    takeRecord(p, static_cast<std::size_t>(size), 0, CFrame::kCaptionSize, 512);
  // The old numbers run from 20 to 27: row 3, stage 1 is 20 + 6 + 1.
  for (int r = 0; r < 4; ++r)
    for (int s = 0; s < 2; ++s)
      if (const std::uint8_t* p = c.GetChunk(kFirstOldMappingChunk + 2 * r + s, &size))
        TakeMapping(frame, r, s, p, size);
  for (int r = 0; r < CTextureMappingTable::kRows; ++r)
    for (int s = 0; s < CTextureMappingTable::kStages; ++s)
      if (const std::uint8_t* p = c.GetChunk(kFirstMappingChunk + 10 * r + s, &size))
        TakeMapping(frame, r, s, p, size);
  if (const std::uint8_t* p = c.GetChunk(kDefaultMappingChunk, &size))
    SharedDefaultMapping().Load(p, static_cast<std::size_t>(size));
  if (const std::uint8_t* p = c.GetChunk(kTransformChunk, &size))
    frame.m_transform.Load(p, static_cast<std::size_t>(size));
  if (const std::uint8_t* p = c.GetChunk(kColorsChunk, &size)) {
    auto colors = std::make_shared<CMaterialColors>();
    if (colors->Load(p, static_cast<std::size_t>(size))) {
      // The frame owns the colours and the binding only points at them, so the two must be set
      // together.
      frame.m_ownedMaterialColors = colors;
      frame.Binding().m_materialColors = colors.get();
    }
  }
  // Kind 0, or a kind the hook cannot create, leaves the frame's present object in place.
  if (kind != 0) {
    if (std::unique_ptr<CSceneObject> object = TheSceneHooks().create_kind(kind)) {
      if (frame.m_ownedSceneObject) frame.m_ownedSceneObject->Destroy();
      // m_sceneObject is switched before the move deletes the old object, so it does not point at
      // a deleted one. SetNode comes before Load, so the kind already has its frame when it reads
      // its image.
      frame.m_sceneObject = object.get();
      frame.m_ownedSceneObject = std::move(object);
      frame.m_sceneObject->SetNode(&frame);
      if (const std::uint8_t* p = c.GetChunk(kKindChunk, &size))
        frame.m_sceneObject->Load(p, static_cast<std::size_t>(size));
    }
  }
}

}  // namespace

namespace scene_file {

// Packs each frame into a container of its own and stores that under the frame's number in the
// outer one. A failed serialisation gives an empty vector.
std::vector<std::uint8_t> SaveToChunks(CObj& obj, ReferencedFiles* files) {
  CChunkContainer c;
  const std::vector<CFrame*> frames = FramesInOrder(obj);
  for (std::size_t n = 0; n < frames.size(); ++n) {
    // Frame number 1000 would take the path's chunk: that frame is not stored (it reads
    // back with its loaded values).
    if (n == static_cast<std::size_t>(kPathChunk)) continue;
    CChunkContainer frameImage;
    SaveFrame(*frames[n], n == 0, obj.m_renderPass, files, frameImage);
    int size = 0;
    const std::uint8_t* image = frameImage.Serialize(&size);
    WriteChunk(static_cast<int>(n), c, image, size);
  }
  // The buffer is zeroed and the path cut to 254 characters, so the stored field ends in a NUL.
  char path[kPathBytes] = {};
  std::memcpy(path, obj.m_sourcePath, strnlen(obj.m_sourcePath, kPathBytes - 1));
  c.SetChunk(kPathChunk, path, kPathBytes);
  int size = 0;
  const std::uint8_t* image = c.Serialize(&size);
  if (!image) return {};
  // Copies the bytes out before the local container goes away.
  return std::vector<std::uint8_t>(image, image + size);
}

// The tree itself comes from the .X file; the stored images only fill in frames that already
// exist. So the file is loaded first, then the frames are numbered, and the images are applied
// last.
void LoadFromChunks(CObj& obj, const void* image, std::size_t length) {
  CChunkContainer c;
  if (!c.Deserialize(image, length)) return;
  int size = 0;
  char path[CObj::kPathSize] = {};
  if (const std::uint8_t* p = c.GetChunk(kPathChunk, &size))
    CopyText(path, sizeof path, p, kPathBytes, static_cast<std::size_t>(size));

  std::error_code ec;
  // The file on disk (through the lookup), else the player's pack.
  const std::string resolved = path[0] ? FindOnDisk(path) : std::string();
  const std::filesystem::path file(resolved);
  bool loaded = false;
  bool attempted = true;
  if (!resolved.empty() && std::filesystem::is_regular_file(file, ec)) {
    // The file is loaded with its own folder as the current directory, so relative names inside it
    // can be found. The absolute path is worked out first, because a relative one would mean
    // something else after the change. The directory belongs to the whole process and is put back
    // afterwards.
    const std::filesystem::path before = std::filesystem::current_path(ec);
    const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    if (file.has_parent_path()) std::filesystem::current_path(absolute.parent_path(), ec);
    loaded = SUCCEEDED(obj.LoadXFile(TheEngineContext().device, absolute.string().c_str()));
    if (!before.empty()) std::filesystem::current_path(before, ec);
  } else if (path[0] && FindInPack(FileNameOf(path), nullptr, nullptr)) {
    loaded = SUCCEEDED(obj.LoadXFile(TheEngineContext().device, path));
  } else {
    // No file was found, so nothing was attempted and the present tree is not cut down below.
    attempted = false;
  }
  if (attempted && !loaded) {
    // A failed load may leave part of a tree: the object keeps its root frame alone.
    obj.m_child.reset();
    obj.m_mesh.reset();
  }
  // After a failure only the NUL is copied, which empties the path.
  std::memcpy(obj.m_sourcePath, loaded ? path : "", loaded ? sizeof obj.m_sourcePath : 1);

  // Taken after the load, which may have replaced the frames.
  const std::vector<CFrame*> frames = FramesInOrder(obj);
  int mesh = 1;
  for (std::size_t n = 0; n < frames.size(); ++n) {
    CFrame& f = *frames[n];
    f.m_treeIndex = static_cast<int>(n);
    if (f.m_mesh) {
      f.m_mesh->m_ordinal = mesh++;
      f.m_mesh->ComputeBounds();
    }
    f.ComputeTreeBounds();
  }
  // The root came first in the loop, before the meshes below it had their bounds, so its tree
  // bounds are computed once more.
  obj.ComputeTreeBounds();
  for (std::size_t n = 0; n < frames.size(); ++n) {
    if (n == static_cast<std::size_t>(kPathChunk)) continue;
    // Frames without a stored image keep their loaded values, and images beyond the last frame are
    // ignored.
    if (const std::uint8_t* p = c.GetChunk(static_cast<int>(n), &size))
      LoadFrame(*frames[n], n == 0, p, static_cast<std::size_t>(size));
  }
}

}  // namespace scene_file
