// The flat field values of a data object: every value and its kind read back where it was
// put, however the values came (one by one, in parts, announced or not) and however far
// they reach into the chunked storage.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "render/xfile/xfile_data.h"
#include "render/xfile/xfile_error.h"
#include "render/xfile/xfile_reader.h"

using pelagor::xfile::XFields;
using pelagor::xfile::XValueKind;

namespace {

// One step of filling: `announce` values told to expect() first (0: none), then `count`
// values added one by one or in parts of `part` values (0: one by one), all of one kind.
struct Step {
  std::size_t announce, count, part;
  XValueKind kind;
};

std::uint32_t valueAt(std::size_t i) { return static_cast<std::uint32_t>(i * 2654435761u); }

}  // namespace

TEST(XFieldValues, EveryValueReadsBackWithItsKind) {
  constexpr std::size_t kChunk = XFields::kChunk;
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"one by one, far past the doubling blocks",
       {{0, 60 * kChunk + 123, 0, XValueKind::Float}}},
      {"announced lists in parts, as binary files hold them",
       {{0, 5, 0, XValueKind::Integer},
        {90 * kChunk + 7, 90 * kChunk + 7, 1024, XValueKind::Float},
        {40 * kChunk, 40 * kChunk, 1024, XValueKind::Integer}}},
      {"announced fewer than come, and more than come",
       {{1000, 3 * kChunk, 1024, XValueKind::Float},
        {70 * kChunk, kChunk / 2, 333, XValueKind::Integer},
        {0, 50 * kChunk, 0, XValueKind::Float}}},
      {"a list that begins exactly at a chunk",
       {{0, kChunk, 0, XValueKind::Integer},
        {64 * kChunk, 64 * kChunk, 1024, XValueKind::Float}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    XFields f;
    std::vector<XValueKind> kinds;
    for (const auto& s : c.steps) {
      if (s.announce) f.expect(s.announce);
      std::vector<std::uint32_t> part;
      for (std::size_t done = 0; done < s.count;) {
        const std::size_t i = kinds.size();
        if (s.part == 0) {
          if (s.kind == XValueKind::Integer)
            f.addInteger(valueAt(i));
          else
            f.addFloat(std::bit_cast<float>(valueAt(i)));
          kinds.push_back(s.kind);
          ++done;
          continue;
        }
        const std::size_t n = std::min(s.part, s.count - done);
        part.resize(n);
        for (std::size_t k = 0; k < n; ++k) part[k] = valueAt(i + k);
        f.addRaw(reinterpret_cast<const std::uint8_t*>(part.data()), n, s.kind);
        kinds.insert(kinds.end(), n, s.kind);
        done += n;
      }
    }
    ASSERT_EQ(f.size(), kinds.size());
    std::size_t wrong = 0, firstWrong = 0;
    for (std::size_t i = 0; i < kinds.size(); ++i)
      if (f.cell(i) != valueAt(i) || f.kind(i) != kinds[i]) {
        if (wrong++ == 0) firstWrong = i;
      }
    EXPECT_EQ(wrong, 0u) << "first wrong value at " << firstWrong;
  }
}

TEST(XFieldValues, TextNumbersKeepTheirKindAndValue) {
  const std::string file =
      "xof 0302txt 0032\n"
      "Values V { 1; -2; +3, 4294967295; -2147483648;\n"
      " 0007 000000000000000000004; -0; # a comment among numbers\n"
      " 1.5e3; -.5; .25; 2e-3, +1.25E+2; 7 // and another\n"
      " 8; \"s\"; 9 }";
  const std::vector<std::uint8_t> bytes(file.begin(), file.end());
  const auto doc = pelagor::xfile::parseXFile(bytes);
  ASSERT_EQ(doc->objects.size(), 1u);
  const XFields& f = doc->objects[0]->fields;
  struct Value {
    XValueKind kind;
    std::uint32_t cell;
  };
  auto i = [](std::int64_t v) { return Value{XValueKind::Integer, static_cast<std::uint32_t>(v)}; };
  auto x = [](float v) { return Value{XValueKind::Float, std::bit_cast<std::uint32_t>(v)}; };
  const std::vector<Value> expected = {
      i(1),      i(-2),     i(3),      i(4294967295), i(-2147483648), i(7),
      i(4),      i(0),      x(1500.f), x(-0.5f),      x(0.25f),       x(0.002f),
      x(125.f),  i(7),      i(8),      {XValueKind::String, 0},       i(9)};
  ASSERT_EQ(f.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(f.kind(k), expected[k].kind);
    EXPECT_EQ(f.cell(k), expected[k].cell);
  }
  EXPECT_EQ(f.string(0), "s");
}

TEST(XFieldValues, CursorReadsEveryValueAcrossRunsAndChunks) {
  constexpr std::size_t kChunk = XFields::kChunk;
  pelagor::xfile::XDataObject o;
  o.templateName = "Values";
  // Runs of alternating kinds, some within one chunk, some across several. Another object
  // filled alongside puts its chunks between this one's.
  pelagor::xfile::XFields other;
  const std::vector<std::size_t> runs = {1, 5, kChunk - 7, 3, 2 * kChunk + 9, 1, kChunk, 17};
  std::vector<XValueKind> kinds;
  for (std::size_t r = 0; r < runs.size(); ++r)
    for (std::size_t k = 0; k < runs[r]; ++k) {
      const std::size_t i = kinds.size();
      other.addInteger(~valueAt(i));
      if (r % 2 == 0) {
        o.fields.addInteger(valueAt(i));
        kinds.push_back(XValueKind::Integer);
      } else {
        o.fields.addFloat(std::bit_cast<float>(valueAt(i) & 0x3FFFFFFFu));
        kinds.push_back(XValueKind::Float);
      }
    }
  auto expected = [&](std::size_t i) {
    return kinds[i] == XValueKind::Integer ? valueAt(i) : valueAt(i) & 0x3FFFFFFFu;
  };
  auto readAt = [&](pelagor::xfile::XFieldCursor& c, std::size_t i) {
    c.seek(i);
    return kinds[i] == XValueKind::Integer ? c.integer("v")
                                           : std::bit_cast<std::uint32_t>(c.number("v"));
  };
  pelagor::xfile::XFieldCursor c(o);
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < kinds.size(); ++i)
    if (readAt(c, i) != expected(i)) ++wrong;
  // Backwards and in strides, so that the cursor looks its values up again.
  for (std::size_t i = kinds.size(); i-- > 0;)
    if (readAt(c, i) != expected(i)) ++wrong;
  for (std::size_t i = 3; i < kinds.size(); i += 4099)
    if (readAt(c, i) != expected(i)) ++wrong;
  EXPECT_EQ(wrong, 0u);
  // An integer where a float lies right after an integer, and the end of the values.
  c.seek(0);
  EXPECT_EQ(c.integer("v"), valueAt(0));
  EXPECT_THROW(c.integer("v"), pelagor::xfile::XFileError);
  c.seek(0);
  EXPECT_EQ(c.number("v"), static_cast<float>(static_cast<std::int32_t>(valueAt(0))));
  c.seek(kinds.size());
  EXPECT_THROW(c.number("v"), pelagor::xfile::XFileError);
}
