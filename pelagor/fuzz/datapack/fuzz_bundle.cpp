// The bundle reader on hostile input: plain and compressed bundles, and compressed bundles
// inside player data files (the first byte chooses). Every listed file is looked up and extracted
// into a private folder; nothing may be written anywhere else, and the folder must hold files only.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/datapack/bundle.h"
#include "engine/storage/data_file_key.h"
#include "engine/storage/package.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base && base[0] == '/' ? base : "/tmp") + "/fuzzbundle-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) std::abort();
    return std::string(buffer.data());
  }();
  return folder;
}

// Removes what the extraction wrote; aborts on anything but a plain file.
void EmptyFolder() {
  DIR* dir = ::opendir(Folder().c_str());
  if (!dir) std::abort();
  std::vector<std::string> names;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : names) {
    const std::string path = Folder() + "/" + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) std::abort();
    ::unlink(path.c_str());
  }
}

void Exercise(const CBundle& bundle) {
  int size = 0;
  for (std::size_t i = 0; i < bundle.Paths().size(); ++i) {
    if (const std::uint8_t* data = bundle.FileData(i, &size)) {
      volatile std::uint8_t sink = size > 0 ? data[size - 1] : 0;
      (void)sink;
    }
    bundle.FindFile(bundle.Paths()[i], &size);
  }
  bundle.FindFile("scene.X2", &size);
  bundle.ProjectImage(&size);
  ExtractBundle(bundle, Folder());
  EmptyFolder();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int mode = data[0] % 3;
  std::vector<std::uint8_t> bytes(data + 1, data + size);
  CBundle bundle;
  if (mode == 2) {
    // A player data file whose "bgdata" is the input: written as the build writes it and
    // read back as the player reads it.
    CPackage writer;
    writer.Add(bytes.data(), static_cast<int>(bytes.size()), "bgdata");
    std::vector<std::uint8_t> file;
    if (!writer.Serialize(file, DataFileKeyTable().data(), DataFileKeyTable().size())) return 0;
    CPackage package;
    package.Open(file.data(), file.size(), DataFileKeyTable().data(), DataFileKeyTable().size());
    int length = 0;
    if (const std::uint8_t* bgdata = package.Find("bgdata", &length))
      if (bundle.Read(bgdata, static_cast<std::size_t>(length), true)) Exercise(bundle);
    return 0;
  }
  if (bundle.Read(bytes.data(), bytes.size(), mode == 1)) Exercise(bundle);
  return 0;
}
