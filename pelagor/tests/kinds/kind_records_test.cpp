/*
 * Checks the byte records that scene kinds save and load, and the factory that makes a kind from
 * its code. Saved() turns a kind's Save into a vector; the record tests read fields from it at
 * fixed offsets, then feed bytes to Load and compare the result. Load clears m_created when it
 * takes a record and leaves it alone when it refuses one, so tests set it to 1 beforehand to tell
 * the two apart.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/kinds/kind_factory.h"
#include "engine/storage/le_bytes.h"
#include "engine/scene/mesh_object.h"
#include "engine/kinds/lens_flare_object.h"
#include "engine/kinds/plane_mirror_object.h"
#include "engine/objects/record_bytes.h"
#include "engine/kinds/text3d_object.h"

namespace {

using pelagor::storage::ReadFloat;
using pelagor::storage::ReadInt32;
using pelagor::storage::WriteFloat;
using pelagor::storage::WriteInt32;

// Save hands over a new array, which p frees on return. The null check comes before size is used,
// so a kind that stores nothing gives an empty vector.
std::vector<unsigned char> Saved(CSceneObject& kind) {
  int size = -1;
  std::unique_ptr<std::uint8_t[]> p(kind.Save(&size, nullptr));
  if (!p) return {};
  return {p.get(), p.get() + size};
}

TEST(KindFactory, OneKindPerCode) {
  struct Case {
    int code;
    bool made;
  };
  // The refused codes include the near neighbours of the made ones, 100 and 107, besides 0, 1 and
  // -1.
  for (const Case c : {Case{101, true}, Case{102, true}, Case{104, true}, Case{0, false},
                       Case{1, false}, Case{100, false}, Case{105, true}, Case{106, true},
                       Case{107, false}, Case{110, true}, Case{-1, false}}) {
    SCOPED_TRACE(c.code);
    std::unique_ptr<CSceneObject> kind = CreateSceneKind(c.code);
    ASSERT_EQ(kind != nullptr, c.made);
    if (kind) {
      EXPECT_EQ(kind->GetType(), c.code);
      EXPECT_EQ(kind->GetObject(), static_cast<void*>(kind.get()));
    }
  }
}

TEST(TextRecord, DefaultsAndLayoutFieldByField) {
  C3DTextObject text;
  EXPECT_STREQ(text.m_text, "Your 3D Text Here");
  EXPECT_STREQ(text.m_face, "Webdings");
  EXPECT_EQ(text.m_deviation, 0.01f);
  EXPECT_EQ(text.m_extrusion, 0.5f);
  EXPECT_EQ(text.m_fontHeight, 12);
  EXPECT_EQ(text.m_weight, 400);
  EXPECT_EQ(text.m_italic, 0);

  CopyFixedText(text.m_text, C3DTextObject::kTextSize, "Hi");
  CopyFixedText(text.m_face, C3DTextObject::kFaceSize, "Liberation Serif");
  text.m_deviation = 0.25f;
  text.m_extrusion = 1.5f;
  // A negative height shows that the sign survives the four stored bytes.
  text.m_fontHeight = -20;
  text.m_weight = 700;
  text.m_italic = 1;
  const std::vector<unsigned char> r = Saved(text);
  // 256 bytes of text, three four-byte values, 100 bytes of face name and two more four-byte
  // values: 256 + 12 + 100 + 8 = 376.
  ASSERT_EQ(r.size(), 376u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data())), "Hi");
  EXPECT_EQ(ReadFloat(r.data() + 256), 0.25f);
  EXPECT_EQ(ReadFloat(r.data() + 260), 1.5f);
  EXPECT_EQ(ReadInt32(r.data() + 264), -20);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data() + 268)), "Liberation Serif");
  EXPECT_EQ(ReadInt32(r.data() + 368), 700);
  EXPECT_EQ(ReadInt32(r.data() + 372), 1);

  // Read back into a fresh kind and saved again: the same bytes.
  C3DTextObject copy;
  copy.m_created = 1;
  copy.Load(r.data(), r.size());
  EXPECT_EQ(copy.m_created, 0);
  EXPECT_TRUE(copy.m_placed);
  // Whole records are compared, so the bytes after each text's terminator must match too.
  EXPECT_EQ(Saved(copy), r);
}

TEST(LensFlareRecord, DefaultsAndLayoutFieldByField) {
  CLensFlareObject flare;
  const std::vector<unsigned char> d = Saved(flare);
  ASSERT_EQ(d.size(), 24u);
  EXPECT_EQ(ReadFloat(d.data()), 1.0f);
  EXPECT_EQ(ReadInt32(d.data() + 4), 0);
  EXPECT_EQ(ReadInt32(d.data() + 8), 0);
  EXPECT_EQ(ReadFloat(d.data() + 12), 0.5f);
  EXPECT_EQ(ReadFloat(d.data() + 16), 0.05f);
  EXPECT_EQ(ReadFloat(d.data() + 20), 0.1f);

  // Each value differs from the default checked above, so a field that Load passed over would
  // show.
  unsigned char r[24];
  WriteFloat(r, 0.75f);
  WriteInt32(r + 4, 1);
  WriteInt32(r + 8, 1);
  WriteFloat(r + 12, 0.3f);
  WriteFloat(r + 16, 0.2f);
  WriteFloat(r + 20, 0.4f);
  flare.m_created = 1;
  flare.Load(r, sizeof r);
  EXPECT_EQ(flare.m_brightness, 0.75f);
  EXPECT_EQ(flare.m_visible, 1);
  EXPECT_EQ(flare.m_burnout, 1);
  EXPECT_EQ(flare.m_burnoutStrength, 0.3f);
  EXPECT_EQ(flare.m_fadeIn, 0.2f);
  EXPECT_EQ(flare.m_fadeOut, 0.4f);
  EXPECT_EQ(flare.m_created, 0);
  EXPECT_EQ(Saved(flare), std::vector<unsigned char>(r, r + 24));
}

TEST(KindRecords, MirrorStoresNothing) {
  CMeshObjectKind mirror;
  // Starting at -1 proves that Save itself writes the 0.
  int size = -1;
  EXPECT_EQ(mirror.Save(&size, nullptr), nullptr);
  EXPECT_EQ(size, 0);
  const unsigned char junk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  mirror.Load(junk, sizeof junk);
  EXPECT_EQ(mirror.m_created, 0);
}

// Stored records come from files: a short one is refused, and the text fields always end
// inside their fields.
TEST(KindRecords, ShortRecordsAreRefusedAndTextsEndInsideTheirFields) {
  // No byte here is zero in either text field, so a terminator can only come from Load.
  std::vector<unsigned char> full(376, 'x');
  std::memset(full.data() + 268, 'y', 100);
  WriteFloat(full.data() + 256, 0.5f);
  // Nothing, the size of a lens flare record, and one byte less than a full text record.
  for (std::size_t size : {std::size_t{0}, std::size_t{24}, std::size_t{375}}) {
    SCOPED_TRACE(size);
    C3DTextObject text;
    text.m_created = 1;
    text.Load(full.data(), size);
    EXPECT_STREQ(text.m_text, "Your 3D Text Here");
    EXPECT_EQ(text.m_deviation, 0.01f);
    EXPECT_EQ(text.m_created, 1);
    EXPECT_FALSE(text.m_placed);
  }
  C3DTextObject text;
  text.Load(full.data(), full.size() + 0);
  // All 256 bytes were 'x'; the last one gives way to the terminator, leaving 255. The face keeps
  // 99 of 100 in the same way.
  EXPECT_EQ(std::strlen(text.m_text), 255u);
  EXPECT_EQ(std::strlen(text.m_face), 99u);
  EXPECT_EQ(text.m_deviation, 0.5f);
  C3DTextObject none;
  // The size is a full record's, so only the null pointer can cause the refusal.
  none.Load(nullptr, 376);
  EXPECT_STREQ(none.m_text, "Your 3D Text Here");

  // Four 0x40 bytes read as a float give about 3.0, unlike the defaults 1.0 and 0.1 expected
  // below.
  const std::vector<unsigned char> flareBytes(24, 0x40);
  for (std::size_t size : {std::size_t{0}, std::size_t{4}, std::size_t{23}}) {
    SCOPED_TRACE(size);
    CLensFlareObject flare;
    flare.m_created = 1;
    flare.Load(flareBytes.data(), size);
    EXPECT_EQ(flare.m_brightness, 1.0f);
    EXPECT_EQ(flare.m_fadeOut, 0.1f);
    EXPECT_EQ(flare.m_created, 1);
  }
}

}  // namespace
