// CFileCollector: the files a screen-saver build carries, by file name and full path, added
// in step. A file name is taken once (the first path wins); a collector may exclude the
// files of another. Names the disk lookup could not resolve are kept for the build report.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CFileCollector {
 public:
  explicit CFileCollector(const CFileCollector* exclude = nullptr) : exclude_(exclude) {}

  // Adds the path unless its file name is already among this collector's names or those of
  // the excluding collector, or the skip test refuses it.
  void Add(const std::string& path);
  // Resolves name with FindDataFile and adds it; an unresolved name is remembered.
  void AddResolved(std::string_view name);
  bool HasName(std::string_view file_name) const;

  const std::vector<std::string>& Names() const { return names_; }
  const std::vector<std::string>& Paths() const { return paths_; }
  const std::vector<std::string>& Unresolved() const { return unresolved_; }
  void NoteUnresolved(std::string_view name);

  // A test a file name must pass to be added (the aquarium's skins of species above the
  // current tank set fail it); empty: every name passes.
  std::function<bool(std::string_view file_name)> skip;

 private:
  const CFileCollector* exclude_;
  std::vector<std::string> names_;
  std::vector<std::string> paths_;
  std::vector<std::string> unresolved_;
};

// Adds every file a scene file references: each object's .X model, each file its kinds
// reference, each texture of its texture list. A missing or unreadable scene file shows
// "ERR 43007" and adds nothing; false then.
bool CollectSceneFiles(const std::string& scene_path, CFileCollector& collector);

// Adds the file of every entry of a texture-list image.
void CollectTextureFiles(const void* image, std::size_t length, CFileCollector& collector);
