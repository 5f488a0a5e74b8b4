// Reading an image file of any known kind from its bytes. The kind is found from the
// content, not the name. The format each kind gives decides what can be colour-keyed:
//   PNG: A8R8G8B8 with alpha (or a transparency chunk), else X8R8G8B8
//   JPEG: X8R8G8B8
//   BMP: X8R8G8B8 (1 to 32 bits, no alpha); 16 bits keep X1R5G5B5, R5G6B5, A1R5G5B5,
//        A4R4G4B4 or X4R4G4B4 as their bit fields say; bit fields with alpha: A8R8G8B8
//   TGA: 32 bits A8R8G8B8, 24 bits X8R8G8B8, 16 bits A1R5G5B5 (alpha bit counted) or
//        X1R5G5B5; grey and colour-mapped X8R8G8B8, A8R8G8B8 when they carry alpha
//   PPM: X8R8G8B8
//   DDS: as stored (DXT1 to DXT5, or the RGB layouts above and R8G8B8)
#pragma once

#include <optional>

#include "render/d3dx/image/image_readers.h"

namespace pelagor::d3dx {

std::optional<ImageFileType> DetectImageFileType(ImageBytes data);
ImageError ReadImageFile(ImageBytes data, CpuImage& out);

}  // namespace pelagor::d3dx
