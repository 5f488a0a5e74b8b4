// JPEG files through libjpeg. Colour and grey pictures become X8R8G8B8; four-channel
// (CMYK) pictures are refused. A file that ends before its last scan, or whose scan data
// stops short of the picture, is refused as truncated; so is a Huffman-coded file too short
// to hold the picture its header announces, before anything of that size is allocated.
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <memory>

#include <jerror.h>
#include <jpeglib.h>

#include "render/d3dx/image/image_readers.h"

namespace pelagor::d3dx {

namespace {

// Everything the decoder touches lives on the heap, so a jump back out of libjpeg leaves
// no automatic object changed behind setjmp.
struct JpegState {
  jpeg_decompress_struct info{};
  jpeg_error_mgr err{};
  std::jmp_buf jump{};
  bool premature = false;
  ImageSurface surface;
};

[[noreturn]] void OnError(j_common_ptr info) {
  auto* state = static_cast<JpegState*>(info->client_data);
  std::longjmp(state->jump, 1);
}

// The data ran out (end of file) or a marker came before the picture was complete: libjpeg
// fills the rest with grey and only warns.
void OnMessage(j_common_ptr info, int level) {
  if (level < 0 && (info->err->msg_code == JWRN_JPEG_EOF || info->err->msg_code == JWRN_HIT_MARKER))
    static_cast<JpegState*>(info->client_data)->premature = true;
}

// Huffman coding spends at least one bit on every 8 x 8 block of every component in a
// progressive file (its first DC scan), and two in a sequential one (the DC difference and
// the end of the block). Arithmetic coding has no such floor.
bool JpegCanFillPicture(const jpeg_decompress_struct& info, std::size_t dataBytes) {
  if (info.arith_code) return true;
  std::uint64_t blocks = 0;
  for (int i = 0; i < info.num_components; ++i)
    blocks += static_cast<std::uint64_t>(info.comp_info[i].width_in_blocks) *
              info.comp_info[i].height_in_blocks;
  const std::uint64_t bitsPerBlock = info.progressive_mode ? 1 : 2;
  return static_cast<std::uint64_t>(dataBytes) * 8 >= blocks * bitsPerBlock;
}

}  // namespace

ImageError ReadJpegImage(ImageBytes data, CpuImage& out) {
  using namespace image_format;
  if (data.size() < 3) return ImageError::Truncated;
  if (data[0] != 0xFF || data[1] != 0xD8) return ImageError::BadHeader;

  const auto state = std::make_unique<JpegState>();
  jpeg_decompress_struct* info = &state->info;
  info->err = jpeg_std_error(&state->err);
  state->err.error_exit = OnError;
  state->err.emit_message = OnMessage;
  info->client_data = state.get();
  if (setjmp(state->jump)) {
    jpeg_destroy_decompress(info);
    return ImageError::Corrupt;
  }
  jpeg_create_decompress(info);
  jpeg_mem_src(info, data.data(), static_cast<unsigned long>(data.size()));
  if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK || state->premature) {
    jpeg_destroy_decompress(info);
    return ImageError::Truncated;
  }
  if (ImageError e = CheckImageDimensions(info->image_width, info->image_height);
      e != ImageError::Ok) {
    jpeg_destroy_decompress(info);
    return e;
  }
  if (info->num_components != 1 && info->num_components != 3) {
    jpeg_destroy_decompress(info);
    return ImageError::Unsupported;
  }
  if (!JpegCanFillPicture(*info, data.size())) {
    jpeg_destroy_decompress(info);
    return ImageError::Truncated;
  }
  info->out_color_space = JCS_EXT_BGRX;  // the byte order of X8R8G8B8 in memory
  jpeg_start_decompress(info);
  state->surface = MakeSurface(X8R8G8B8, info->output_width, info->output_height);
  while (info->output_scanline < info->output_height && !state->premature) {
    JSAMPROW row = state->surface.bytes.data() + state->surface.pitch * info->output_scanline;
    if (jpeg_read_scanlines(info, &row, 1) != 1) break;
  }
  if (state->premature || info->output_scanline < info->output_height) {
    jpeg_destroy_decompress(info);
    return ImageError::Truncated;
  }
  jpeg_finish_decompress(info);
  jpeg_destroy_decompress(info);
  if (state->premature) return ImageError::Truncated;  // the end marker was missing

  CpuImage img;
  img.fileType = ImageFileType::Jpg;
  img.format = X8R8G8B8;
  img.width = state->surface.width;
  img.height = state->surface.height;
  // The unused fourth byte is left as libjpeg wrote it; make it opaque like other readers.
  for (std::size_t i = 3; i < state->surface.bytes.size(); i += 4) state->surface.bytes[i] = 0xFF;
  img.surfaces.push_back(std::move(state->surface));
  out = std::move(img);
  return ImageError::Ok;
}

}  // namespace pelagor::d3dx
