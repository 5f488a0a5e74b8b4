// write_all through a pipe, where write(2) takes part of a buffer or none of it when a signal
// comes: a reader drains a small pipe slowly while a timer signal, whose handler does not ask
// for restarted calls, interrupts the writer again and again.
#include "kelvbook/document/write_all.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>

namespace {

std::atomic<int> g_interrupts{0};

void CountInterrupt(int) { g_interrupts.fetch_add(1, std::memory_order_relaxed); }

// A pipe of one page, so that a large write fills it at once.
struct SmallPipe {
  int fds[2] = {-1, -1};
  SmallPipe() {
    if (pipe(fds) == 0) fcntl(fds[1], F_SETPIPE_SZ, 4096);
  }
  ~SmallPipe() {
    for (int fd : fds)
      if (fd >= 0) close(fd);
  }
  void CloseReadEnd() {
    close(fds[0]);
    fds[0] = -1;
  }
};

// SIGALRM every `period`, with a handler without SA_RESTART, for the object's life. The signal
// goes to the process; a thread that is not to be interrupted blocks it (BlockAlarms).
class InterruptingTimer {
 public:
  explicit InterruptingTimer(std::chrono::microseconds period) {
    struct sigaction action {};
    action.sa_handler = CountInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGALRM, &action, &old_);
    itimerval every{};
    every.it_interval.tv_sec = static_cast<time_t>(period.count() / 1000000);
    every.it_interval.tv_usec = static_cast<suseconds_t>(period.count() % 1000000);
    every.it_value = every.it_interval;
    ok_ = setitimer(ITIMER_REAL, &every, nullptr) == 0;
  }
  ~InterruptingTimer() {
    const itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &old_, nullptr);
  }
  bool ok() const { return ok_; }

 private:
  struct sigaction old_ {};
  bool ok_ = false;
};

// Keeps the timer's signals away from the calling thread.
void BlockAlarms() {
  sigset_t alarm;
  sigemptyset(&alarm);
  sigaddset(&alarm, SIGALRM);
  pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
}

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 4093) & 0xff);
  return bytes;
}

// Reads the pipe in small pieces with pauses until its write end closes or `limit` bytes came.
std::string DrainSlowly(int fd, std::size_t limit) {
  std::string got;
  char piece[700];
  while (got.size() < limit) {
    const ssize_t n = read(fd, piece, std::min(sizeof piece, limit - got.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got.append(piece, static_cast<std::size_t>(n));
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return got;
}

TEST(WriteAll, EveryByteArrivesInOrderThroughInterruptedAndPartialWrites) {
  SmallPipe channel;
  ASSERT_GE(channel.fds[0], 0);
  const std::string bytes = Pattern(1 << 20);
  std::string got;
  std::thread reader([&] {
    BlockAlarms();
    got = DrainSlowly(channel.fds[0], bytes.size() + 1);
  });
  g_interrupts = 0;
  bool written = false;
  int error = 0;
  {
    InterruptingTimer timer(std::chrono::microseconds(300));
    ASSERT_TRUE(timer.ok());
    written = kelvbook::write_all(channel.fds[1], bytes);
    error = errno;
  }
  close(channel.fds[1]);
  channel.fds[1] = -1;
  reader.join();
  EXPECT_TRUE(written) << "errno " << error;
  EXPECT_GT(g_interrupts.load(), 10) << "the writer was hardly interrupted";
  EXPECT_EQ(got.size(), bytes.size());
  EXPECT_TRUE(got == bytes) << "bytes lost, repeated or out of order";
}

// A reader that goes away, at once or halfway: a failure with the error, never a success.
TEST(WriteAll, AReaderThatGoesAwayIsAFailureWithItsError) {
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old);
  const std::string bytes = Pattern(256 * 1024);
  for (const std::size_t readBefore : {std::size_t{0}, std::size_t{100000}}) {
    SCOPED_TRACE(readBefore);
    SmallPipe channel;
    ASSERT_GE(channel.fds[0], 0);
    std::thread reader([&] {
      DrainSlowly(channel.fds[0], readBefore);
      channel.CloseReadEnd();
    });
    errno = 0;
    const bool written = kelvbook::write_all(channel.fds[1], bytes);
    const int error = errno;
    reader.join();
    EXPECT_FALSE(written);
    EXPECT_EQ(error, EPIPE);
  }
  sigaction(SIGPIPE, &old, nullptr);
}

}  // namespace
