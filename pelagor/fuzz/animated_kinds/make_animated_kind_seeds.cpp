// Writes seeds for pelagor_fuzz_animated_kinds into a folder: default records of both
// objects and the generated skinned model in text and binary form.
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/kinds/scene_ref_object.h"
#include "engine/kinds/skinned_mesh_object.h"
#include "assets/x_models.h"

namespace {

// Writes four seed files, each a selector byte followed by a payload. The fuzz target takes the
// first byte modulo 3, so 0 leads to the skinned object, 1 to the scene object and 2 to the model
// loader; the selectors passed in main must keep matching those cases.
void Write(const std::filesystem::path& path, std::uint8_t selector, const std::uint8_t* p,
           std::size_t n) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.put(static_cast<char>(selector));
  out.write(reinterpret_cast<const char*>(p), static_cast<std::streamsize>(n));
}

// The array returned by Save belongs to the caller and is released here after writing.
template <class Kind>
void WriteKind(const std::filesystem::path& path, std::uint8_t selector, Kind& kind) {
  int size = 0;
  std::unique_ptr<std::uint8_t[]> image(kind.Save(&size, nullptr));
  Write(path, selector, image.get(), static_cast<std::size_t>(size));
}

}  // namespace

int main(int argc, char** argv) {
  // Without an argument the seeds go to "corpus" under the current directory.
  const std::filesystem::path dir = argc > 1 ? argv[1] : "corpus";
  std::filesystem::create_directories(dir);
  CSkinnedMeshObject skinned;
  skinned.SetPath("fish.x");
  skinned.m_animaTrack.InsertValue(6, 1.0f);
  WriteKind(dir / "skinned_object", 0, skinned);
  CSceneRefObject ref;
  ref.SetSceneName("Reef");
  ref.m_dataTrack.InsertValue(2, 0.5f);
  WriteKind(dir / "scene_object", 1, ref);
  using pelagor::xfile::XEncoding;
  // The same model is written in both encodings, so the two seeds differ only in form.
  for (auto [name, encoding] :
       {std::pair{"model_text", XEncoding::Text}, std::pair{"model_binary", XEncoding::Binary}}) {
    const auto bytes =
        pelagor::xfile::writeXModel(pelagor::assets::skinnedCylinderModel(), {encoding, false, 32});
    Write(dir / name, 2, bytes.data(), bytes.size());
  }
  return 0;
}
