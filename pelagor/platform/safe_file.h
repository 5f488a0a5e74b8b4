// The one way pelagor saves a file: the bytes go to a temporary file in the same folder,
// which is flushed and synced to disk and then renamed over the target, so that a failed
// save leaves the old file as it was. The folder is synced after the rename.
//
// A target that is a symbolic link is followed, as an editor does: the file it points to is
// replaced and the link stays. A dangling or looping link is an error. The temporary file has
// one name per target (".<name>.tmp" beside it), so a save that was killed halfway leaves at
// most that one file, and the next save of the same target takes it over.
//
// Saves of one target by several threads or processes take turns: each holds an advisory
// lock (flock) on the temporary file while it writes and renames it, a second save waits for
// the lock (10 seconds at most, then it fails and says so), and the target is always the
// whole file of one save or of the other.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

// Replaces (or creates) path with length bytes. Returns false and describes the failure in
// error (when given) if any step fails; the old file is then untouched and no temporary
// file is left behind. A new file gets the usual permissions (0666 less the umask); an
// existing file keeps its permission bits.
bool SafeReplaceFile(const std::filesystem::path& path, const void* data, std::size_t length,
                     std::string* error = nullptr);

// The temporary file a save of path writes before it renames it over the target.
std::filesystem::path SafeReplaceTempPath(const std::filesystem::path& target);
