// Stored 3D text and lens flare records from hostile bytes: the first byte picks the kind,
// the rest is the record. A record that loads is saved again (the same bytes but for the
// forced terminators), and a loaded text is built into a mesh as far as that goes without a
// device: face matching, outlines, flattening, tessellation and extrusion.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "render/d3dx/text/d3dx_text.h"
#include "engine/kinds/lens_flare_object.h"
#include "engine/kinds/text3d_object.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t* image = data + 1;
  const std::size_t length = size - 1;
  int saved = 0;
  if (data[0] % 2 == 0) {
    C3DTextObject text;
    text.Load(image, length);
    Check(std::memchr(text.m_text, 0, sizeof text.m_text) != nullptr);
    Check(std::memchr(text.m_face, 0, sizeof text.m_face) != nullptr);
    std::unique_ptr<std::uint8_t[]> out(text.Save(&saved, nullptr));
    Check(saved == C3DTextObject::kRecordSize);
    if (length >= static_cast<std::size_t>(C3DTextObject::kRecordSize)) {
      for (int i = 0; i < saved; ++i)
        if (i != 255 && i != 367) Check(out[static_cast<std::size_t>(i)] == image[i]);
    }
    D3DXTEXTFONT font;
    font.face = text.m_face;
    font.height = text.m_fontHeight;
    font.weight = text.m_weight;
    font.italic = text.m_italic;
    ID3DXMesh* mesh = nullptr;
    D3DXCreateText(nullptr, font, text.m_text, text.m_deviation, text.m_extrusion, &mesh);
    Check(mesh == nullptr);
  } else {
    CLensFlareObject flare;
    flare.Load(image, length);
    std::unique_ptr<std::uint8_t[]> out(flare.Save(&saved, nullptr));
    Check(saved == CLensFlareObject::kRecordSize);
    if (length >= static_cast<std::size_t>(CLensFlareObject::kRecordSize))
      Check(std::memcmp(out.get(), image, CLensFlareObject::kRecordSize) == 0);
  }
  return 0;
}
