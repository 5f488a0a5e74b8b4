// The player mark. A built screen saver is a copy of this program marked as a
// player. The program carries a reserved slot in its data: a
// unique signature followed by three bytes, which the builder sets to "SCR"
// in the copy. The mark test looks at the three bytes after the first
// occurrence of the signature in a program file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

inline constexpr std::size_t kPlayerMarkSignatureSize = 32;

// The signature bytes (the slot itself, so the file holds them once).
std::string_view PlayerMarkSignature();

// The three bytes after the signature in this running program's memory
// (zeros in the unmarked program).
std::string_view PlayerMarkInMemory();

// Offset of the three mark bytes in a program image, or -1 without a slot.
long FindPlayerMarkSlot(const std::uint8_t* image, std::size_t size);

// True when the image's slot holds "SCR".
bool ImageCarriesPlayerMark(const std::uint8_t* image, std::size_t size);

// Writes "SCR" into the image's slot; false when the image has no slot.
bool WritePlayerMark(std::vector<std::uint8_t>& image);
