#pragma once
// A regular file opened for reading, as the checksum passes read it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>

namespace kelvbook {

// Raised when a file cannot be opened for reading (missing, no access, a folder, a device).
class file_open_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Bytes read front to back, as the checksum passes take them: a file, or in tests a stream
// of any size that needs no file.
class byte_stream {
 public:
  virtual ~byte_stream() = default;
  // The size as last seen; it may change while the stream is read.
  virtual std::uint64_t size() const = 0;
  virtual std::uint64_t position() const = 0;
  // Up to `count` bytes at the position, valid until the next read; fewer only at the end
  // or after an error, which failed() then tells.
  virtual std::span<const std::uint8_t> read(std::size_t count) = 0;
  virtual bool failed() const = 0;
  // Copies up to `count` bytes at the position to `out` and moves past them, in as many reads
  // as it takes; fewer only at the end or after an error.
  virtual std::size_t read_into(std::uint8_t* out, std::size_t count);
};

// Opens read-only. Other programs may go on writing to the file while it is open (the system
// has no deny-write sharing), so readers must expect it to shrink or change under them: a read
// says how many bytes really came and failed() tells an I/O error from the end of the file.
// Reads are served from a large buffer so that small blocks cost no system call each.
class file_stream : public byte_stream {
 public:
  explicit file_stream(const std::filesystem::path& name);
  ~file_stream() override;
  file_stream(const file_stream&) = delete;
  file_stream& operator=(const file_stream&) = delete;

  // The file's size as last seen by the system (taken at open and at every buffer refill).
  std::uint64_t size() const override { return size_; }
  std::uint64_t position() const override { return position_; }
  void seek(std::uint64_t position);

  // Reads up to `count` bytes at the position and moves past them. The bytes stay valid until
  // the next read or seek. Fewer than `count` come only at the end of the file or after an
  // I/O error.
  std::span<const std::uint8_t> read(std::size_t count) override;
  bool failed() const override { return failed_; }
  // Straight from the system into `out` once the buffered bytes are used up: no second copy.
  std::size_t read_into(std::uint8_t* out, std::size_t count) override;

 private:
  void fill(std::size_t wanted);

  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::uint64_t position_ = 0;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t begin_ = 0;  // buffered bytes [begin_, end_) start at position_
  std::size_t end_ = 0;
  bool failed_ = false;
};

}  // namespace kelvbook
