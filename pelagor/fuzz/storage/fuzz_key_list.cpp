// Any bytes as a key-list image and as a saved track, followed by range edits and
// evaluations driven by the first bytes.
#include <cstdint>
#include <cstring>

#include "engine/storage/key_list.h"
#include "engine/storage/value_tracks.h"

// Takes four bytes as an element size and three times, and offers the rest to a key list and four
// kinds of track. The list is edited only if it accepted the bytes, whereas the tracks are
// evaluated whatever Load returned.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const int elementSize = data[0] % 32;
  const float a = static_cast<float>(data[1] % 64);
  const float b = static_cast<float>(data[2] % 64);
  // Ranges from -8 to 55, so this time can be negative, unlike the other two.
  const float c = static_cast<float>(static_cast<int>(data[3] % 64) - 8);
  const std::uint8_t* body = data + 4;
  const std::size_t length = size - 4;

  CKeyList list(elementSize);
  if (list.Deserialize(body, length)) {
    // A second list read from the same bytes serves as the other list for MoveRange.
    CKeyList other(elementSize);
    other.Deserialize(body, length);
    list.OpenGapAndCopy(a, b, c, nullptr);
    list.MoveRange(b, a, c, &other);
    list.CloseGap(a, c);
    int n = 0;
    list.Serialize(&n);
  }

  CVectorTrack vector;
  CFloatTrack scalar;
  CColorTrack color;
  CRawTrack raw(8 + elementSize);
  vector.Load(body, length);
  scalar.Load(body, length);
  color.Load(body, length);
  raw.Load(body, length);
  for (float t : {a, b, c, a + 0.5f, 1e9f, -3.0f}) {
    vector.Evaluate(t);
    scalar.Evaluate(t);
    scalar.EvaluateLinear(t);
    color.Evaluate(t);
    raw.GetKeys(t);
    if (raw.HasKey()) {
      std::uint8_t sink[64];
      // The remainder keeps the copy below the 64 bytes of sink.
      std::memcpy(sink, raw.Element(1), static_cast<std::size_t>(raw.KeySize()) % 64);
    }
  }
  scalar.MoveKeys(a, b, c, &vector);
  scalar.Evaluate(a);
  return 0;
}
