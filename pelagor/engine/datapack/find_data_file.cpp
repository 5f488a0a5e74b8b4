/*
 * Turns a file name into an ordered list of possible paths and returns the first that is a regular
 * file. DataFileCandidates builds the list from the folders known at the time of the call, so the
 * result can change with the current project, scene or search settings. AddWithVariants multiplies
 * each folder's path by the picture extensions, and empty folders drop out on the way.
 */
#include "engine/datapack/find_data_file.h"

#include <filesystem>

#include "platform/file_io.h"
#include "platform/path_builders.h"
#include "engine/project/project.h"
#include "engine/scene/scene.h"

namespace {

constexpr const char* kPictureExtensions[] = {".jpg", ".dds", ".png", ".bmp", ".tga"};

// The range 'A' to 'z' in ASCII also takes in '[', '\', ']', '^', '_' and '`', so a name starting
// with a backslash passes, while one starting with a digit or a dot does not.
bool NameCanBeFound(std::string_view name) {
  if (name.size() <= 3) return false;
  const char first = name.front();
  return (first >= 'A' && first <= 'z') || first == '/';
}

bool IsAbsolute(std::string_view folder) {
  return !folder.empty() && (folder.front() == '/' || folder.front() == '\\' ||
                             (folder.size() >= 2 && folder[1] == ':'));
}

// Adds 6 candidates per path, or 8 with a media folder set. The media pair is repeated for each
// folder, so it is tried before the next folder's own paths.
void AddWithVariants(std::vector<std::string>& out, const std::string& path,
                     const std::string& file_name, const std::string& media_folder) {
  if (path.empty()) return;
  out.push_back(path);
  for (const char* extension : kPictureExtensions) out.push_back(ChangeExtension(path, extension));
  if (!media_folder.empty()) {
    const std::string media = WithTrailingSeparator(media_folder) + file_name;
    out.push_back(ChangeExtension(media, ".tga"));
    out.push_back(ChangeExtension(media, ".jpg"));
  }
}

// An empty result means there is no folder to try; AddWithVariants then adds nothing.
std::string InFolderOf(const std::string& file, const std::string& name) {
  if (file.empty()) return {};
  const std::string folder = FolderOf(file);
  return folder.empty() ? std::string() : WithTrailingSeparator(folder) + name;
}

}  // namespace

DataFileSearch::DataFileSearch()
    : search_folders([] {
        return std::vector<std::string>{"Textures\\", "Objects\\"};
      }) {}

DataFileSearch& TheDataFileSearch() {
  static DataFileSearch search;
  return search;
}

std::vector<std::string> DataFileCandidates(std::string_view name) {
  std::vector<std::string> out;
  if (!NameCanBeFound(name)) return out;
  out.emplace_back(name);
  const std::string file = FileNameOf(name);
  const std::string& media = TheDataFileSearch().media_folder;
  const auto folder_candidate = [&](const std::string& folder) {
    if (!folder.empty()) AddWithVariants(out, WithTrailingSeparator(folder) + file, file, media);
  };
  folder_candidate(TempFolder());
  folder_candidate(SceneFolder());
  AddWithVariants(out, InFolderOf(TheProject().m_projectPath, file), file, media);
  const CScene* scene = TheCurrentScene();
  AddWithVariants(out, scene ? InFolderOf(scene->m_filePath, file) : std::string(), file, media);
  folder_candidate(ProgramFolder());
  if (TheDataFileSearch().search_folders) {
    for (const std::string& folder : TheDataFileSearch().search_folders()) {
      if (folder.empty()) continue;
      // A folder such as "c:\art" has ':' at index 1 and is used as it is; "Textures\" is put
      // under the program folder.
      folder_candidate(IsAbsolute(folder) ? folder : ProgramFolder() + folder);
    }
  }
  return out;
}

bool FindDataFile(std::string* out, std::string_view name) {
  for (const std::string& candidate : DataFileCandidates(name)) {
    // A directory of the same name does not count as a hit. If nothing matches, out keeps its old
    // value.
    if (IsRegularFile(candidate)) {
      if (out) *out = candidate;
      return true;
    }
  }
  return false;
}
