// Windows-style file names on a Linux file system. The program and its stored
// files name files as Windows does: backslashes, drive letters, any letter
// case. NativePath turns such a name into the path of an existing file where
// one matches (each component compared ignoring letter case), else into the
// path a new file of that name gets.
#pragma once

#include <string>
#include <string_view>

// The user's data folder of the program: $XDG_DATA_HOME/pelagor (default
// ~/.local/share/pelagor). Drive roots and the Windows folder live under it.
std::string UserDataFolder();

// The folder that stands for the Windows folder: <user data folder>/windows.
std::string WindowsFolder();

// "c:\x\y.bmp" -> "<user data folder>/drive_c/x/y.bmp"; backslashes become
// slashes; every component that does not exist as written is matched against
// its folder's entries ignoring ASCII letter case.
std::string NativePath(std::string_view windows_style_path);

// The running program's own file (resolved through /proc/self/exe).
std::string RunningProgramPath();
