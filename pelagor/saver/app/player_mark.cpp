/*
 * Finds, tests and writes the three mark bytes that follow a 32-byte signature. The signature is
 * read from the slot array itself, so the search pattern is the same bytes that the program file
 * holds. The test and the writer both go through FindPlayerMarkSlot, so they agree on the first
 * occurrence and its bounds.
 */
#include "saver/app/player_mark.h"

#include <algorithm>
#include <cstring>

// The slot: signature, then the three mark bytes. Kept even when unused and
// never folded with other constants.
extern "C" {
extern const volatile unsigned char pelagor_player_mark_slot[36];
__attribute__((used, aligned(16))) const volatile unsigned char pelagor_player_mark_slot[36] = {
    'q', 'M', '7', '#', 'P', 'l', 'a', 'y', 'e', 'r', 'S', 'l', 'o', 't', '~', 'R', '4', 'v',
    'K', '2', 'x', '9', '!', 'd', 'W', 'e', '0', 'J', 'z', 'F', '6', 'h', 0,   0,   0,   0};
}

namespace {

const char* SlotBytes() {
  return const_cast<const char*>(reinterpret_cast<const volatile char*>(pelagor_player_mark_slot));
}

}  // namespace

std::string_view PlayerMarkSignature() { return {SlotBytes(), kPlayerMarkSignatureSize}; }

std::string_view PlayerMarkInMemory() { return {SlotBytes() + kPlayerMarkSignatureSize, 3}; }

long FindPlayerMarkSlot(const std::uint8_t* image, std::size_t size) {
  if (!image || size < kPlayerMarkSignatureSize + 3) return -1;
  const std::string_view signature = PlayerMarkSignature();
  const std::uint8_t* end = image + size;
  const std::uint8_t* at = std::search(image, end, signature.begin(), signature.end());
  // The search matches the signature alone, so the room for the mark is checked here. In an image
  // of 100 bytes a signature at offset 65 gives 97, one at 66 gives -1.
  if (at == end || static_cast<std::size_t>(end - at) < kPlayerMarkSignatureSize + 3) return -1;
  return static_cast<long>(at - image) + static_cast<long>(kPlayerMarkSignatureSize);
}

bool ImageCarriesPlayerMark(const std::uint8_t* image, std::size_t size) {
  const long at = FindPlayerMarkSlot(image, size);
  return at >= 0 && std::memcmp(image + at, "SCR", 3) == 0;
}

bool WritePlayerMark(std::vector<std::uint8_t>& image) {
  const long at = FindPlayerMarkSlot(image.data(), image.size());
  if (at < 0) return false;
  std::memcpy(image.data() + at, "SCR", 3);
  return true;
}
