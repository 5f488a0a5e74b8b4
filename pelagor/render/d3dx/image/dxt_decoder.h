// Decoding of the DXT1 to DXT5 block formats into A8R8G8B8 values.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pelagor::d3dx {

// Decodes a width x height surface of 4x4 blocks (partial blocks at the right and bottom
// edges are cut). False when the format is not a DXT format or size is too small for it.
bool DecodeDxtSurface(std::uint32_t format, const std::uint8_t* blocks, std::size_t size,
                      std::uint32_t width, std::uint32_t height, std::uint32_t* argb);

}  // namespace pelagor::d3dx
