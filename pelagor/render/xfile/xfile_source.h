// Where the reader's bytes come from: a block of memory, a file, or the inflated blocks
// of a compressed file. The reader pulls the bytes through a sliding window, so a file is
// never held whole in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "render/xfile/xfile_bulk_memory.h"

namespace pelagor::xfile {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to n bytes into dst; 0 at the end. Throws XFileError when the data is damaged.
  virtual std::size_t read(std::uint8_t* dst, std::size_t n) = 0;
  // The number of bytes the source delivers in all.
  virtual std::uint64_t total() const = 0;
};

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> data) : data_(data) {}
  std::size_t read(std::uint8_t* dst, std::size_t n) override;
  std::uint64_t total() const override { return data_.size(); }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
};

class FileSource : public ByteSource {
 public:
  // Opens a regular file of at most maxSize bytes; throws XFileError otherwise.
  FileSource(const std::string& path, std::uint64_t maxSize);
  ~FileSource() override;
  std::size_t read(std::uint8_t* dst, std::size_t n) override;
  std::uint64_t total() const override { return size_; }

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  std::uint64_t size_ = 0;
};

// The sliding window the lexers read through.
class Window {
 public:
  // `total` bytes follow from `baseOffset` on.
  Window(ByteSource& source, std::uint64_t baseOffset, std::uint64_t total)
      : source_(source), base_(baseOffset), start_(baseOffset), total_(total) {}

  const std::uint8_t* p = nullptr;
  const std::uint8_t* end = nullptr;

  // Makes at least n bytes available from p (fewer only at the end of the data); bytes
  // from p on stay, earlier ones may go. Returns the bytes available.
  std::size_t ensure(std::size_t n);
  bool atEnd() { return p == end && ensure(1) == 0; }
  // The file offset of a pointer into the window.
  std::uint64_t offsetOf(const std::uint8_t* at) const {
    return base_ + static_cast<std::uint64_t>(at - buffer_.data());
  }
  // The bytes that follow p.
  std::uint64_t remaining() const { return total_ - (offsetOf(p) - start_); }

 private:
  ByteSource& source_;
  BulkVector<std::uint8_t> buffer_;
  std::uint64_t base_;   // file offset of buffer_[0]
  std::uint64_t start_;  // file offset where the source's bytes begin
  std::uint64_t total_;
  bool eof_ = false;
};

}  // namespace pelagor::xfile
