// Path builders that put a file name into one of the program's folders, and
// the path pieces. Any separator ('/' or '\') splits a path. Each builder
// result holds at most 254 characters; a longer result is refused (empty)
// rather than cut into the name of some other file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::size_t kMaxPathChars = 254;

// The folders (native, each ending in '/'); set by start-up and the project.
void SetProgramFolder(std::string_view folder);
void SetTempFolder(std::string_view folder);
void SetDataFolder(std::string_view folder);
void SetSceneFolder(std::string_view folder);
const std::string& ProgramFolder();  // defaults to the running program's folder
const std::string& TempFolder();
const std::string& DataFolder();
const std::string& SceneFolder();

std::string MakeProgramPath(std::string_view name);
std::string MakeTempPath(std::string_view name);
std::string MakeDataPath(std::string_view name);
std::string MakeScenePath(std::string_view name);
std::string MakeWindowsPath(std::string_view name);

std::string FileNameOf(std::string_view path);  // name and extension
std::string FolderOf(std::string_view path);    // drive and directory, separator kept
std::string BaseNameOf(std::string_view path);  // name without extension

// Drive, directory, name and the new extension (which includes its dot).
std::string& ChangeExtensionInPlace(std::string& path, std::string_view extension);
std::string ChangeExtension(std::string_view path, std::string_view extension);

std::string JoinStrings(std::string_view a, std::string_view b);

// "%.4f" when precise, else "%.0f", always with a dot.
std::string FloatToText(double value, bool precise);

// Exchanges bits 0-7 and 16-23 of a packed colour.
std::uint32_t SwapRedBlue(std::uint32_t color);

// The program path at the head of a command line: the text up to the closing
// quote when it starts with a quote, else the text up to the first blank.
std::string GetProgramPathFromCommandLine(std::string_view command_line);

// Appends '/' unless the folder already ends in a separator (or is empty).
std::string WithTrailingSeparator(std::string folder);
