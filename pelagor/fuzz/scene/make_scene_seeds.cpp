// Writes the seed corpus of the scene fuzz target: models in text, binary and compressed
// form, a texture list, and keyed tracks with camera-switch keys.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/storage/chunk_container.h"
#include "engine/storage/key_list.h"
#include "engine/storage/value_tracks.h"
#include "assets/x_models.h"

namespace {

// Writes fourteen seeds, each behind the selector its reader answers to: 0 for twelve model files
// (four models in three encodings), 1 for a texture list and 2 for a container of tracks. The list
// and the tracks are put together chunk by chunk, so their chunk numbers and record layout must
// stay in step with what the scene target and the library read.
void Write(const std::filesystem::path& file, std::uint8_t selector, const void* data,
           std::size_t size) {
  std::ofstream out(file, std::ios::binary);
  out.put(static_cast<char>(selector));
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  using namespace pelagor;
  const std::filesystem::path folder(argv[1]);
  std::filesystem::create_directories(folder);

  const std::pair<const char*, xfile::XModelDesc> models[] = {{"cube", assets::cubeModel()},
                                                              {"frames", assets::frameTreeModel()},
                                                              {"grid", assets::gridModel(3)},
                                                              {"quads", assets::quadModel()}};
  const std::pair<const char*, xfile::XWriteOptions> encodings[] = {
      {"txt", {xfile::XEncoding::Text, false, 32}},
      {"bin", {xfile::XEncoding::Binary, false, 32}},
      {"bzip", {xfile::XEncoding::Binary, true, 32}}};
  for (const auto& [name, model] : models)
    for (const auto& [encoding, options] : encodings) {
      const auto bytes = xfile::writeXModel(model, options);
      Write(folder / (std::string("model_") + name + "." + encoding), 0, bytes.data(),
            bytes.size());
    }

  CChunkContainer list;
  const std::int32_t mark = 3;
  list.SetChunk(0, &mark, 4);
  for (int id : {1, 2}) {
    unsigned char record[520] = {};
    // The limit of 255 includes the terminator, so the name stays within bytes 0 to 254 and the
    // path can start at 255.
    std::snprintf(reinterpret_cast<char*>(record), 255, "texture%d.png", id);
    std::snprintf(reinterpret_cast<char*>(record + 255), 255, "/tmp/texture%d.png", id);
    record[516] = static_cast<unsigned char>(id - 1);  // the second one keyed
    // Ids 1 and 2 land in chunks 101 and 102.
    list.SetChunk(100 + id, record, sizeof record);
  }
  int size = 0;
  const std::uint8_t* image = list.Serialize(&size);
  Write(folder / "texture_list", 1, image, static_cast<std::size_t>(size));

  CColorTrack background, ambient, fog;
  background.InsertValue(0, {0.1f, 0.2f, 0.3f, 1.0f});
  background.InsertValue(12, {1.0f, 0.5f, 0.0f, 0.2f});
  ambient.InsertValue(6, {0.5f, 0.5f, 0.5f, 0.0f});
  CFloatTrack start, end;
  start.InsertValue(0, 200.0f);
  // With the end keyed at 100, a start running from 200 to -4 gives the target both a start beyond
  // the end and a negative one; it traps if either survives RenderEnvironment.
  start.InsertValue(18, -4.0f);
  end.InsertValue(0, 100.0f);
  CKeyList keys(1);
  // Key 9 names camera 7, while the target still demands a current camera after each frame.
  const std::int8_t camera = 0, missing = 7;
  keys.SetKey(3, &camera);
  keys.SetKey(9, &missing);
  CChunkContainer tracks;
  // The position here is the chunk number, so the order must match the track array in the target's
  // StepTracks.
  CKeyTrack* parts[] = {&background, &ambient, &fog, &start, &end};
  for (int i = 0; i < 5; ++i) {
    int length = 0;
    // A track whose Save returns null gets no chunk, and the target skips absent chunks. The fog
    // colour track has no keys inserted.
    if (const std::uint8_t* part = parts[i]->Save(&length)) tracks.SetChunk(i, part, length);
  }
  int length = 0;
  if (const std::uint8_t* part = keys.Serialize(&length)) tracks.SetChunk(5, part, length);
  image = tracks.Serialize(&size);
  Write(folder / "tracks", 2, image, static_cast<std::size_t>(size));
  return 0;
}
