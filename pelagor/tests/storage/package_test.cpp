/*
 * Writes named blobs into one package image, opens it again and looks the blobs up by name. The
 * image is a header, a directory, the blobs and a checksum; all but the checksum are scrambled
 * with a key and with the byte sum as seed. One test spells out this layout, others check name
 * matching, wrong keys and the scramble itself. The last one builds images by hand with bad
 * counts, offsets and sizes, since Add gives no way to produce them.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/storage/data_file_key.h"
#include "tests/storage/image_bytes.h"
#include "engine/storage/package.h"
#include "engine/storage/package_scramble.h"

namespace {

const std::uint8_t* Key() { return DataFileKeyTable().data(); }
constexpr std::size_t kKeyLength = kDataFileKeyLength;

TEST(Package, OneEntryLayoutBeforeTheScramble) {
  CPackage package;
  EXPECT_EQ(package.Add("0123456789", 10, "a"), 1);
  Bytes image;
  ASSERT_TRUE(package.Serialize(image, Key(), kKeyLength));
  // 12 bytes of header, 36 for the one directory entry, 10 of data and 4 of checksum. The data
  // therefore starts at 48, the offset stored in the entry.
  ASSERT_EQ(image.size(), 62u);

  Bytes plain = Ints({123456, 1, 10, 48});
  Bytes name(28, 0);
  name[0] = 'a';
  plain.insert(plain.end(), name.begin(), name.end());
  PutInt(plain, 10);
  PutText(plain, "0123456789");
  ASSERT_EQ(plain.size(), 58u);
  std::uint32_t sum = 0;
  for (auto b : plain) sum += b;

  // The sum covers the bytes before scrambling and is also the seed, so a reader has to get it
  // unscrambled before it can undo the rest.
  EXPECT_EQ(static_cast<std::uint32_t>(IntAt(image.data(), 58)), sum);  // stored plain
  Bytes body(image.begin(), image.begin() + 58);
  pelagor::storage::UnscrambleBytes(body.data(), body.size(), sum, Key(), kKeyLength);
  EXPECT_EQ(body, plain);
}

TEST(Package, EmptyPackageIsHeaderAndChecksum) {
  CPackage package;
  Bytes image;
  ASSERT_TRUE(package.Serialize(image, Key(), kKeyLength));
  ASSERT_EQ(image.size(), 16u);
  CPackage reader;
  EXPECT_TRUE(reader.Open(image.data(), image.size(), Key(), kKeyLength));
  EXPECT_EQ(reader.Find("scrdata"), nullptr);
}

TEST(Package, FindsEntriesByNameIgnoringCase) {
  CPackage package;
  package.Add("project bytes", 13, "scrdata");
  package.Add("", 0, "empty");
  package.Add("x", 1, nullptr);
  package.Add("long", 4, "a-name-that-is-longer-than-twenty-seven");
  Bytes image;
  ASSERT_TRUE(package.Serialize(image, Key(), kKeyLength));

  CPackage reader;
  ASSERT_TRUE(reader.Open(image.data(), image.size(), Key(), kKeyLength));
  int size = 0;
  const std::uint8_t* blob = reader.Find("SCRDATA", &size);
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob), size), "project bytes");
  // An empty blob still gives a pointer, so that null can mean not found; its length is told by
  // size alone.
  EXPECT_NE(reader.Find("Empty", &size), nullptr);
  EXPECT_EQ(size, 0);
  // The entry added with a null name is found under the empty name.
  EXPECT_NE(reader.Find("", &size), nullptr);
  EXPECT_EQ(size, 1);
  EXPECT_NE(reader.Find("a-name-that-is-longer-than-", &size), nullptr);  // cut to 27
  // Names match as a whole: neither a shorter nor a longer one finds the entry.
  EXPECT_EQ(reader.Find("scrdat"), nullptr);
  EXPECT_EQ(reader.Find("scrdata2"), nullptr);
}

TEST(Package, WrongKeyOrChecksumFailsTheMagic) {
  CPackage package;
  package.Add("payload", 7, "bgdata");
  Bytes image;
  ASSERT_TRUE(package.Serialize(image, Key(), kKeyLength));

  Bytes otherKey(kKeyLength, 0x42);
  // Each attempt works on a new copy, so whatever Open does to the buffer can't affect the next
  // attempt.
  Bytes copy = image;
  CPackage reader;
  EXPECT_FALSE(reader.Open(copy.data(), copy.size(), otherKey.data(), otherKey.size()));
  EXPECT_EQ(reader.Find("bgdata"), nullptr);

  copy = image;
  copy[copy.size() - 1] ^= 0x01;  // a damaged checksum is a wrong seed
  EXPECT_FALSE(reader.Open(copy.data(), copy.size(), Key(), kKeyLength));
  EXPECT_EQ(reader.Find("bgdata"), nullptr);
}

TEST(Package, ScrambleRoundTripsWithAnyKeyLength) {
  // 3001 is not a multiple of 4 either, so a last partial word is covered for the data as well as
  // for the key.
  Bytes data(3001);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
  const Bytes key = {1, 2, 3, 4, 5, 6, 7};  // not a multiple of 4
  for (std::size_t keyLength : {std::size_t{0}, std::size_t{1}, key.size()}) {
    Bytes work = data;
    pelagor::storage::ScrambleBytes(work.data(), work.size(), 99, key.data(), keyLength);
    // A scramble that did nothing would also pass the round trip. With key length 0 the seed alone
    // has to change the data.
    EXPECT_NE(work, data);
    pelagor::storage::UnscrambleBytes(work.data(), work.size(), 99, key.data(), keyLength);
    EXPECT_EQ(work, data) << keyLength;
  }
}

// Builds a plain (unscrambled) image and scrambles it the way a writer would.
Bytes ScrambledImage(Bytes plain) {
  // The sum must be taken before it is appended, and the scramble must leave out those last 4
  // bytes, or Open would read a wrong seed.
  std::uint32_t sum = pelagor::storage::ByteSum(plain.data(), plain.size());
  PutInt(plain, static_cast<std::int32_t>(sum));
  pelagor::storage::ScrambleBytes(plain.data(), plain.size() - 4, sum, Key(), kKeyLength);
  return plain;
}

// Gives 36 bytes: offset, a 28-byte name field padded with zeros, and size.
Bytes Entry(std::int32_t offset, const char* name, std::int32_t size) {
  Bytes e = Ints({offset});
  Bytes field(28, 0);
  for (int i = 0; name[i] && i < 28; ++i) field[i] = static_cast<std::uint8_t>(name[i]);
  e.insert(e.end(), field.begin(), field.end());
  PutInt(e, size);
  return e;
}

TEST(Package, DirectoryAndBlobsAreBoundedByTheImage) {
  // One entry whose blob ends exactly at the last byte of the image (inside the checksum)
  // is accepted; one byte further, a negative offset or size, or a directory longer than
  // the image is not.
  auto image = [](std::int32_t count, std::int32_t offset, std::int32_t size) {
    // The count is free, but one entry always follows, so the image has 12 + 36 + 4 + 4 = 56
    // bytes. Offset 48 with size 8 ends exactly there; a count of 2 would need 84 bytes for the
    // directory alone.
    Bytes plain = Ints({123456, count, 4});
    Bytes e = Entry(offset, "blob", size);
    plain.insert(plain.end(), e.begin(), e.end());
    PutText(plain, "data");
    return ScrambledImage(plain);
  };
  struct Case {
    const char* what;
    std::int32_t count, offset, size;
    bool opens;
    bool finds;
  } cases[] = {
      {"ordinary", 1, 48, 4, true, true},
      {"ends at the last byte", 1, 48, 8, true, true},
      {"one byte past the end", 1, 48, 9, true, false},
      {"negative offset", 1, -4, 4, true, false},
      {"negative size", 1, 48, -1, true, false},
      {"huge offset", 1, 0x7FFFFFF0, 4, true, false},
      {"directory past the end", 2, 48, 4, false, false},
      {"negative count", -1, 48, 4, false, false},
  };
  for (const Case& k : cases) {
    Bytes bytes = image(k.count, k.offset, k.size);
    CPackage reader;
    // A bad blob range does not stop the package from opening; only the lookup of that entry
    // fails. A bad count fails the opening itself.
    EXPECT_EQ(reader.Open(bytes.data(), bytes.size(), Key(), kKeyLength), k.opens) << k.what;
    EXPECT_EQ(reader.Find("blob") != nullptr, k.finds) << k.what;
  }
  Bytes tiny = {1, 2, 3};
  CPackage reader;
  EXPECT_FALSE(reader.Open(tiny.data(), tiny.size(), Key(), kKeyLength));
}

}  // namespace
