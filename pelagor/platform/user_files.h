// The files the user opened or saved in this run of the program. A command that writes
// files by itself (the screen-saver build) replaces such a file freely and asks before it
// replaces any other: a path that came from somewhere else (a project of an earlier run, a
// name typed into a panel) may name work the user would not want to lose.
#pragma once

#include <string>

// Remembers path (a Windows-style name is taken as NativePath resolves it).
void NoteUserFile(const std::string& path);

// Whether path names a file remembered by NoteUserFile (the same file by whichever name).
bool IsUserFile(const std::string& path);
