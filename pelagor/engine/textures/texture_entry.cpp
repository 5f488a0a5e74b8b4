// Loading, sequences and colour keys of one library texture.
#include "engine/textures/texture_entry.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "render/d3dx/d3dx_texture.h"
#include "platform/file_io.h"
#include "engine/objects/record_bytes.h"

namespace {

// Also keeps the int conversion of the size in CreateFrom in range: the limit is 268435456 bytes.
// CTextureLibrary declares a constant of the same value, so change the two together.
constexpr std::size_t kMaxTextureFileBytes = 256u * 1024u * 1024u;

template <typename T>
void ReleaseEntryRef(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

}  // namespace

CTextureEntry::CTextureEntry(int systemFlag) : m_systemFlag(systemFlag) {}

CTextureEntry::~CTextureEntry() { ReleaseTexture(); }

void CTextureEntry::SetName(const char* name) {
  pelagor::storage::CopyTextField(m_name, kNameSize, name, kNameSize);
}

void CTextureEntry::SetPath(const char* path) {
  pelagor::storage::CopyTextField(m_path, kNameSize, path, kNameSize);
}

// Releasing element 0 here would drop a reference that belongs to m_texture. With m_frameCount
// back at 0, Fetch returns m_texture and no longer looks at m_frames.
void CTextureEntry::ReleaseFrames() {
  // Element 0 is the base texture itself; the frames after it are the entry's own.
  for (std::size_t i = 1; i < m_frames.size(); ++i) ReleaseEntryRef(m_frames[i]);
  m_frames.clear();
  m_frameCount = 0;
  m_currentFrame = 0;
  m_phase = 0.0f;
}

void CTextureEntry::ReleaseTexture() {
  ReleaseFrames();
  ReleaseEntryRef(m_texture);
}

// The texture goes at the last use, but the entry itself stays; CTextureLibrary::Release removes
// it once the count is 0.
int CTextureEntry::Unuse() {
  if (m_useCount == 0) return 0;
  if (m_useCount == 1) ReleaseTexture();
  --m_useCount;
  return 1;
}

// Makes a texture from the pack bytes or from the whole disk file, without touching the entry's
// own state. The caller owns the reference returned in texture, which is null when the call fails
// before reaching the loader.
HRESULT CTextureEntry::CreateFrom(IDirect3DDevice8* device, const TextureSource& source,
                                  bool filtered, IDirect3DTexture8** texture) const {
  *texture = nullptr;
  if (!device) return D3DERR_INVALIDCALL;
  // Declared outside the branches because data points into it until the texture has been created.
  std::optional<std::vector<std::uint8_t>> fileBytes;
  const std::uint8_t* data = nullptr;
  int size = 0;
  if (source.kind == TextureSource::Kind::kPack) {
    if (!FindInPack(source.pack_name, &data, &size)) return E_FAIL;
  } else if (source.kind == TextureSource::Kind::kDisk) {
    fileBytes = ReadWholeFile(source.path, kMaxTextureFileBytes);
    if (!fileBytes || fileBytes->empty()) return E_FAIL;
    data = fileBytes->data();
    size = static_cast<int>(fileBytes->size());
  } else {
    return E_FAIL;
  }
  if (!filtered)
    return D3DXCreateTextureFromFileInMemory(device, data, static_cast<UINT>(size), texture);
  // Takes size, mip count and format from the defaults and filters both the image and its mip
  // levels with the triangle filter. The mirror flag makes the filter reflect at the edges instead
  // of blending with the outside.
  return D3DXCreateTextureFromFileInMemoryEx(
      device, data, static_cast<UINT>(size), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
      D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR,
      D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR, 0, nullptr, nullptr, texture);
}

int CTextureEntry::Load(IDirect3DDevice8* device, const char* path, int keepName) {
  ReleaseTexture();
  if (!path) return 0;
  SetPath(path);
  // Read back from the field, so the file opened is the one m_path names, even when a long path
  // was cut to fit.
  const std::string fullPath = m_path;
  const std::string baseName = FileNameOf(fullPath);

  TextureSource source;
  source.path = fullPath;
  if (FindInPack(baseName, nullptr, nullptr)) {
    source.kind = TextureSource::Kind::kPack;
    source.pack_name = baseName;
  } else {
    source.kind = TextureSource::Kind::kDisk;
  }
  IDirect3DTexture8* texture = nullptr;
  if (FAILED(CreateFrom(device, source, m_systemFlag != 0, &texture)) || !texture) {
    ReleaseEntryRef(texture);
    return 0;
  }
  m_texture = texture;
  // Stored only after success; SetColorKey uses it to fetch the same picture again.
  m_source = source;
  if (!keepName) {
    SetName(baseName.c_str());
    // The first use is counted here, so the library does not count it again for a new entry.
    ++m_useCount;
  }

  // A numbered sequence: the base name split at its first "00".
  const auto split = baseName.find("00");
  // The first "00" counts, wherever it stands: sky1000.dds splits into "sky1" and "0.dds", and its
  // next picture is sky1010.dds.
  if (split == std::string::npos) return 1;
  const std::string prefix = baseName.substr(0, split);
  const std::string suffix = baseName.substr(split + 2);
  const std::string folder = FolderOf(fullPath);
  const bool fromPack = source.kind == TextureSource::Kind::kPack;
  auto frameName = [&](int i) {
    char number[8];
    // Pads to at least two digits: 1 gives "01", 100 gives "100".
    std::snprintf(number, sizeof number, "%.2d", i);
    return prefix + number + suffix;
  };
  int count = 0;
  // The first missing number ends the sequence: with 01, 02 and 04 present, count is 2.
  for (int i = 1; i <= kMaxFrames; ++i) {
    const std::string name = frameName(i);
    const bool found = fromPack ? FindInPack(name, nullptr, nullptr) : FileExists(folder + name);
    if (!found) break;
    count = i;
  }
  // Two more than count: the base texture in front and a null at the end that makes Fetch start
  // over. Three frames give five elements.
  m_frames.assign(static_cast<std::size_t>(count) + 2, nullptr);
  m_frames[0] = m_texture;
  m_currentFrame = 0;
  m_frameCount = count;
  // m_phase counts in units of count pictures, so the rate is divided by count. With 15 frames the
  // rate is 2; a step of 0.1 adds 0.2 to the phase, which Fetch multiplies by 15 to reach picture
  // 3.
  m_rate = count > 0 ? 30.0f / static_cast<float>(count) : 0.0f;
  m_phase = 0.0f;
  for (int i = 1; i <= count; ++i) {
    TextureSource frameSource;
    if (fromPack) {
      frameSource.kind = TextureSource::Kind::kPack;
      frameSource.pack_name = frameName(i);
    } else {
      frameSource.kind = TextureSource::Kind::kDisk;
      frameSource.path = folder + frameName(i);
    }
    IDirect3DTexture8* frame = nullptr;
    if (FAILED(CreateFrom(device, frameSource, false, &frame)) || !frame) {
      ReleaseEntryRef(frame);
      // The frames made so far stay, and the failed one and those after it are null, so Fetch
      // starts over at that point.
      return 0;
    }
    m_frames[static_cast<std::size_t>(i)] = frame;
  }
  return 1;
}

// The returned pointer carries no added reference; it stays the entry's and ends with
// ReleaseTexture.
IDirect3DTexture8* CTextureEntry::Fetch(float appClock, float frameStep) {
  if (m_frameCount < 1 || m_frames.empty()) return m_texture;
  // Several draws at the same clock value advance the sequence only once.
  if (appClock != m_lastClock) {
    m_phase += frameStep * m_rate;
    m_lastClock = appClock;
  }
  const float position = static_cast<float>(m_frameCount) * m_phase;
  // A phase outside the loop (a step backwards, or no finite value) starts it over.
  if (!(position >= 0.0f)) {
    m_phase = 0.0f;
    m_currentFrame = 0;
    return m_frames[0];
  }
  // The integer part of the position; past the last frame (or too large to convert) the
  // terminating null element.
  m_currentFrame = position >= static_cast<float>(m_frameCount + 1) ? m_frameCount + 1
                                                                    : static_cast<int>(position);
  // A null element, normally the terminator, restarts the loop. The overshoot is dropped: with 3
  // frames, position 4.2 selects element 4, and the phase returns to 0 rather than 0.2 pictures
  // in.
  if (IDirect3DTexture8* frame = m_frames[static_cast<std::size_t>(m_currentFrame)]) return frame;
  m_currentFrame = 0;
  m_phase = 0.0f;
  return m_frames[0];
}

int CTextureEntry::SetColorKey(IDirect3DDevice8* device, std::uint32_t argb, int apply) {
  if (!apply) return 0;
  // Kept even if the reload below fails; in that case the old texture stays in place.
  m_colorKey = argb;
  m_colorKeyFlag = 1;
  // Reloaded from where it came from: a texture of the data pack is read from the pack again.
  IDirect3DTexture8* texture = nullptr;
  if (FAILED(CreateFrom(device, m_source, false, &texture)) || !texture) {
    ReleaseEntryRef(texture);
    return 0;
  }
  // Released only once the replacement exists, so a failed reload never leaves the entry without
  // its picture.
  ReleaseEntryRef(m_texture);
  m_texture = texture;
  // Element 0 is an alias of m_texture and would otherwise point to the released texture.
  if (!m_frames.empty()) m_frames[0] = m_texture;
  return KeyTextureTexels(m_texture, argb) ? 1 : 0;
}

bool KeyTextureTexels(IDirect3DTexture8* texture, std::uint32_t argb) {
  if (!texture) return false;
  D3DSURFACE_DESC desc{};
  if (FAILED(texture->GetLevelDesc(0, &desc))) return false;
  const std::uint32_t r = (argb >> 16) & 0xff, g = (argb >> 8) & 0xff, b = argb & 0xff;
  std::uint32_t key = 0;
  int bytes = 0;
  switch (desc.Format) {
    case D3DFMT_A8R8G8B8:
      // Alpha takes part in the comparison here, so a key with alpha 0 does not match an opaque
      // texel of the same colour.
      key = argb;
      bytes = 4;
      break;
    case D3DFMT_A4R4G4B4:
      // Drops the low four bits of each channel: key ffff00ff becomes ff0f. Nearby colours that
      // share the high bits match too.
      key = 0xf000u | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
      bytes = 2;
      break;
    case D3DFMT_A1R5G5B5:
      // Keeps five bits per channel under a set alpha bit: ffff00ff becomes fc1f.
      key = 0x8000u | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
      bytes = 2;
      break;
    default:
      return false;
  }
  D3DLOCKED_RECT locked{};
  if (FAILED(texture->LockRect(0, &locked, nullptr, 0)) || !locked.pBits) return false;
  auto* rows = static_cast<std::uint8_t*>(locked.pBits);
  for (UINT y = 0; y < desc.Height; ++y) {
    // Rows are Pitch bytes apart, which can be more than Width times the texel size.
    std::uint8_t* row = rows + static_cast<std::size_t>(y) * static_cast<std::size_t>(locked.Pitch);
    for (UINT x = 0; x < desc.Width; ++x) {
      std::uint8_t* texel = row + static_cast<std::size_t>(x) * bytes;
      if (bytes == 4) {
        std::uint32_t value;
        std::memcpy(&value, texel, 4);
        // Zero clears alpha together with the colour, so the texel becomes fully transparent
        // black.
        if (value == key) std::memset(texel, 0, 4);
      } else {
        std::uint16_t value;
        std::memcpy(&value, texel, 2);
        if (value == key) std::memset(texel, 0, 2);
      }
    }
  }
  texture->UnlockRect(0);
  return true;
}
