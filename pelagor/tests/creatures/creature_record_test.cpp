// The creatures' stored record: what is written, what is read back, and hostile records.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/storage/chunk_container.h"
#include "saver/creatures/creature_kinds.h"
#include "saver/creatures/creature_record.h"
#include "engine/scene/scene_object.h"

namespace {

// Turns pairs of chunk id and payload into the bytes of a serialized container, so a case can
// state exactly which chunks an image holds. The bytes are copied into a vector because the
// container is local to this call.
std::vector<std::uint8_t> Image(
    const std::vector<std::pair<int, std::vector<std::uint8_t>>>& chunks) {
  CChunkContainer c;
  for (const auto& [id, bytes] : chunks)
    c.SetChunk(id, bytes.data(), static_cast<int>(bytes.size()));
  int size = 0;
  const std::uint8_t* data = c.Serialize(&size);
  return {data, data + size};
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Save hands back an array that the caller must free and sets size on the way. The unique_ptr
// takes the array over, and the copy lets tests compare saved images by value.
std::vector<std::uint8_t> Saved(CCreatureObject& creature, ReferencedFiles* files = nullptr) {
  int size = 0;
  std::unique_ptr<std::uint8_t[]> blob(creature.Save(&size, files));
  return {blob.get(), blob.get() + size};
}

TEST(CreatureRecord, RoundTripOfEveryKind) {
  const std::string longest(255, 'k');
  std::vector<std::unique_ptr<CSceneObject>> kinds;
  for (int code : {112, 113, 114}) kinds.push_back(CreateCreatureKind(code));
  for (auto& kind : kinds) {
    auto& creature = static_cast<CCreatureObject&>(*kind);
    SCOPED_TRACE(creature.GetType());
    // "models/" and 255 letters make 262 characters, so the last seven are lost. Later checks
    // compare with the path read back, not with this argument.
    creature.SetPath(("models/" + longest).c_str());  // cut to 255 characters
    const std::string stored = creature.Path();
    ASSERT_EQ(stored.size(), 255u);

    ReferencedFiles files;
    const std::vector<std::uint8_t> image = Saved(creature, &files);
    EXPECT_EQ(files.paths, std::vector<std::string>{stored});
    CChunkContainer c;
    ASSERT_TRUE(c.Deserialize(image.data(), image.size()));
    EXPECT_EQ(c.UsedCount(), 1);
    int size = 0;
    const std::uint8_t* record = c.GetChunk(0, &size);
    ASSERT_EQ(size, kCreatureRecordSize);
    // The record opens with four zero bytes and the path starts at offset 4. A path of 255
    // characters fills offsets 4 to 258, which puts its terminator at 259.
    EXPECT_EQ(std::memcmp(record, "\0\0\0\0", 4), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record + 4)), stored);
    EXPECT_EQ(record[259], 0);

    auto copy = CreateCreatureKind(creature.GetType());
    auto& read = static_cast<CCreatureObject&>(*copy);
    // Set beforehand so that the zero expected after Load shows that loading a record clears it.
    read.m_created = 1;
    read.Load(image.data(), image.size());
    EXPECT_EQ(std::string(read.Path()), stored);
    EXPECT_EQ(read.m_created, 0);
    EXPECT_EQ(Saved(read), image);
  }

  // A short path leaves only zeros after its terminator.
  CPlantObject plant;
  plant.SetPath("fern.x");
  const std::vector<std::uint8_t> image = Saved(plant);
  // The expected record is built by hand, with the path at offsets 4 to 9 and zeros from 10 on.
  // Comparing the whole image would show any stray byte after the name.
  std::vector<std::uint8_t> record(kCreatureRecordSize, 0);
  std::memcpy(record.data() + 4, "fern.x", 6);
  EXPECT_EQ(image, Image({{0, record}}));
}

TEST(CreatureRecord, HostileRecords) {
  std::vector<std::uint8_t> full(kCreatureRecordSize, 'a');
  std::memcpy(full.data(), "\xff\xff\xff\x7f", 4);  // the reserved word is never read
  std::vector<std::uint8_t> huge(5000, 'z');
  // The first four bytes stand in the reserved word's place. The terminator is pushed separately
  // because a string made from a literal ends at its first NUL.
  std::vector<std::uint8_t> inner = Bytes("\x01\x02\x03\x04shell.x");
  inner.push_back(0);
  for (char c : std::string("hidden")) inner.push_back(static_cast<std::uint8_t>(c));
  const std::vector<std::uint8_t> whole = Image({{0, Bytes("....clam.x")}});
  const std::vector<std::uint8_t> truncated(whole.begin(), whole.end() - 3);

  struct Case {
    const char* label;
    std::vector<std::uint8_t> image;
    bool read;
    std::string path;
  };
  // The path is what follows the first four bytes, up to a NUL, the chunk's end or 255 characters.
  // "RSVDkelp.x" has ten bytes and gives the six of "kelp.x"; "RS" has no path bytes but still
  // counts as read, with an empty path.
  const Case cases[] = {
      {"no bytes", {}, false, ""},
      {"not a container", Bytes("garbage that is no chunk container"), false, ""},
      {"chunk running past the data", truncated, false, ""},
      {"no chunk 0", Image({{1, full}}), false, ""},
      {"unterminated full record", Image({{0, full}}), true, std::string(255, 'a')},
      {"oversized chunk", Image({{0, huge}}), true, std::string(255, 'z')},
      {"short chunk, no terminator", Image({{0, Bytes("RSVDkelp.x")}}), true, "kelp.x"},
      {"text after the terminator", Image({{0, inner}}), true, "shell.x"},
      {"only the reserved word", Image({{0, Bytes("RSVD")}}), true, ""},
      {"shorter than the reserved word", Image({{0, Bytes("RS")}}), true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    char path[kCreaturePathSize];
    // Filled with a visible character so that bytes the reader fails to clear show up in the loop
    // below.
    std::memset(path, '#', sizeof path);
    EXPECT_EQ(ReadCreatureRecord(c.image.data(), c.image.size(), path), c.read);

    CKupusObject kupus;
    // Path and flag get known values first: a refused image must leave both alone, while an
    // accepted one replaces the path, even with an empty one, and clears the flag.
    kupus.SetPath("before.x");
    kupus.m_created = 1;
    kupus.Load(c.image.data(), c.image.size());
    EXPECT_EQ(std::string(kupus.Path()), c.read ? c.path : "before.x");
    EXPECT_EQ(kupus.m_created, c.read ? 0 : 1);
    if (c.read) {
      EXPECT_EQ(std::string(path), c.path);
      // The rest of the path is cleared, so a saved record carries nothing else.
      for (std::size_t i = c.path.size(); i < sizeof path; ++i) ASSERT_EQ(path[i], 0) << i;
    }
  }
  CClamObject clam;
  // A null pointer with a nonzero length must be refused without reading the bytes, so the path
  // stays empty.
  clam.Load(nullptr, 100);
  EXPECT_EQ(std::string(clam.Path()), "");
}

}  // namespace
