// Writes the seed images of the project fuzz target into the folder given: a project with
// every chunk, one with the older header chunk, and one that adds scenes.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/storage/chunk_container.h"
#include "engine/project/project.h"
#include "engine/project/project_file.h"

namespace {

// Makes three project images and writes each behind the byte the target reads as its add flag. The
// first image starts as a real project's output, is reopened as a chunk container to receive scene
// paths, and is written twice, once per flag value. The third is assembled chunk by chunk around
// the older header.
void Write(const std::string& folder, const char* name, std::uint8_t first,
           const std::vector<std::uint8_t>& image) {
  std::ofstream out(folder + "/" + name, std::ios::binary);
  out.put(static_cast<char>(first));
  out.write(reinterpret_cast<const char*>(image.data()),
            static_cast<std::streamsize>(image.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_project_seeds <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  CProject project;
  CProject::SetText(project.m_name, "Reef");
  CProject::SetText(project.m_musicFile, "waves.mp3");
  CProject::SetText(project.m_author, "A. Diver");
  CProject::SetText(project.m_authorUrl, "http://example.org/");
  CProject::SetText(project.m_setupMovie, "setup.swf");
  CProject::SetText(project.m_outputFile, "reef.scr");
  project.m_saverId = 110;
  project.m_variant = 2;
  // Fourteen keys, at 0, 3, 6 up to 39; the step is odd, so the slots alternate: key 0 gets slot
  // 0, key 3 slot 1, key 6 slot 0.
  for (int f = 0; f < 40; f += 3) {
    const std::uint8_t slot = static_cast<std::uint8_t>(f % 2);
    project.m_sequence->SetKey(f, &slot);
  }
  std::vector<std::uint8_t> image = project.WriteImage();
  CChunkContainer container;
  container.Deserialize(image.data(), image.size());
  std::uint8_t path[project_file::kPathSize] = {};
  // The target resolves this relative name to its prepared scene; the rest of the fixed-size field
  // stays zero.
  std::strcpy(reinterpret_cast<char*>(path), "reef.X2");
  container.SetChunk(project_file::kFirstSceneChunk, path, project_file::kPathSize);
  container.SetChunk(project_file::kFirstSceneChunk + 1, path, project_file::kPathSize);
  int size = 0;
  const std::uint8_t* bytes = container.Serialize(&size);
  image.assign(bytes, bytes + size);
  Write(folder, "full", 0, image);
  // The same bytes as "full"; only the odd first byte differs, which makes the target add the
  // scenes.
  Write(folder, "adding", 1, image);

  CChunkContainer old;
  // Fields not filled in below stay zero, which also ends the two strings copied in.
  std::vector<std::uint8_t> header(project_file::kOldHeaderSize, 0);
  std::strcpy(reinterpret_cast<char*>(header.data()), "Old Reef");
  const float rate = 10.0f;
  std::memcpy(header.data() + project_file::kKeyRateOffset, &rate, 4);
  std::strcpy(reinterpret_cast<char*>(header.data() + project_file::kMusicOffset), "old.mid");
  header[project_file::kOldSaverIdOffset] = 104;
  old.SetChunk(project_file::kOldHeaderChunk, header.data(), static_cast<int>(header.size()));
  // The only scene chunk here is the fifth position, so the four before it are absent.
  old.SetChunk(project_file::kFirstSceneChunk + 4, path, project_file::kPathSize);
  bytes = old.Serialize(&size);
  Write(folder, "old_header", 0, std::vector<std::uint8_t>(bytes, bytes + size));
  return 0;
}
