// Scaling of A8R8G8B8 pictures with the loader's filters: none (copy into the top-left
// corner, transparent black beyond), point, linear, triangle and box. Edges wrap unless
// the mirror flags ask for mirroring on that axis.
#pragma once

#include <cstdint>
#include <vector>

namespace pelagor::d3dx {

std::vector<std::uint32_t> ResampleArgb(const std::uint32_t* src, std::uint32_t srcWidth,
                                        std::uint32_t srcHeight, std::uint32_t dstWidth,
                                        std::uint32_t dstHeight, std::uint32_t filter);

}  // namespace pelagor::d3dx
