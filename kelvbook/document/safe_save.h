// Saving a file without ever damaging the old one: the new content goes to a temporary
// file in the same folder, is flushed and fsync'ed, and is renamed over the old file.
// On any failure the temporary file is removed, the old file stays as it was, and the
// reason is returned. Used by the list writer and by every settings writer.
//
// Saves of one file by several processes of one user take turns: each locks its temporary
// file (save_temporary.h) before it writes anything and holds the lock until the file is
// renamed or removed. A second save waits for the lock (10 seconds at most, then it fails and
// says so), and the file is always the whole of one save or of the other.
#pragma once

#include <string>
#include <string_view>

#include "kelvbook/document/file_stamp.h"
#include "kelvbook/document/save_temporary.h"

namespace kelvbook {

struct safe_save_result {
  bool ok = false;
  std::string error;  // what failed, with the system's reason (English), empty when ok
  explicit operator bool() const { return ok; }
};

// Writes `bytes` to `path` through a temporary file and a rename. A symbolic link at
// `path` is followed, so the file it names is replaced; a link that dangles or loops is
// reported and left alone. A read-only file is refused, and so is a folder on a read-only
// file system (each with its own reason). The new file keeps the old file's
// permission bits (0666 minus the umask for a new file), and its owner and group where
// the process may set them.
safe_save_result safe_save(const std::string& path, std::string_view bytes);

// The same for a file that holds a secret: the new file is readable and writable by its
// owner only (0600), whatever the old file's permissions were. The temporary file is
// owner-only from its creation.
safe_save_result safe_save_private(const std::string& path, std::string_view bytes);

// Streaming form for large files: open, write as often as needed, commit. Destroying the
// writer without a successful commit removes the temporary file.
class safe_file_writer {
 public:
  safe_file_writer() = default;
  ~safe_file_writer();
  safe_file_writer(const safe_file_writer&) = delete;
  safe_file_writer& operator=(const safe_file_writer&) = delete;

  // `mode_bits` >= 0 gives the new file these permission bits instead of the old file's.
  bool open(const std::string& path, int mode_bits = -1);
  // The file `name` in the open folder `dir` (`shown` is its path for messages). A link at
  // that name is replaced, never followed: nothing outside the folder is written.
  bool open_in(int dir, const std::string& name, const std::string& shown, int mode_bits = -1);
  // Before it renames, commit checks that the file at the target is still `known` (or gone),
  // with the lock held, so that no other save of this user can come between the check and
  // the rename; when another file is there, commit fails, changed() tells so and found()
  // gives that file's stamp. A `known` that does not exist asks for no check.
  void replace_only(const file_stamp& known) { known_ = known; }
  bool write(std::string_view bytes);
  // Flushes, fsyncs and renames over the target, then closes (so unlocks) the temporary
  // file and fsyncs the folder.
  bool commit();
  // Removes the temporary file (also done by the destructor).
  void abandon();

  const std::string& error() const { return error_; }
  // The stamp of the file a successful commit put in place, taken before the rename, so
  // that it is this save's file even when another save replaces it at once.
  const file_stamp& written() const { return written_; }
  bool changed() const { return changed_; }
  const file_stamp& found() const { return found_; }

 private:
  bool fail(const std::string& what, int err);
  bool open_temporary(int mode_bits);

  int dir_ = -1;  // the target's folder
  int fd_ = -1;
  std::string target_;  // the target's path, for messages
  std::string name_;    // the target's name in its folder
  std::string temp_;    // the temporary file's name in the folder while it is ours
  std::string error_;
  std::string buffer_;
  file_stamp written_;
  file_stamp known_;
  file_stamp found_;
  bool changed_ = false;
};

}  // namespace kelvbook
