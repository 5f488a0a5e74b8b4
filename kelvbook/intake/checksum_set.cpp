#include "kelvbook/intake/checksum_set.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "kelvbook/intake/checksum_pass_guard.h"
#include "kelvbook/intake/crc32.h"
#include "kelvbook/intake/md5.h"
#include "kelvbook/intake/sha1.h"

namespace kelvbook {

namespace {

// Blocks small enough to stay in the processor's cache while every hash reads them, and
// enough of them that the reader runs ahead of the slowest hash.
constexpr std::size_t block_bytes = 256 * 1024;
constexpr std::size_t ring_blocks = 8;
// How often the reader, waiting for a slow hash, lets the window handle its events.
constexpr auto wait_step = std::chrono::milliseconds(10);

int percentage(std::uint64_t done, std::uint64_t size) {
  if (size > 1024) {
    size /= 1024;
    done /= 1024;
  }
  return static_cast<int>(done * 100 / size);
}

// Blocks read once and hashed by several consumers, each on a thread of its own. A slot is
// filled again only when every consumer is done with it.
class block_ring {
 public:
  using consume = std::function<void(const std::uint8_t*, std::size_t)>;

  explicit block_ring(std::vector<consume> consumers) : consumed_(consumers.size(), 0) {
    for (auto& slot : slots_) slot.data = std::make_unique<std::uint8_t[]>(block_bytes);
    for (std::size_t i = 0; i < consumers.size(); ++i)
      threads_.emplace_back([this, i, c = std::move(consumers[i])] { run(i, c); });
  }
  ~block_ring() {
    close();
    for (auto& t : threads_) t.join();
  }
  block_ring(const block_ring&) = delete;
  block_ring& operator=(const block_ring&) = delete;

  // Waits up to one step for the next slot to be free; its buffer, or nullptr.
  std::uint8_t* free_slot() {
    std::unique_lock lock(mutex_);
    const bool free = changed_.wait_for(lock, wait_step, [&] { return published_ - slowest() < ring_blocks; });
    return free ? slots_[published_ % ring_blocks].data.get() : nullptr;
  }
  // Hands the slot free_slot() gave to the consumers.
  void publish(std::size_t size) {
    {
      const std::lock_guard lock(mutex_);
      slots_[published_ % ring_blocks].size = size;
      ++published_;
      if (consumed_.empty()) done_bytes_ += size;
    }
    changed_.notify_all();
  }
  // No more blocks: the consumers finish what they have and stop.
  void close() {
    {
      const std::lock_guard lock(mutex_);
      closed_ = true;
    }
    changed_.notify_all();
  }
  // Waits up to one step for every consumer to finish; true when they have.
  bool wait_done() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, wait_step, [&] { return slowest() == published_; });
  }
  // Bytes every consumer has hashed.
  std::uint64_t bytes_done() {
    const std::lock_guard lock(mutex_);
    return done_bytes_;
  }

 private:
  struct slot {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size = 0;
  };

  std::uint64_t slowest() const {
    return consumed_.empty() ? published_ : *std::min_element(consumed_.begin(), consumed_.end());
  }

  void run(std::size_t index, const consume& c) {
    std::uint64_t next = 0;
    for (;;) {
      const slot* s;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return published_ > next || closed_; });
        if (published_ == next) return;
        s = &slots_[next % ring_blocks];
      }
      c(s->data.get(), s->size);
      {
        const std::lock_guard lock(mutex_);
        const std::uint64_t before = slowest();
        consumed_[index] = ++next;
        if (slowest() > before) done_bytes_ += s->size;
      }
      changed_.notify_all();
    }
  }

  std::array<slot, ring_blocks> slots_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t published_ = 0;
  std::vector<std::uint64_t> consumed_;
  std::uint64_t done_bytes_ = 0;
  bool closed_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace

checksum_set stream_checksums(byte_stream& stream, checksum_choice which, checksum_progress* progress) {
  const checksum_pass_guard guard;
  if (!guard.engaged() || which.count() == 0) return {};

  std::uint32_t crc = crc32_start;
  md5_context md5;
  md5_context_init(md5);
  CSHA1 sha1;
  sha1.reset();

  std::vector<block_ring::consume> consumers;
  if (which.md5) consumers.emplace_back([&](const std::uint8_t* p, std::size_t n) { md5_update(md5, p, n); });
  if (which.sha1) consumers.emplace_back([&](const std::uint8_t* p, std::size_t n) { sha1.update(p, n); });

  progress_steps steps(progress, which.count());
  const std::uint64_t start = stream.position();
  const std::uint64_t size = stream.size();
  const std::uint64_t length = size > start ? size - start : 0;
  bool complete = true;
  {
    block_ring ring(std::move(consumers));
    const auto show = [&] {
      if (length > 0) steps.show(percentage(ring.bytes_done(), length));
      steps.process_pending_messages();
    };
    for (std::uint64_t read = 0; read < length;) {
      std::uint8_t* block = ring.free_slot();
      if (block == nullptr) {
        show();
        continue;
      }
      const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(block_bytes, length - read));
      const std::size_t got = stream.read_into(block, wanted);
      if (got < wanted || stream.failed()) {
        complete = false;
        break;
      }
      if (which.crc32) crc = crc32_update(crc, block, got);
      ring.publish(got);
      read += got;
      show();
    }
    ring.close();
    while (!ring.wait_done()) show();
  }
  if (!complete) return {};

  checksum_set result;
  if (which.crc32) result.crc32 = ~crc;
  if (which.md5) {
    md5_final(md5);
    result.md5 = md5_digest_to_hex(md5_context_digest(md5));
  }
  if (which.sha1) {
    sha1.final();
    std::string report;
    sha1.report_hash(report, 0);
    result.sha1 = std::move(report);
  }
  return result;
}

}  // namespace kelvbook
