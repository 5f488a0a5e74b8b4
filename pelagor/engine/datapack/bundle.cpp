/*
 * Packs files into a chunk container and reads, searches and extracts such containers. BuildBundle
 * stores the accepted files' bytes under ids starting at 1 and their paths in a nested container
 * under ids starting at 0; CBundle turns that list back into a vector, where the path at index i
 * belongs to chunk i + 1. ExtractBundle walks the same indices and sorts each path into written,
 * skipped, without data or failed.
 */
#include "engine/datapack/bundle.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/file_io.h"
#include "platform/native_path.h"
#include "platform/path_builders.h"

namespace {

// The size test comes first because std::equal takes no end for b. The casts matter because
// tolower is undefined for negative char values.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string TextOfChunk(const std::uint8_t* data, int size) {
  const auto* text = reinterpret_cast<const char*>(data);
  // Stops at the first null or at the chunk's end, so text without a terminator is not read past
  // its size.
  return std::string(text, strnlen(text, static_cast<std::size_t>(size)));
}

}  // namespace

CChunkContainer BuildBundle(const std::vector<std::string>& paths, BundleBuildReport* report) {
  CChunkContainer list;
  CChunkContainer bundle;
  int next = 0;
  for (const std::string& path : paths) {
    auto bytes = ReadWholeFile(path, kBundleMaxFileBytes);
    // Unreadable and empty files, and those beyond the path limit, are reported and take no id.
    // For a, b, c with b unreadable, the list holds 0 = a and 1 = c, and the bytes are chunks 1
    // and 2.
    if (!bytes || bytes->empty() || next >= kBundleMaxPaths) {
      if (report) report->missing.push_back(path);
      continue;
    }
    // The extra byte stores the path's terminating null.
    list.SetChunk(next, path.c_str(), static_cast<int>(path.size() + 1));
    ++next;
    bundle.SetChunk(next, bytes->data(), static_cast<int>(bytes->size()));
  }
  int size = 0;
  const std::uint8_t* image = list.Serialize(&size);
  bundle.SetChunk(kBundlePathListChunk, image, image ? size : 0);
  return bundle;
}

// The old contents go first, so a failed read leaves no earlier paths behind. Success needs the
// path list chunk to be present; if that chunk does not itself deserialize, the result is still
// true with no paths.
bool CBundle::Read(const void* image, std::size_t length, bool compressed) {
  Clear();
  const bool ok = compressed ? container_.DeserializeCompressed(image, length)
                             : container_.Deserialize(image, length);
  if (!ok) return false;
  ReadPaths();
  return container_.GetChunk(kBundlePathListChunk) != nullptr;
}

bool CBundle::Take(CChunkContainer container) {
  Clear();
  container_ = std::move(container);
  ReadPaths();
  return container_.GetChunk(kBundlePathListChunk) != nullptr;
}

void CBundle::Clear() {
  container_.Clear();
  paths_.clear();
}

void CBundle::ReadPaths() {
  paths_.clear();
  int size = 0;
  const std::uint8_t* image = container_.GetChunk(kBundlePathListChunk, &size);
  if (!image) return;
  CChunkContainer list;
  if (!list.Deserialize(image, static_cast<std::size_t>(size))) return;
  // Every listed path counts, in id order, whether or not its bytes are there.
  for (int id = 0; id < kBundleMaxPaths; ++id) {
    int length = 0;
    const std::uint8_t* text = list.GetChunk(id, &length);
    if (!text) continue;
    paths_.push_back(TextOfChunk(text, length));
  }
}

const std::uint8_t* CBundle::FileData(std::size_t index, int* size) const {
  if (index >= paths_.size()) return nullptr;
  int length = 0;
  const std::uint8_t* data = container_.GetChunk(static_cast<int>(index) + 1, &length);
  if (!data) return nullptr;
  if (size) *size = length;
  return data;
}

// Only file names are compared, so folders are disregarded and the first of two equal names wins.
// If that entry has no bytes the result is null; the search does not go on to the second.
const std::uint8_t* CBundle::FindFile(std::string_view name, int* size) const {
  const std::string wanted = FileNameOf(name);
  if (wanted.empty()) return nullptr;
  for (std::size_t i = 0; i < paths_.size(); ++i)
    if (SameIgnoringCase(FileNameOf(paths_[i]), wanted)) return FileData(i, size);
  return nullptr;
}

const std::uint8_t* CBundle::ProjectImage(int* size) const {
  return container_.GetChunk(kBundleProjectChunk, size);
}

// An empty result tells ExtractBundle to skip the entry: the name is appended to the target
// folder, so it must be a single path component and neither "." nor "..".
std::string SafeExtractName(std::string_view listed_path) {
  std::string name = FileNameOf(listed_path);
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
    return {};
  return name;
}

ExtractReport ExtractBundle(const CBundle& bundle, const std::string& folder) {
  ExtractReport report;
  const std::string target = WithTrailingSeparator(NativePath(folder));
  std::error_code ec;
  // The error code overload does not throw; if the folder cannot be made, the writes below fail
  // and are reported per file.
  std::filesystem::create_directories(target, ec);
  for (std::size_t i = 0; i < bundle.Paths().size(); ++i) {
    const std::string& listed = bundle.Paths()[i];
    const std::string name = SafeExtractName(listed);
    if (name.empty()) {
      report.skipped.push_back(listed);
      continue;
    }
    int size = 0;
    const std::uint8_t* data = bundle.FileData(i, &size);
    if (!data) {
      report.no_data.push_back(listed);
      continue;
    }
    // A short write differs from the expected size and counts as failed too.
    if (WriteNewFile(target + name, data, static_cast<std::size_t>(size)) != size)
      report.failed.push_back(listed);
    else
      ++report.written;
  }
  return report;
}

bool IsMediaFile(std::string_view path) {
  const std::string name = FileNameOf(path);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  // Keeps the dot, as the list does, so "photo.PNG" is compared as ".PNG" and matches. The view
  // points into name, which has to stay a local variable for that.
  const std::string_view extension = std::string_view(name).substr(dot);
  for (const char* media : {".x", ".jpg", ".bmp", ".png", ".tga", ".ppm", ".dds"})
    if (SameIgnoringCase(extension, media)) return true;
  return false;
}
