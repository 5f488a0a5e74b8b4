// Bulk memory: blocks of every placement (heap, shared region, own mapping) keep their bytes
// while others come and go around them, and the mappings go back when the blocks are freed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "render/xfile/xfile_bulk_memory.h"

using namespace pelagor::xfile;

namespace {

struct Live {
  void* p;
  std::size_t bytes;
  std::uint8_t mark;
};

void fillBlock(const Live& b) { std::memset(b.p, b.mark, b.bytes); }

// The first byte of the block that lost its mark, or bytes when none did.
std::size_t firstChanged(const Live& b) {
  const auto* q = static_cast<const std::uint8_t*>(b.p);
  for (std::size_t i = 0; i < b.bytes; ++i)
    if (q[i] != b.mark) return i;
  return b.bytes;
}

}  // namespace

TEST(XBulkMemory, BlocksKeepTheirBytesAndTheMappingsGoBack) {
  const std::size_t mappedBefore = bulkBytesMapped();
  // Sizes about each limit, and shared blocks that fill regions unevenly.
  const std::vector<std::size_t> sizes = {
      1,           kSharedFrom - 1, kSharedFrom, kSharedFrom + 1, 300'000, 700'000,
      999'999,     kOwnMappingFrom - 1, kOwnMappingFrom, kHugePage - 1, kHugePage,
      kHugePage + 1, 5'000'000, 123'456, 1'048'000, 65'600, 800'000};
  std::vector<Live> live;
  std::uint8_t mark = 1;
  auto add = [&](std::size_t bytes) {
    std::size_t usable = 0;
    Live b{allocateBulk(bytes, &usable), bytes, mark++};
    ASSERT_NE(b.p, nullptr);
    ASSERT_GE(usable, bytes);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.p) % alignof(std::max_align_t), 0u);
    fillBlock(b);
    live.push_back(b);
  };
  auto check = [&](const char* when) {
    for (const auto& b : live)
      EXPECT_EQ(firstChanged(b), b.bytes) << when << ": block of " << b.bytes << " bytes";
  };
  for (int round = 0; round < 3; ++round)
    for (std::size_t s : sizes) add(s);
  check("all made");
  // Every second block goes, then new ones come into the room they left.
  for (std::size_t i = live.size(); i-- > 0;)
    if (i % 2 == 0) {
      releaseBulk(live[i].p, live[i].bytes);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
    }
  check("half freed");
  for (std::size_t s : sizes) add(s);
  check("made again");
  for (const auto& b : live) releaseBulk(b.p, b.bytes);
  live.clear();
  // What stays mapped is at most the one region blocks are cut from.
  EXPECT_LE(bulkBytesMapped(), mappedBefore + kHugePage);
}

TEST(XBulkMemory, BulkVectorsGrowAcrossThePlacementsAndCompareWithPlainVectors) {
  BulkVector<std::uint32_t> bulk;
  std::vector<std::uint32_t> plain;
  for (std::uint32_t i = 0; i < 700'000; ++i) {
    bulk.push_back(i * 2654435761u);
    plain.push_back(i * 2654435761u);
  }
  EXPECT_TRUE(bulk == plain);
  EXPECT_TRUE(plain == bulk);
  plain.back() ^= 1;
  EXPECT_FALSE(bulk == plain);
  plain.pop_back();
  EXPECT_FALSE(bulk == plain);
}

#if defined(__SANITIZE_ADDRESS__)
// A write of 8 bytes past a block cut from a shared region is reported, as past a heap block.
TEST(XBulkMemoryDeathTest, AWritePastARegionBlockIsReported) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        const std::size_t bytes = 100 << 10;
        void* neighbour = allocateBulk(bytes);
        auto* p = static_cast<volatile std::uint64_t*>(allocateBulk(bytes));
        p[bytes / sizeof(std::uint64_t)] = 1;
        releaseBulk(const_cast<std::uint64_t*>(p), bytes);
        releaseBulk(neighbour, bytes);
      },
      "AddressSanitizer: use-after-poison");
}
#endif
