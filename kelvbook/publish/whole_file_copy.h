#pragma once
// Putting files into place whole. Each file goes to a temporary file beside its target and
// is renamed onto the target's name only when complete, so that a program killed at any
// moment, or a disk that fills up, leaves either the old file or the whole new one there,
// never a cut or missing one. A killed copy leaves at most its one temporary file, which the
// next copy to the same target replaces, and copies of one target by several processes take
// turns by the lock on it (save_temporary.h). One buffer serves every copy of a copier.
#include <memory>
#include <string>
#include <string_view>

namespace kelvbook {

enum class when_present {
  replace,  // the new file takes the old one's place
  keep,     // an existing file (or anything else of that name) stays as it is
};

struct whole_copy_result {
  enum status_t {
    copied,
    kept,        // when_present::keep and the target was there
    unreadable,  // the source cannot be read; the target is as it was
    failed,      // the target cannot be written; it is as it was
  } status = failed;
  std::string error;  // unreadable or failed: what could not be done and why (English, with the path)
  bool ok() const { return status == copied || status == kept; }
};

class whole_file_copier {
 public:
  whole_file_copier();
  ~whole_file_copier();
  whole_file_copier(const whole_file_copier&) = delete;
  whole_file_copier& operator=(const whole_file_copier&) = delete;

  // Copies the regular file `source` to `target` (file-system paths). A link at `target` is
  // replaced, never followed; the copy gets the source's permission bits.
  whole_copy_result copy(const std::string& source, const std::string& target, when_present mode);
  // The same from the file `source`, open for reading (from its start, whatever its offset;
  // `source_shown` names it in messages), to the file `name` of the open folder `dir`
  // (`shown` is its path for messages).
  whole_copy_result copy_into(int source, const std::string& source_shown, int dir, const std::string& name,
                              const std::string& shown, when_present mode);
  whole_copy_result copy_into(const std::string& source, int dir, const std::string& name, const std::string& shown,
                              when_present mode);
  // Writes `bytes` as the file `target` in the same way (permissions 0666 minus the umask).
  whole_copy_result put(const std::string& target, std::string_view bytes, when_present mode);
  whole_copy_result put_into(int dir, const std::string& name, const std::string& shown, std::string_view bytes,
                             when_present mode);

 private:
  std::unique_ptr<char[]> buffer_;
};

// Flushes everything written to the file system that holds `folder` to the disk (the copies
// above are not flushed one by one). False with the reason in `error`.
bool flush_file_system(const std::string& folder, std::string& error);

}  // namespace kelvbook
