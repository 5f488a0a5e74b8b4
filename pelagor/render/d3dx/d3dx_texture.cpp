/*
 * Turns the bytes of an image file into a filled device texture by way of a copy in main memory.
 * Every entry point ends in D3DXCreateTextureFromFileInMemoryEx: the path forms read the whole
 * file first, and the short forms supply default arguments. There the bytes are decoded into a
 * CpuImage, a format the device accepts is chosen, PrepareTextureImage builds the final image, and
 * only then is the texture created and its levels copied in. On success the caller owns the
 * returned reference; on failure the output pointer stays null.
 */
#include "render/d3dx/d3dx_texture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "render/d3dx/image/image_file.h"
#include "render/d3dx/image/texture_image.h"
#include "platform/file_io.h"

namespace {

using namespace pelagor::d3dx;

// Image files above this size are not read into memory.
constexpr std::size_t kMaxImageFileBytes = 512u * 1024u * 1024u;

// Whether the device can make textures of the format.
bool DeviceTakes(IDirect3DDevice8* device, D3DFORMAT format) {
  // GetDirect3D adds a reference to the interface, so every path that obtains it must reach the
  // Release below.
  IDirect3D8* d3d = nullptr;
  if (FAILED(device->GetDirect3D(&d3d)) || !d3d) return false;
  D3DDEVICE_CREATION_PARAMETERS creation{};
  D3DDISPLAYMODE mode{};
  // CheckDeviceFormat answers for one adapter, device type and display format, so both queries
  // must succeed first. A failed query counts as "no", which sends the caller to its fallback
  // format.
  bool ok = SUCCEEDED(device->GetCreationParameters(&creation)) &&
            SUCCEEDED(device->GetDisplayMode(&mode)) &&
            SUCCEEDED(d3d->CheckDeviceFormat(creation.AdapterOrdinal, creation.DeviceType,
                                             mode.Format, 0, D3DRTYPE_TEXTURE, format));
  d3d->Release();
  return ok;
}

// Copies the first face, level by level. The smaller of the two level counts bounds the loop, so
// neither the texture nor the image is indexed past its last level.
HRESULT UploadLevels(IDirect3DTexture8* texture, const CpuImage& image) {
  const UINT levels = std::min<UINT>(texture->GetLevelCount(), image.levels);
  for (UINT level = 0; level < levels; ++level) {
    const ImageSurface& s = image.Surface(0, level);
    D3DLOCKED_RECT locked{};
    if (HRESULT hr = texture->LockRect(level, &locked, nullptr, 0); FAILED(hr)) return hr;
    // The copy below writes s.pitch bytes per row, so a narrower locked row would be overrun. The
    // level is unlocked before leaving.
    if (locked.Pitch < 0 || static_cast<std::size_t>(locked.Pitch) < s.pitch || !locked.pBits) {
      texture->UnlockRect(level);
      return E_FAIL;
    }
    const std::uint32_t rows = FormatRowCount(image.format, s.height);
    auto* dst = static_cast<std::uint8_t*>(locked.pBits);
    // Rows are copied one at a time because the device may pad them: with 256-byte image rows and
    // a locked pitch of 320, row 2 goes from offset 512 to offset 640.
    for (std::uint32_t y = 0; y < rows; ++y)
      std::memcpy(dst + static_cast<std::size_t>(locked.Pitch) * y, s.bytes.data() + s.pitch * y,
                  s.pitch);
    texture->UnlockRect(level);
  }
  return D3D_OK;
}

}  // namespace

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, UINT size,
                                            UINT width, UINT height, UINT mipLevels, DWORD usage,
                                            D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                            DWORD mipFilter, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* info, PALETTEENTRY* /*palette*/,
                                            IDirect3DTexture8** texture) {
  if (texture) *texture = nullptr;
  if (!device || !data || size == 0 || !texture) return D3DERR_INVALIDCALL;
  CpuImage file;
  if (ReadImageFile({static_cast<const std::uint8_t*>(data), size}, file) != ImageError::Ok)
    return D3DXERR_INVALIDDATA;
  // Filled before the cube map is reduced and before any conversion, so it describes the file as
  // stored. It is already written if a later step fails.
  if (info) {
    *info = {file.width,
             file.height,
             1,
             file.levels,
             static_cast<D3DFORMAT>(file.format),
             file.faces == 6 ? D3DRTYPE_CUBETEXTURE : D3DRTYPE_TEXTURE,
             static_cast<D3DXIMAGE_FILEFORMAT>(file.fileType)};
  }
  // A cube map loads as a plain texture of its first face.
  if (file.faces > 1) {
    // Keeps the first face only, which relies on the surfaces being ordered face by face: six
    // faces of 3 levels are 18 surfaces, of which the first 3 remain.
    file.surfaces.resize(file.levels);
    file.faces = 1;
  }

  TextureImageRequest request;
  request.width = width;
  request.height = height;
  request.levels = mipLevels;
  request.filter = filter;
  request.mipFilter = mipFilter;
  request.colorKey = colorKey;
  D3DCAPS8 caps{};
  if (SUCCEEDED(device->GetDeviceCaps(&caps))) {
    request.maxWidth = caps.MaxTextureWidth;
    request.maxHeight = caps.MaxTextureHeight;
  }
  std::uint32_t wanted =
      format == D3DFMT_UNKNOWN ? file.format : static_cast<std::uint32_t>(format);
  if (IsCompressedFormat(wanted)) {
    request.keepCompressed = DeviceTakes(device, static_cast<D3DFORMAT>(wanted));
    if (!request.keepCompressed) wanted = image_format::A8R8G8B8;
  }
  // Also tests the A8R8G8B8 that replaced a refused compressed format. The fallback chosen here is
  // not tested again; if the device refuses it, CreateTexture reports that.
  if (!IsKnownImageFormat(wanted) || !DeviceTakes(device, static_cast<D3DFORMAT>(wanted)))
    wanted = FormatHasAlpha(wanted) ? image_format::A8R8G8B8 : image_format::X8R8G8B8;
  request.format = wanted;

  CpuImage prepared;
  if (PrepareTextureImage(file, request, prepared) != ImageError::Ok) return D3DXERR_INVALIDDATA;

  IDirect3DTexture8* created = nullptr;
  if (HRESULT hr = device->CreateTexture(prepared.width, prepared.height, prepared.levels, usage,
                                         static_cast<D3DFORMAT>(prepared.format), pool, &created);
      FAILED(hr) || !created)
    return FAILED(hr) ? hr : E_FAIL;
  // The caller's pointer is set only after the upload succeeds, so a half-filled texture is
  // released here and never handed out.
  if (HRESULT hr = UploadLevels(created, prepared); FAILED(hr)) {
    created->Release();
    return hr;
  }
  *texture = created;
  return D3D_OK;
}

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice8* device, const char* path, UINT width,
                                     UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                     D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                     D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                     IDirect3DTexture8** texture) {
  if (texture) *texture = nullptr;
  if (!device || !path || !texture) return D3DERR_INVALIDCALL;
  // Stored scenes and models name their textures Windows-style ("Textures\Fish.BMP"):
  // the platform finds the file whatever the separators and letter case.
  const auto bytes = ReadWholeFile(path, kMaxImageFileBytes);
  // An unreadable file and an empty one give different results: E_FAIL here, D3DXERR_INVALIDDATA
  // below.
  if (!bytes) return E_FAIL;
  if (bytes->empty()) return D3DXERR_INVALIDDATA;
  return D3DXCreateTextureFromFileInMemoryEx(
      device, bytes->data(), static_cast<UINT>(bytes->size()), width, height, mipLevels, usage,
      format, pool, filter, mipFilter, colorKey, info, palette, texture);
}

HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice8* device, const char* path,
                                   IDirect3DTexture8** texture) {
  return D3DXCreateTextureFromFileExA(device, path, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                      D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT,
                                      0, nullptr, nullptr, texture);
}

HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice8* device, const void* data, UINT size,
                                          IDirect3DTexture8** texture) {
  return D3DXCreateTextureFromFileInMemoryEx(
      device, data, size, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
      D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, texture);
}
