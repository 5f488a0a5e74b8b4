/*
 * Feeds small images, built in memory or written to disk, to the D3DX texture loader and checks
 * the texture that results, without a real graphics device. FakeDevice answers the loader's
 * questions about formats, size limits and display mode, and its CreateTexture makes a
 * RecordingTexture whose levels are plain memory. After a load a test reads the outcome through
 * dev.last(). Fields such as maxSize, createResult and textureFormats must be set before the load
 * they are meant to steer. The device owns the textures, so the pointers it hands out live as long
 * as it does.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "render/d3dx/d3dx_texture.h"
#include "tests/device_stubs.h"
#include "tests/render_d3dx/image_fixtures.h"

namespace {

using fixtures::Bytes;

// A texture that keeps the bytes written into each level.
class RecordingTexture : public StubTexture8 {
 public:
  RecordingTexture(UINT w, UINT h, UINT levels, D3DFORMAT format)
      : width(w), height(h), format(format) {
    // The 0xCD fill marks bytes nobody has written. A level 4 texels wide gets a pitch of 4 * 4 +
    // 16 = 32, so the second half of each row should keep this value.
    for (UINT l = 0; l < levels; ++l) data.emplace_back(PitchOf(l) * std::max(1u, h >> l), 0xCD);
  }
  ULONG AddRef() override { return ++refs; }
  // Only counts: the memory belongs to FakeDevice::textures, so a texture can still be read after
  // its count reaches 0.
  ULONG Release() override {
    const ULONG left = --refs;
    if (left == 0) released = true;
    return left;
  }
  DWORD GetLevelCount() override { return static_cast<DWORD>(data.size()); }
  // The rectangle and the flags are ignored, so a lock hands out the whole level from its first
  // byte.
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT*, DWORD) override {
    if (level >= data.size()) return D3DERR_INVALIDCALL;
    locked->Pitch = static_cast<int>(PitchOf(level));
    locked->pBits = data[level].data();
    return D3D_OK;
  }
  HRESULT UnlockRect(UINT level) override {
    return level < data.size() ? D3D_OK : D3DERR_INVALIDCALL;
  }
  // Rows are locked with 16 spare bytes each, to show that the loader honours the pitch.
  std::size_t PitchOf(UINT level) const { return 4 * std::max(1u, width >> level) + 16; }
  // Puts four bytes together, lowest first, so it suits only formats of 4 bytes per texel. The top
  // byte is widened before the shift because shifting it as an int could reach the sign bit.
  std::uint32_t texel(UINT level, UINT x, UINT y) const {
    const std::uint8_t* p = data[level].data() + PitchOf(level) * y + 4 * x;
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  }

  UINT width, height;
  D3DFORMAT format;
  std::vector<std::vector<std::uint8_t>> data;
  ULONG refs = 1;
  bool released = false;
};

class FakeDirect3D : public StubDirect3D8 {
 public:
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 0; }
  // Adapter, usage and display format play no part; membership in textureFormats decides, which
  // lets a test add a format between two loads.
  HRESULT CheckDeviceFormat(UINT, D3DDEVTYPE, D3DFORMAT, DWORD, D3DRESOURCETYPE type,
                            D3DFORMAT f) override {
    return type == D3DRTYPE_TEXTURE && textureFormats.count(f) ? D3D_OK : D3DERR_NOTAVAILABLE;
  }
  std::set<D3DFORMAT> textureFormats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,
                                        D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4};
};

class FakeDevice : public StubDevice8 {
 public:
  // No reference is taken: d3d is a member of the device, and its AddRef and Release return
  // constants.
  HRESULT GetDirect3D(IDirect3D8** object) override {
    *object = &d3d;
    return D3D_OK;
  }
  HRESULT GetDeviceCaps(D3DCAPS8* caps) override {
    *caps = {};
    caps->MaxTextureWidth = maxSize;
    caps->MaxTextureHeight = maxSize;
    return D3D_OK;
  }
  HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) override {
    *mode = {1024, 768, 60, D3DFMT_X8R8G8B8};
    return D3D_OK;
  }
  HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* p) override {
    *p = {0, D3DDEVTYPE_HAL, nullptr, 0};
    return D3D_OK;
  }
  HRESULT CreateTexture(UINT w, UINT h, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                        IDirect3DTexture8** texture) override {
    // Counted before the result is decided, so a refused creation counts too, and creations == 0
    // means the loader never asked.
    ++creations;
    lastUsage = usage;
    lastPool = pool;
    // On failure *texture is left as it was, so a null result has to come from the loader.
    if (createResult != D3D_OK) return createResult;
    // The level count is taken literally: 0 would give a texture with no levels, where Direct3D
    // itself would build the full chain.
    textures.push_back(std::make_unique<RecordingTexture>(w, h, levels, format));
    *texture = textures.back().get();
    return D3D_OK;
  }
  RecordingTexture& last() { return *textures.back(); }

  FakeDirect3D d3d;
  DWORD maxSize = 4096;
  int creations = 0;
  DWORD lastUsage = 0;
  D3DPOOL lastPool = D3DPOOL_DEFAULT;
  HRESULT createResult = D3D_OK;
  std::vector<std::unique_ptr<RecordingTexture>> textures;
};

// Every texel has the same colour, so stretching and mip filtering should leave it unchanged and
// tests can compare exact values.
Bytes tga32(std::uint16_t w, std::uint16_t h, std::uint32_t argb) {
  Bytes px;
  for (int i = 0; i < w * h; ++i) fixtures::Put32(px, argb);
  return fixtures::Tga(2, w, h, 32, 0x28, px);
}

HRESULT LoadPlain(FakeDevice& dev, const Bytes& file, IDirect3DTexture8** tex) {
  return D3DXCreateTextureFromFileInMemory(&dev, file.data(), static_cast<UINT>(file.size()), tex);
}

TEST(TextureLoaderTest, PlainLoadRoundsTheSizeAndFillsEveryLevel) {
  FakeDevice dev;
  IDirect3DTexture8* tex = nullptr;
  ASSERT_EQ(LoadPlain(dev, tga32(3, 3, 0x80FF8040u), &tex), D3D_OK);
  ASSERT_EQ(tex, &dev.last());
  EXPECT_EQ(dev.last().width, 4u);
  EXPECT_EQ(dev.last().height, 4u);
  EXPECT_EQ(dev.last().format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(dev.lastPool, D3DPOOL_MANAGED);
  // The 3x3 image becomes 4x4, whose full chain is 4, 2, 1: three levels.
  ASSERT_EQ(dev.last().data.size(), 3u);
  for (UINT l = 0; l < 3; ++l) EXPECT_EQ(dev.last().texel(l, 0, 0), 0x80FF8040u) << l;
  // Texel (3, 3) lies outside the 3x3 source, so it shows that the image was stretched over the
  // rounded size and not just copied into a corner.
  EXPECT_EQ(dev.last().texel(0, 3, 3), 0x80FF8040u);
  // The spare bytes at the end of each locked row stay untouched.
  EXPECT_EQ(dev.last().data[0][16], 0xCD);
}

TEST(TextureLoaderTest, FormatFollowsTheFileKind) {
  const Bytes rgb = {10, 20, 30, 40, 50, 60};
  Bytes argb;
  fixtures::Put32(argb, 0x11223344u);
  const struct {
    const char* name;
    Bytes file;
    D3DFORMAT format;
  } cases[] = {
      {"tga 32", tga32(1, 1, 0xFF000000u), D3DFMT_A8R8G8B8},
      {"tga 24", fixtures::Tga(2, 1, 1, 24, 0, {1, 2, 3}), D3DFMT_X8R8G8B8},
      {"bmp 24", fixtures::Bmp(1, 1, 24, 0, {}, {1, 2, 3, 0}), D3DFMT_X8R8G8B8},
      {"bmp 16 5-6-5", fixtures::Bmp(1, 1, 16, 3, {}, {0, 0, 0, 0}, {0xF800, 0x7E0, 0x1F}),
       D3DFMT_R5G6B5},
      {"png rgba", fixtures::Png(1, 1, true, {1, 2, 3, 4}), D3DFMT_A8R8G8B8},
      {"png rgb", fixtures::Png(2, 1, false, rgb), D3DFMT_X8R8G8B8},
      {"jpeg", fixtures::Jpeg(8, 8, 3, Bytes(192, 77)), D3DFMT_X8R8G8B8},
      {"dds 4-4-4-4", fixtures::Dds(1, 1, 1, {0, 16, 0xF00, 0xF0, 0xF, 0xF000}, 0, {0, 0}),
       D3DFMT_A4R4G4B4},
      // R8G8B8 is not a texture format of this device: the nearest one without alpha.
      {"dds 8-8-8", fixtures::Dds(1, 1, 1, {0, 24, 0xFF0000, 0xFF00, 0xFF, 0}, 0, {1, 2, 3}),
       D3DFMT_X8R8G8B8},
  };
  for (const auto& c : cases) {
    FakeDevice dev;
    IDirect3DTexture8* tex = nullptr;
    // An ASSERT, since last() needs at least one texture and this device is new for each case.
    ASSERT_EQ(LoadPlain(dev, c.file, &tex), D3D_OK) << c.name;
    EXPECT_EQ(dev.last().format, c.format) << c.name;
  }
}

TEST(TextureLoaderTest, BlockFormatsStayCompressedOnlyWhenTheDeviceTakesThem) {
  // The two 16-bit end colours are both 0xF800, low byte first: full red in 5-6-5. All indices are
  // 0, so each texel takes the first one.
  const Bytes block = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};  // solid red
  const Bytes file = fixtures::Dds(4, 4, 1, {static_cast<std::uint32_t>(D3DFMT_DXT1)}, 0, block);
  FakeDevice dev;
  IDirect3DTexture8* tex = nullptr;
  ASSERT_EQ(LoadPlain(dev, file, &tex), D3D_OK);
  EXPECT_EQ(dev.last().format, D3DFMT_A8R8G8B8);
  // Level 2 is the 1x1 end of 4, 2, 1: the decoded image gets a full chain although the file holds
  // a single level.
  EXPECT_EQ(dev.last().texel(2, 0, 0), 0xFFFF0000u);
  dev.d3d.textureFormats.insert(D3DFMT_DXT1);
  ASSERT_EQ(LoadPlain(dev, file, &tex), D3D_OK);
  EXPECT_EQ(dev.last().format, D3DFMT_DXT1);
  // Kept compressed, the texture has just the level stored in the file.
  ASSERT_EQ(dev.last().data.size(), 1u);
  EXPECT_TRUE(std::equal(block.begin(), block.end(), dev.last().data[0].begin()));
}

TEST(TextureLoaderTest, ExtendedFormChoosesSizeLevelsFormatAndKey) {
  Bytes px;
  // Each row is magenta, then green. Stretched from 2 to 8 columns with point sampling, columns 0
  // to 3 come from the magenta texel and 4 to 7 from the green one. Magenta is also the colour
  // key, so it must turn into transparent black.
  for (std::uint32_t c : {0xFFFF00FFu, 0xFF00FF00u, 0xFFFF00FFu, 0xFF00FF00u})
    fixtures::Put32(px, c);
  const Bytes file = fixtures::Tga(2, 2, 2, 32, 0x28, px);
  FakeDevice dev;
  IDirect3DTexture8* tex = nullptr;
  D3DXIMAGE_INFO info{};
  ASSERT_EQ(
      D3DXCreateTextureFromFileInMemoryEx(&dev, file.data(), static_cast<UINT>(file.size()), 8, 4,
                                          1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_POINT,
                                          D3DX_DEFAULT, 0xFFFF00FFu, &info, nullptr, &tex),
      D3D_OK);
  EXPECT_EQ(dev.last().width, 8u);
  EXPECT_EQ(dev.last().height, 4u);
  EXPECT_EQ(dev.last().data.size(), 1u);
  EXPECT_EQ(dev.last().texel(0, 0, 0), 0x00000000u);  // keyed
  EXPECT_EQ(dev.last().texel(0, 7, 0), 0xFF00FF00u);
  // The info describes the file, 2x2, and not the 8x4 texture made from it.
  EXPECT_EQ(info.Width, 2u);
  EXPECT_EQ(info.Height, 2u);
  EXPECT_EQ(info.MipLevels, 1u);
  EXPECT_EQ(info.Format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(info.ResourceType, D3DRTYPE_TEXTURE);
  EXPECT_EQ(info.ImageFileFormat, D3DXIFF_TGA);
  // The filtered loader's settings of the texture library: defaults with triangle and mirror.
  ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(
                &dev, file.data(), static_cast<UINT>(file.size()), D3DX_DEFAULT, D3DX_DEFAULT,
                D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR,
                D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR, 0, nullptr, nullptr, &tex),
            D3D_OK);
  // With default sizes the texture stays 2x2, so its chain is 2, 1.
  EXPECT_EQ(dev.last().data.size(), 2u);
  EXPECT_EQ(dev.last().format, D3DFMT_A8R8G8B8);
  // An asked format, and a size above the device's limit.
  dev.maxSize = 1;
  ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(&dev, file.data(), static_cast<UINT>(file.size()),
                                                D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                D3DFMT_R5G6B5, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                D3DX_DEFAULT, 0, nullptr, nullptr, &tex),
            D3D_OK);
  EXPECT_EQ(dev.last().format, D3DFMT_R5G6B5);
  EXPECT_EQ(dev.last().width, 1u);
}

TEST(TextureLoaderTest, FailuresGiveCodesAndNoTexture) {
  FakeDevice dev;
  // Starts as a non-null value that is never followed, so the null check after the first failure
  // shows that the loader clears the output.
  IDirect3DTexture8* tex = reinterpret_cast<IDirect3DTexture8*>(&dev);
  const Bytes good = tga32(1, 1, 0xFFFFFFFFu);
  Bytes cut = fixtures::Bmp(4, 4, 24, 0, {}, Bytes(48, 0));
  // Rows of 4 pixels take 12 bytes, 48 in all; with one byte gone the last row is incomplete.
  cut.resize(cut.size() - 1);
  EXPECT_EQ(LoadPlain(dev, cut, &tex), D3DXERR_INVALIDDATA);
  EXPECT_EQ(tex, nullptr);
  EXPECT_EQ(LoadPlain(dev, Bytes{'x', 'y', 'z'}, &tex), D3DXERR_INVALIDDATA);
  // Bad data must be found before the device is asked for a texture.
  EXPECT_EQ(dev.creations, 0);
  // Each of these four calls spoils one argument: device, data, size, then output pointer.
  EXPECT_EQ(D3DXCreateTextureFromFileInMemory(nullptr, good.data(), 18, &tex), D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXCreateTextureFromFileInMemory(&dev, nullptr, 18, &tex), D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXCreateTextureFromFileInMemory(&dev, good.data(), 0, &tex), D3DERR_INVALIDCALL);
  EXPECT_EQ(
      D3DXCreateTextureFromFileInMemory(&dev, good.data(), static_cast<UINT>(good.size()), nullptr),
      D3DERR_INVALIDCALL);
  // The device's own failure is handed back.
  dev.createResult = D3DERR_OUTOFVIDEOMEMORY;
  EXPECT_EQ(LoadPlain(dev, good, &tex), D3DERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(tex, nullptr);
  // createResult still holds the video memory error, so E_FAIL shows that the missing file is what
  // gets reported.
  EXPECT_EQ(D3DXCreateTextureFromFileA(&dev, "/nonexistent/dir/none.png", &tex), E_FAIL);
  EXPECT_EQ(tex, nullptr);
}

TEST(TextureLoaderTest, LoadsFromAFileOnDisk) {
  const std::string path =
      std::string(std::getenv("TEST_BINARY_DIR") ? std::getenv("TEST_BINARY_DIR") : ".") +
      "/loader_fixture.png";
  const Bytes file = fixtures::Png(2, 2, true, Bytes(16, 200));
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before it is loaded.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  FakeDevice dev;
  IDirect3DTexture8* tex = nullptr;
  ASSERT_EQ(D3DXCreateTextureFromFileA(&dev, path.c_str(), &tex), D3D_OK);
  // Every byte is 200, or 0xC8, so neither averaging nor channel order can change the 1x1 level.
  EXPECT_EQ(dev.last().texel(1, 0, 0), 0xC8C8C8C8u);
  std::remove(path.c_str());
}

// Models name their textures as they were spelt on Windows, relative to the model's folder.
TEST(TextureLoaderTest, WindowsStyleNamesFindTheFileWhateverTheCase) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's folders.
  const fs::path folder =
      fs::path(::testing::TempDir()) / ("windows_names_" + std::to_string(::getpid()));
  fs::create_directories(folder / "textures");
  const Bytes file = fixtures::Bmp(2, 1, 24, 0, {}, Bytes{0, 0, 255, 0, 255, 0, 0, 0});
  std::ofstream(folder / "textures" / "fish.bmp", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  ASSERT_EQ(::mkfifo((folder / "pipe.bmp").c_str(), 0600), 0);
  // The current folder belongs to the whole process, so it is saved here and put back at the end.
  // The checks in between are EXPECTs, which let a failing test still reach that cleanup.
  const fs::path before = fs::current_path();
  fs::current_path(folder);

  FakeDevice dev;
  IDirect3DTexture8* tex = nullptr;
  // Differs from textures/fish.bmp in both separator and case.
  EXPECT_EQ(D3DXCreateTextureFromFileA(&dev, "Textures\\Fish.BMP", &tex), D3D_OK);
  EXPECT_NE(tex, nullptr);
  ::alarm(60);  // a FIFO must fail at once, not wait for a writer
  EXPECT_EQ(D3DXCreateTextureFromFileA(&dev, "Pipe.bmp", &tex), E_FAIL);
  EXPECT_EQ(D3DXCreateTextureFromFileA(&dev, "Textures", &tex), E_FAIL);  // a folder
  ::alarm(0);
  // The first load left a texture here, so null means the failed calls cleared it.
  EXPECT_EQ(tex, nullptr);

  fs::current_path(before);
  fs::remove_all(folder);
}

}  // namespace
