/*
 * Builds texture inputs in memory or on disk, and reads back what the library made of them. Tga32
 * output can go to Write as a file or to UsePack as a named blob, and TexelsOf returns texels in
 * the same row order and packing, so the two vectors compare directly. SetUp creates the device
 * before the library that uses it, and TearDown undoes this in reverse.
 */
#include "tests/textures/texture_test_support.h"

#include <strings.h>

#include <cstring>
#include <filesystem>
#include <fstream>

std::string Tga32(int width, int height, const std::vector<std::uint32_t>& texels) {
  std::string bytes(18, '\0');
  bytes[2] = 2;  // uncompressed true colour
  // Sizes are stored low byte first: a width of 300 (0x012C) becomes 0x2C, 0x01.
  bytes[12] = static_cast<char>(width & 0xff);
  bytes[13] = static_cast<char>(width >> 8);
  bytes[14] = static_cast<char>(height & 0xff);
  bytes[15] = static_cast<char>(height >> 8);
  bytes[16] = 32;
  bytes[17] = 0x28;  // top row first, 8 alpha bits
  for (std::uint32_t t : texels) {
    // Targa wants blue, green, red, alpha, so 0x80FF4020 is written as 20 40 FF 80.
    bytes.push_back(static_cast<char>(t & 0xff));
    bytes.push_back(static_cast<char>((t >> 8) & 0xff));
    bytes.push_back(static_cast<char>((t >> 16) & 0xff));
    bytes.push_back(static_cast<char>(t >> 24));
  }
  return bytes;
}

std::vector<std::uint32_t> TexelsOf(IDirect3DBaseTexture8* base) {
  std::vector<std::uint32_t> out;
  auto* texture = static_cast<IDirect3DTexture8*>(base);
  D3DSURFACE_DESC desc{};
  if (!texture || FAILED(texture->GetLevelDesc(0, &desc)) || desc.Format != D3DFMT_A8R8G8B8)
    return out;
  D3DLOCKED_RECT locked{};
  if (FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) return out;
  for (UINT y = 0; y < desc.Height; ++y)
    for (UINT x = 0; x < desc.Width; ++x) {
      std::uint32_t v;
      // Rows are stepped by Pitch, which may be larger than Width * 4 because of padding.
      std::memcpy(&v, static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
      out.push_back(v);
    }
  texture->UnlockRect(0);
  return out;
}

void LibraryTest::SetUp() {
  TheEngineContext() = EngineContext{};
  TheTextureLookups() = TextureLookups{};
  // The hook captures this, so it must be replaced before the fixture is destroyed.
  oldHook_ = SetMessageBoxHook([this](std::string_view, std::string_view text) {
    messages_.emplace_back(text);
    return kMessageOk;
  });
  Direct3DResetSystemConfig();
  d3d_ = Direct3DCreate8(D3D_SDK_VERSION);
  ASSERT_NE(d3d_, nullptr);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = 64;
  pp.BackBufferHeight = 64;
  pp.BackBufferFormat = D3DFMT_A8R8G8B8;
  pp.BackBufferCount = 1;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.Windowed = TRUE;
  pp.EnableAutoDepthStencil = TRUE;
  pp.AutoDepthStencilFormat = D3DFMT_D24S8;
  ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                               &dev_),
            D3D_OK);
  library_ = std::make_unique<CTextureLibrary>();
  library_->SetDevice(dev_);
}

void LibraryTest::TearDown() {
  library_.reset();
  TheEngineContext() = EngineContext{};
  TheTextureLookups() = TextureLookups{};
  SetMessageBoxHook(oldHook_);
  if (dev_) {
    // A count of zero shows that no reference to the device outlived the library.
    EXPECT_EQ(dev_->Release(), 0u);
  }
  if (d3d_) d3d_->Release();
}

std::string LibraryTest::Write(const std::string& relative, const std::string& bytes) const {
  const std::string path = env_.Path(relative);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

void LibraryTest::UsePack(std::map<std::string, std::string> blobs) {
  // The lookup hands out pointers into these strings, so they stay valid only until pack_ is
  // changed or destroyed.
  pack_ = std::move(blobs);
  TheTextureLookups().find_in_pack = [this](std::string_view name, const std::uint8_t** data,
                                            int* size) {
    // Names match regardless of case, and the length test stops a prefix from matching a longer
    // key.
    for (const auto& [key, blob] : pack_)
      if (key.size() == name.size() && strncasecmp(key.data(), name.data(), key.size()) == 0) {
        *data = reinterpret_cast<const std::uint8_t*>(blob.data());
        *size = static_cast<int>(blob.size());
        return true;
      }
    return false;
  };
}
