/*
 * Checks a container of id-tagged blobs against bytes worked out by hand or by zlib. A plain image
 * is a little-endian count, then an id and size for each chunk, then the blobs in the same order.
 * A compressed record is an eight-byte header, the stream length and a capacity C, followed by a
 * zlib stream of the image and 1000 zero bytes. The tests store chunks, serialize, compare the
 * bytes and read them into a second container; damaged or oversized input must be refused.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>

#include "engine/storage/chunk_container.h"
#include "tests/storage/compressed_bomb.h"
#include "tests/storage/image_bytes.h"

namespace {

// Copies the serialized image into a vector of its own, so a test can keep it and compare it after
// the container has changed.
Bytes Image(CChunkContainer& c) {
  int size = 0;
  const std::uint8_t* image = c.Serialize(&size);
  return Span(image, size);
}

// The generator's sequence is fixed by the C++ standard, so a given seed yields the same bytes on
// each run; the cast keeps the low eight bits of each draw.
Bytes RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  Bytes out(n);
  for (auto& b : out) b = static_cast<std::uint8_t>(gen());
  return out;
}

TEST(ChunkContainer, NewContainerWritesFourZeroBytes) {
  CChunkContainer c;
  EXPECT_EQ(Image(c), Bytes({0, 0, 0, 0}));
  // An empty container already reports one slot although its image counts no chunks, so SlotCount
  // is not the number of stored chunks.
  EXPECT_EQ(c.SlotCount(), 1);
}

TEST(ChunkContainer, WorkedImageKeepsFirstStoreOrderAndReplacesBlobs) {
  CChunkContainer c;
  c.SetChunk(5, "abc", 3);
  c.SetChunk(0, "XY", 2);
  EXPECT_EQ(c.SetChunk(5, "hello", 5), 0);  // same slot, new size

  // Two chunks: id 5 with 5 bytes, then id 0 with 2. Id 5 stays first because it was stored first,
  // even though its blob was replaced after id 0 came in. The image is 4 + 2 x 8 + 7 = 27 bytes.
  Bytes expected = Ints({2, 5, 5, 0, 2});
  PutText(expected, "helloXY");
  EXPECT_EQ(Image(c), expected);

  int size = 0;
  ASSERT_NE(c.GetChunk(5, &size), nullptr);
  EXPECT_EQ(size, 5);
  size = -7;
  EXPECT_EQ(c.GetChunk(9, &size), nullptr);
  EXPECT_EQ(size, -7);  // not written for an absent id
}

TEST(ChunkContainer, RoundTripAndClearReusesSlots) {
  CChunkContainer c;
  const Bytes big = RandomBytes(5000, 1);
  c.SetChunk(3, big.data(), static_cast<int>(big.size()));
  c.SetChunk(7, "", 0);  // a stored empty blob is still present
  const Bytes image = Image(c);

  CChunkContainer back;
  ASSERT_TRUE(back.Deserialize(image.data(), image.size()));
  int size = -1;
  const std::uint8_t* blob = back.GetChunk(3, &size);
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(Span(blob, size), big);
  EXPECT_NE(back.GetChunk(7, &size), nullptr);
  EXPECT_EQ(size, 0);
  // Writing the copy again must give identical bytes, so reading keeps the chunk order and the
  // entry of the empty chunk.
  EXPECT_EQ(Image(back), image);

  back.Clear();
  EXPECT_EQ(back.SlotCount(), 1);
  EXPECT_EQ(back.GetChunk(3), nullptr);
  // The return value is the slot index, not the id: after Clear the next chunk goes into slot 0
  // again.
  EXPECT_EQ(back.SetChunk(8, "z", 1), 0);
}

TEST(ChunkContainer, CountChunksFindBlobAndWriteChunk) {
  CChunkContainer c;
  EXPECT_EQ(c.CountChunks(), 0);
  for (int id : {0, 1, 3}) c.SetChunk(id, "ab", 2);
  // Ids 0, 1 and 3 are stored but the result is 2, so CountChunks does not give the number of
  // stored chunks.
  EXPECT_EQ(c.CountChunks(), 2);

  c.SetChunk(4, "name.bmp", 8);
  // FindBlob matches on content and length and returns a slot: ids 0, 1 and 3 hold slots 0 to 2,
  // so id 4 sits in slot 3.
  EXPECT_EQ(c.FindBlob("name.bmp", 8), 3);
  EXPECT_EQ(c.FindBlob("name.bmp\0", 9), -1);  // one byte more

  // WriteChunk skips null data and zero sizes and returns 0, leaving the id absent, whereas
  // SetChunk with an empty blob makes the id present.
  EXPECT_EQ(WriteChunk(9, c, nullptr, 4), 0);
  EXPECT_EQ(WriteChunk(9, c, "x", 0), 0);
  EXPECT_EQ(c.GetChunk(9), nullptr);
  EXPECT_EQ(WriteChunk(9, c, "x", 1), 1);
  EXPECT_NE(c.GetChunk(9), nullptr);
  EXPECT_EQ(c.SetChunk(-1, "x", 1), -1);
}

TEST(ChunkContainer, ReaderBoundsCountAndSizes) {
  // 64000 empty chunks are accepted; 64001 and -1 are not.
  Bytes full = Ints({64000});
  for (int i = 0; i < 64000; ++i) {
    PutInt(full, i);
    PutInt(full, 0);
  }
  CChunkContainer c;
  EXPECT_TRUE(c.Deserialize(full.data(), full.size()));
  EXPECT_EQ(c.UsedCount(), 64000);

  struct Case {
    const char* what;
    Bytes image;
  };
  Bytes overlong = Ints({1, 2, 10});
  PutText(overlong, "short");
  // Each image breaks one rule of the layout. For example, {2, 1, 0} promises two directory
  // entries, 16 bytes, but carries only 8, and the overlong blob declares 10 bytes where 5 follow.
  const Case refused[] = {
      {"count above 64000", Ints({64001})},        {"negative count", Ints({-1})},
      {"directory past the end", Ints({2, 1, 0})}, {"blob past the end", overlong},
      {"negative size", Ints({1, 1, -4})},         {"negative id", Ints({1, -1, 0})},
      {"fewer than four bytes", Bytes({1, 0})},
  };
  for (const Case& k : refused) {
    // A chunk is stored before each attempt so that the checks below show a refused read empties
    // the container instead of leaving the earlier contents.
    c.SetChunk(1, "keep", 4);
    EXPECT_FALSE(c.Deserialize(k.image.data(), k.image.size())) << k.what;
    EXPECT_EQ(c.UsedCount(), 0) << k.what;
    EXPECT_EQ(c.GetChunk(1), nullptr) << k.what;
  }
}

TEST(ChunkContainerCompressed, WorkedRecordMatchesZlibOfImageAndZeros) {
  CChunkContainer c;
  c.SetChunk(1, "twelve bytes", 12);  // L = 4 + 8 + 12 = 24
  const Bytes image = Image(c);
  ASSERT_EQ(image.size(), 24u);

  std::vector<std::uint8_t> record;
  ASSERT_TRUE(c.SerializeCompressed(record));

  Bytes source = image;
  // The compressor's input is the image with 1000 zeros behind it, 1024 bytes here, so the stream
  // unpacks to more than the capacity of 42 in the header.
  source.resize(image.size() + 1000, 0);
  // n goes in as the room available, the worst case for this input, and compress2 replaces it with
  // the real stream length, to which the buffer is then cut.
  uLongf n = compressBound(static_cast<uLong>(source.size()));
  Bytes stream(n);
  ASSERT_EQ(compress2(stream.data(), &n, source.data(), source.size(), Z_DEFAULT_COMPRESSION),
            Z_OK);
  stream.resize(n);

  Bytes expected = Ints({static_cast<std::int32_t>(n), 42});  // 24 x 1.1f + 16 = 42.4
  expected.insert(expected.end(), stream.begin(), stream.end());
  EXPECT_EQ(record, expected);

  EXPECT_EQ(CChunkContainer::CompressedCapacity(20), 38);
  EXPECT_EQ(CChunkContainer::CompressedCapacity(10000), 11016);
}

// The record is compressed straight from the blobs: for a container of many blobs (empty
// ones, a replaced one, more output than one step of the record) it is still byte for byte
// zlib's stream of the plain image and the zeros.
TEST(ChunkContainerCompressed, LargeRecordMatchesZlibOfImageAndZeros) {
  CChunkContainer c;
  Bytes smooth(700000);
  // Each value repeats 97 times, so this blob shrinks well, while the random one below hardly
  // shrinks at all; the stream has to match zlib's across both kinds.
  for (std::size_t i = 0; i < smooth.size(); ++i) smooth[i] = static_cast<std::uint8_t>(i / 97);
  c.SetChunk(7, smooth.data(), static_cast<int>(smooth.size()));
  c.SetChunk(3, "", 0);
  c.SetChunk(9, "gone", 4);
  const Bytes noise = RandomBytes(900000, 5);
  c.SetChunk(1, noise.data(), static_cast<int>(noise.size()));
  c.SetChunk(9, nullptr, 0);
  c.SetChunk(12, "tail", 4);
  const Bytes image = Image(c);

  std::vector<std::uint8_t> record = {1, 2, 3};  // replaced, not appended to
  ASSERT_TRUE(c.SerializeCompressed(record));
  Bytes source = image;
  source.resize(image.size() + 1000, 0);
  uLongf n = compressBound(static_cast<uLong>(source.size()));
  Bytes stream(n);
  ASSERT_EQ(compress2(stream.data(), &n, source.data(), source.size(), Z_DEFAULT_COMPRESSION),
            Z_OK);
  stream.resize(n);
  // This has to stop the test on a mismatch, because the std::equal below walks the record for the
  // full length of the stream.
  ASSERT_EQ(record.size(), 8 + stream.size());
  EXPECT_EQ(IntAt(record.data(), 0), static_cast<std::int32_t>(n));
  EXPECT_EQ(IntAt(record.data(), 4), CChunkContainer::CompressedCapacity(image.size()));
  EXPECT_TRUE(std::equal(stream.begin(), stream.end(), record.begin() + 8));
}

TEST(ChunkContainerCompressed, SmallImageReadsBackThoughItsStreamIsLonger) {
  CChunkContainer c;
  c.SetChunk(0, "12345678", 8);  // L = 20, C = 38 < L + 1000
  std::vector<std::uint8_t> record;
  ASSERT_TRUE(c.SerializeCompressed(record));
  EXPECT_EQ(IntAt(record.data(), 4), 38);
  // The length field counts the stream alone, so the eight header bytes are added to reach the
  // record's size.
  EXPECT_EQ(static_cast<std::size_t>(IntAt(record.data(), 0)) + 8, record.size());

  CChunkContainer back;
  ASSERT_TRUE(back.DeserializeCompressed(record.data(), record.size()));
  int size = 0;
  const std::uint8_t* blob = back.GetChunk(0, &size);
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(Span(blob, size), Bytes({'1', '2', '3', '4', '5', '6', '7', '8'}));
}

TEST(ChunkContainerCompressed, IncompressibleImagesOfEverySizeRoundTrip) {
  // Random blobs do not shrink: the stream is longer than C for small images, and must
  // still be written whole and read back.
  for (std::size_t n : {0u, 1u, 7u, 100u, 4000u, 9840u, 70000u}) {
    CChunkContainer c;
    const Bytes blob = RandomBytes(n, static_cast<unsigned>(n));
    c.SetChunk(2, blob.data(), static_cast<int>(blob.size()));
    std::vector<std::uint8_t> record;
    ASSERT_TRUE(c.SerializeCompressed(record)) << n;
    CChunkContainer back;
    ASSERT_TRUE(back.DeserializeCompressed(record.data(), record.size())) << n;
    int size = -1;
    const std::uint8_t* got = back.GetChunk(2, &size);
    ASSERT_NE(got, nullptr) << n;
    EXPECT_EQ(Span(got, size), blob) << n;
  }
}

TEST(ChunkContainerCompressed, TruncatedRecordStillYieldsItsImage) {
  CChunkContainer c;
  const Bytes blob = RandomBytes(3000, 9);
  c.SetChunk(4, blob.data(), static_cast<int>(blob.size()));
  std::vector<std::uint8_t> record;
  ASSERT_TRUE(c.SerializeCompressed(record));

  // Without the check value and the end of the zero run the image is still complete.
  Bytes cut(record.begin(), record.end() - 6);
  CChunkContainer back;
  ASSERT_TRUE(back.DeserializeCompressed(cut.data(), cut.size()));
  int size = 0;
  ASSERT_NE(back.GetChunk(4, &size), nullptr);
  EXPECT_EQ(size, 3000);

  // Cut into the image itself: refused, nothing read past the bytes given.
  Bytes deep(record.begin(), record.begin() + 200);
  EXPECT_FALSE(back.DeserializeCompressed(deep.data(), deep.size()));
  // The container still held chunk 4 from the successful read, so the refused one must have
  // cleared it.
  EXPECT_EQ(back.UsedCount(), 0);
}

TEST(ChunkContainerCompressed, DamagedHeadersAndStreamsAreRefused) {
  CChunkContainer c;
  c.SetChunk(1, "abcdefgh", 8);
  std::vector<std::uint8_t> good;
  ASSERT_TRUE(c.SerializeCompressed(good));

  // Returns a copy of the good record with one header field overwritten in little-endian order:
  // offset 0 is the stream length, offset 4 the capacity. The image is 4 + 8 + 8 = 20 bytes, so a
  // capacity of 10 cannot hold it.
  auto with = [&](std::size_t offset, std::int32_t value) {
    Bytes r = good;
    for (int i = 0; i < 4; ++i) r[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return r;
  };
  Bytes corrupt = good;
  // Bytes 8 and 9 are zlib's own header, so this flips the first byte of the compressed data
  // behind it.
  corrupt[10] ^= 0xFF;
  struct Case {
    const char* what;
    Bytes record;
  } cases[] = {
      {"capacity below the image length", with(4, 10)},
      {"negative capacity", with(4, -1)},
      {"negative stream length", with(0, -5)},
      {"stream length zero", with(0, 0)},
      {"corrupt stream", corrupt},
      {"header only", Bytes(good.begin(), good.begin() + 8)},
      {"shorter than a header", Bytes(good.begin(), good.begin() + 5)},
  };
  for (const Case& k : cases) {
    CChunkContainer back;
    EXPECT_FALSE(back.DeserializeCompressed(k.record.data(), k.record.size())) << k.what;
    EXPECT_EQ(back.UsedCount(), 0) << k.what;
  }

  // A stream length above the bytes given reads only the bytes given.
  Bytes longer = with(0, 1 << 30);
  CChunkContainer back;
  EXPECT_TRUE(back.DeserializeCompressed(longer.data(), longer.size()));
  EXPECT_NE(back.GetChunk(1), nullptr);
}

TEST(ChunkContainerCompressed, HugeDeclaredSizesDoNotAllocateBeyondTheStream) {
  // A tiny stream claiming a 2 GB blob (and capacity) is refused before any allocation.
  Bytes image = Ints({1, 0, 0x7FFFFFF0});
  uLongf n = compressBound(static_cast<uLong>(image.size()));
  Bytes stream(n);
  ASSERT_EQ(compress2(stream.data(), &n, image.data(), image.size(), 6), Z_OK);
  // The stream unpacks to the 12 bytes of count and directory only; no byte of the claimed blob is
  // in it.
  Bytes record = Ints({static_cast<std::int32_t>(n), 0x7FFFFFFF});
  record.insert(record.end(), stream.begin(), stream.begin() + static_cast<long>(n));
  CChunkContainer back;
  EXPECT_FALSE(back.DeserializeCompressed(record.data(), record.size()));
}

TEST(ChunkContainerCompressed, RecordsThatUnpackFarBeyondTheirFileAreRefusedBeforehand) {
  constexpr std::uint64_t kMiB = 1024 * 1024;
  constexpr std::uint64_t kBombChunk = 200 * kMiB;
  // The 1 MiB of slack leaves room for the directory and the trailing zeros below the floor.
  constexpr std::uint64_t kWithinChunk = CChunkContainer::kPlausibleImageFloor - kMiB;
  const Bytes bomb = CompressedBomb(kBombChunk);
  ASSERT_LT(bomb.size(), 1 * kMiB);
  const Bytes within = CompressedBomb(kWithinChunk);
  struct Case {
    const char* what;
    const Bytes& record;
    std::uint64_t max_image;
    std::uint64_t too_large;  // the whole image claimed (count, directory, blob); 0: read
  };
  const Case cases[] = {
      {"200 MiB from a few hundred KiB", bomb, CChunkContainer::kMaxCompressedImage,
       12 + kBombChunk},
      {"just under what any record may hold", within, CChunkContainer::kMaxCompressedImage, 0},
      {"the same under a smaller cap of its reader", within, 16 * kMiB, 12 + kWithinChunk},
  };
  for (const Case& c : cases) {
    CChunkContainer back;
    // Starts at 1 so that the check for 0 proves the call writes the value on success too.
    std::uint64_t too_large = 1;
    EXPECT_EQ(back.DeserializeCompressed(c.record.data(), c.record.size(), c.max_image, &too_large),
              c.too_large == 0)
        << c.what;
    EXPECT_EQ(too_large, c.too_large) << c.what;
    int size = 0;
    EXPECT_EQ(back.GetChunk(7, &size) != nullptr, c.too_large == 0) << c.what;
    if (c.too_large == 0) {
      EXPECT_EQ(static_cast<std::uint64_t>(size), kWithinChunk);
    }
  }
  // A damaged record is refused as damaged, not as too large.
  const Bytes cut(bomb.begin(), bomb.begin() + 12);
  // The cut record keeps its header, whose capacity is above 200 MiB, and four bytes of stream.
  // The result must be 0, so a large declared capacity alone does not count as too large.
  std::uint64_t too_large = 1;
  CChunkContainer back;
  EXPECT_FALSE(back.DeserializeCompressed(cut.data(), cut.size(),
                                          CChunkContainer::kMaxCompressedImage, &too_large));
  EXPECT_EQ(too_large, 0u);
}

}  // namespace
