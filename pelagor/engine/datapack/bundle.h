// Bundles: the file sets that the data pack and the player data files carry.
//
// A bundle is a chunk container. Chunk 0 holds the plain image of a path list, a container
// whose chunks 0, 1, 2 ... are the NUL-terminated full paths of the files it carries, in
// order; the k-th listed path (k = 1, 2, ...) owns chunk k, which holds the file's bytes.
// A bundle that carries a project has chunk 10001, the project image.
//
// The builder lists only the files it could read, so path k and chunk k always agree in
// bundles made here. Bundles made by older builds may list a file without its chunk: the
// reader counts every listed path, as those bundles were written to be read, and such a file
// has no bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/chunk_container.h"

inline constexpr int kBundlePathListChunk = 0;
inline constexpr int kBundleProjectChunk = 10001;
// Path ids a reader looks at: 0 ... 9999.
inline constexpr int kBundleMaxPaths = 10000;
// The largest file a bundle carries.
inline constexpr std::size_t kBundleMaxFileBytes = 512u * 1024u * 1024u;

// What a build could not take in: listed files that were missing, empty or unreadable.
struct BundleBuildReport {
  std::vector<std::string> missing;
};

// Builds a bundle of the listed files (read from disk, Windows-style names allowed). Files
// that cannot be read, or are empty, are left out of the path list as well as the chunks.
CChunkContainer BuildBundle(const std::vector<std::string>& paths,
                            BundleBuildReport* report = nullptr);

// A bundle read back. The container it reads owns the bytes.
class CBundle {
 public:
  // Reads a plain or compressed bundle image; false (and an empty bundle) when it is no
  // container or has no path list.
  bool Read(const void* image, std::size_t length, bool compressed);
  // Takes over a container (chunk 0 is its path list).
  bool Take(CChunkContainer container);
  void Clear();
  bool Empty() const { return paths_.empty(); }

  // The listed paths in order; path i owns chunk i + 1.
  const std::vector<std::string>& Paths() const { return paths_; }
  // The bytes of the file at list index i and their size, or null when the bundle has none.
  const std::uint8_t* FileData(std::size_t index, int* size) const;
  // The first listed file whose file name equals name's file name, ignoring ASCII case.
  const std::uint8_t* FindFile(std::string_view name, int* size) const;
  // Chunk 10001, or null.
  const std::uint8_t* ProjectImage(int* size) const;

 private:
  void ReadPaths();

  CChunkContainer container_;
  std::vector<std::string> paths_;
};

// The name under which a listed file is extracted: its file name, or "" when that name is
// empty, "." or "..", so that nothing lands outside the target folder.
std::string SafeExtractName(std::string_view listed_path);

struct ExtractReport {
  int written = 0;
  std::vector<std::string> skipped;  // unsafe names
  std::vector<std::string> failed;   // files that could not be written
  std::vector<std::string> no_data;  // listed without bytes
};

// Writes every listed file of the bundle into folder (created when missing) under its file
// name, replacing what is there; names that would leave the folder are skipped.
ExtractReport ExtractBundle(const CBundle& bundle, const std::string& folder);

// The extensions of media files, which the player reads from the pack itself: ".x", ".jpg",
// ".bmp", ".png", ".tga", ".ppm", ".dds" (any case).
bool IsMediaFile(std::string_view path);
