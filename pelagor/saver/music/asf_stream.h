// An ASF file (WMA or any other audio codec inside) decoded a piece at a time into 16-bit
// interleaved samples at the sound device's rate and channel count. The file is read by
// FFmpeg's ASF demuxer alone (no other container, no protocol but plain files); its best
// audio stream is decoded, and at its end the stream starts again from its beginning.
// Not thread-safe: one thread reads, another may only ask for a rewind.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace music {

class AsfStream {
 public:
  AsfStream();
  ~AsfStream();
  AsfStream(const AsfStream&) = delete;
  AsfStream& operator=(const AsfStream&) = delete;

  // Opens the file and its decoder; false (nothing kept open) for a file that is no ASF,
  // is cut before its first audio, or holds no audio stream that can be decoded.
  bool Open(const std::string& path, int rate, int channels);
  // The container's duration in milliseconds, 0 when it gives none.
  long long DurationMs() const { return duration_ms_; }

  // Fills `frames` frames of `out` (channels samples each) and returns how many were written;
  // fewer when a call's share of reading is spent, 0 for good once a whole pass through the
  // file gave no sound (a file that decodes to nothing never loops in vain).
  int Read(std::int16_t* out, int frames);
  // True until the file turned out to give no sound at all.
  bool Alive() const { return alive_.load(); }
  // Asks the reader to start again from the beginning before its next samples (any thread).
  void RequestRewind() { rewind_.store(true); }

 private:
  struct Decoder;
  bool DecodeSome(int& budget);
  bool Rewind();
  void Convert();

  std::unique_ptr<Decoder> d_;
  int channels_ = 2;
  long long duration_ms_ = 0;
  std::vector<std::int16_t> pending_;  // converted samples not yet handed out
  std::size_t pending_at_ = 0;
  bool produced_this_pass_ = false;
  bool draining_ = false;
  std::atomic<bool> alive_{false};
  std::atomic<bool> rewind_{false};
};

}  // namespace music
