// Opening a list when memory runs out. The program's own allocations go through the
// operator new below, which, while a test asks it to, grants a number of large requests and
// then refuses them, as a memory limit does (a sanitizer's own allocator ends the process
// instead of throwing, so a real limit cannot be used here).
// Only the plain forms are replaced, each pair together; the aligned forms stay the
// sanitizer's.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "kelvbook/tests/ui_main_form/form_fixture.h"

namespace {

// While refused_after >= 0: requests of large_request bytes or more are granted that many
// times, then refused.
constexpr std::size_t large_request = 64 * 1024;
std::atomic<long> refused_after{-1};
std::atomic<long> large_granted{0};

void* allocate(std::size_t n) {
  if (n >= large_request && refused_after.load(std::memory_order_relaxed) >= 0 &&
      large_granted.fetch_add(1, std::memory_order_relaxed) >= refused_after.load(std::memory_order_relaxed))
    return nullptr;
  return std::malloc(n != 0 ? n : 1);
}

void* allocate_or_throw(std::size_t n) {
  if (void* p = allocate(n)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n) { return allocate_or_throw(n); }
void* operator new[](std::size_t n) { return allocate_or_throw(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace kelvbook {
namespace {

using namespace kelvbook::testing;

// Memory runs out after `granted` more large requests, while it lives.
struct memory_limit {
  explicit memory_limit(long granted) {
    large_granted = 0;
    refused_after = granted;
  }
  ~memory_limit() { refused_after = -1; }
};

class MemoryLimit : public form_test {};

// Each large request of the open road refused in turn: every one gives the message, and the
// window stays without a list, until memory suffices and the list opens.
TEST_F(MemoryLimit, AListThatDoesNotFitInMemorySaysSoAndLeavesTheWindowAsItWas) {
  series_list big;
  for (int i = 0; i < 20000; ++i) big.push_back(series("Series " + std::to_string(i), 1, 2));
  const std::string path = make_list("big.ostrig", big);
  TForm1& f = start();
  boxes();
  long granted = 0;
  for (; granted < 1000; ++granted) {
    SCOPED_TRACE(granted);
    {
      memory_limit limit(granted);
      platform::file_dialog_queue::push(QString::fromStdString(path));
      action("Open1")->trigger();
    }
    auto shown_boxes = boxes();
    if (f.list_open()) {
      EXPECT_TRUE(shown_boxes.empty());
      break;
    }
    ASSERT_EQ(shown_boxes.size(), 1u);
    EXPECT_EQ(shown_boxes[0].kind, platform::box_kind::error);
    EXPECT_EQ(shown_boxes[0].text, "Not enough memory to open " + path);
    EXPECT_TRUE(f.series_list().empty());
    EXPECT_TRUE(f.list_file_name().empty());
    EXPECT_TRUE(f.settings().recent_files().empty());
    EXPECT_TRUE(shown("init_screen1"));
    EXPECT_FALSE(shown("display_list1"));
    EXPECT_FALSE(action("Close1")->isEnabled());
  }
  std::printf("the open failed at each of its first %ld large requests\n", granted);
  EXPECT_GT(granted, 10);
  ASSERT_TRUE(f.list_open());
  EXPECT_EQ(f.series_list().size(), big.size());
  EXPECT_EQ(f.list_file_name(), path);
  EXPECT_TRUE(shown("display_list1"));
}

}  // namespace
}  // namespace kelvbook
