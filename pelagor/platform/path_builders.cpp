/*
 * Keeps the program, temp, data and scene folders in one shared record and builds paths by
 * appending a bare file name to them. Stored folders are empty or end in a separator, which is why
 * the builders can simply concatenate. The program folder is worked out on first use unless it was
 * set before. The folder getters return references into the record, so a later setter changes what
 * they show.
 */
#include "platform/path_builders.h"

#include "platform/c_format.h"
#include "platform/native_path.h"

namespace {

struct Folders {
  std::string program;
  // Kept apart from the text because an empty program folder may be set on purpose.
  bool program_set = false;
  std::string temp;
  std::string data;
  std::string scene;
};

Folders& TheFolders() {
  static Folders folders;
  return folders;
}

std::size_t LastSeparator(std::string_view path) { return path.find_last_of("/\\"); }

// Where the file name starts: after the last separator or a drive prefix.
std::size_t NameStart(std::string_view path) {
  // "c:\x\y.bmp" gives 5, "c:y.bmp" gives 2 and "y.bmp" gives 0. FolderOf and FileNameOf both cut
  // here, so their results joined give the path again.
  const std::size_t sep = LastSeparator(path);
  if (sep != std::string_view::npos) return sep + 1;
  if (path.size() >= 2 && path[1] == ':') return 2;
  return 0;
}

std::string Bounded(std::string text) {
  // A path that is too long becomes empty and is not cut, since a shortened one would name a
  // different file.
  if (text.size() > kMaxPathChars) return {};
  return text;
}

std::string InFolder(const std::string& folder, std::string_view name) {
  // Any folder in name is dropped: "sub\a.bmp" lands directly in folder as "a.bmp".
  return Bounded(folder + FileNameOf(name));
}

}  // namespace

std::string WithTrailingSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

void SetProgramFolder(std::string_view folder) {
  TheFolders().program = WithTrailingSeparator(std::string(folder));
  TheFolders().program_set = true;
}
void SetTempFolder(std::string_view folder) {
  TheFolders().temp = WithTrailingSeparator(std::string(folder));
}
void SetDataFolder(std::string_view folder) {
  TheFolders().data = WithTrailingSeparator(std::string(folder));
}
void SetSceneFolder(std::string_view folder) {
  TheFolders().scene = WithTrailingSeparator(std::string(folder));
}

const std::string& ProgramFolder() {
  Folders& f = TheFolders();
  if (!f.program_set) {
    f.program = FolderOf(RunningProgramPath());
    f.program_set = true;
  }
  return f.program;
}
const std::string& TempFolder() { return TheFolders().temp; }
const std::string& DataFolder() { return TheFolders().data; }
const std::string& SceneFolder() { return TheFolders().scene; }

std::string MakeProgramPath(std::string_view name) { return InFolder(ProgramFolder(), name); }
std::string MakeTempPath(std::string_view name) { return InFolder(TempFolder(), name); }
std::string MakeDataPath(std::string_view name) { return InFolder(DataFolder(), name); }
std::string MakeScenePath(std::string_view name) { return InFolder(SceneFolder(), name); }
std::string MakeWindowsPath(std::string_view name) {
  return Bounded(WindowsFolder() + "/" + FileNameOf(name));
}

std::string FileNameOf(std::string_view path) { return std::string(path.substr(NameStart(path))); }

std::string FolderOf(std::string_view path) { return std::string(path.substr(0, NameStart(path))); }

std::string BaseNameOf(std::string_view path) {
  std::string name = FileNameOf(path);
  // Only the last dot counts: "a.b.c" gives "a.b", and ".conf" gives an empty name.
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

std::string& ChangeExtensionInPlace(std::string& path, std::string_view extension) {
  // The extension brings its own dot: "x/a.bmp" with ".txt" gives "x/a.txt". No length limit
  // applies here; ChangeExtension adds it.
  path = FolderOf(path) + BaseNameOf(path) + std::string(extension);
  return path;
}

std::string ChangeExtension(std::string_view path, std::string_view extension) {
  std::string copy(path);
  return Bounded(ChangeExtensionInPlace(copy, extension));
}

std::string JoinStrings(std::string_view a, std::string_view b) {
  std::string joined(a);
  joined += b;
  return Bounded(std::move(joined));
}

std::string FloatToText(double value, bool precise) {
  // 2.5 reads "2.5000" when precise, else "2", as printf rounds an exact half to the even digit.
  return FormatC(precise ? "%.4f" : "%.0f", value);
}

std::uint32_t SwapRedBlue(std::uint32_t color) {
  // Swaps bytes 0 and 2 and keeps the others: 0x11223344 becomes 0x11443322.
  return (color & 0xff00ff00u) | ((color & 0xffu) << 16) | ((color >> 16) & 0xffu);
}

std::string GetProgramPathFromCommandLine(std::string_view command_line) {
  if (!command_line.empty() && command_line[0] == '"') {
    const std::size_t end = command_line.find('"', 1);
    // With a closing quote at index 4, as in "a b" /s, three characters are taken; without one,
    // everything after the opening quote is.
    return std::string(command_line.substr(1, end == std::string_view::npos ? end : end - 1));
  }
  return std::string(command_line.substr(0, command_line.find(' ')));
}
