// CTextureEntry: one loaded texture of the library, possibly a numbered sequence.
//
// A base name holding "00" (wave00.dds) is the first picture of a sequence: wave01.dds,
// wave02.dds ... beside it (or in the same pack) play after it, 30 pictures a second of
// scene time, and the sequence starts over.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/device/d3d8.h"
#include "engine/textures/texture_source.h"

class CTextureEntry {
 public:
  static constexpr int kNameSize = 255;
  static constexpr int kMaxFrames = 199;

  explicit CTextureEntry(int systemFlag = 0);
  ~CTextureEntry();
  CTextureEntry(const CTextureEntry&) = delete;
  CTextureEntry& operator=(const CTextureEntry&) = delete;

  // Loads the texture from the pack (by base name) or from path; keepName 1 reloads
  // without touching the name and the use count. Returns 1 on success, 0 without texture
  // (or when a sequence frame failed; the base texture then stays).
  int Load(IDirect3DDevice8* device, const char* path, int keepName);
  // Stores the key, reloads the texture from where it came from and keys its top level.
  // Returns 1 when the texture was reloaded and keyed.
  int SetColorKey(IDirect3DDevice8* device, std::uint32_t argb, int apply);
  void ReleaseTexture();
  // Returns 0 when the count was already 0; at the last use releases the texture.
  int Unuse();

  // The texture to draw now, stepping a sequence by the frame step when the application
  // clock moved.
  IDirect3DTexture8* Fetch(float appClock, float frameStep);

  // Bounded, terminated copies into the fixed fields.
  void SetName(const char* name);
  void SetPath(const char* path);

  char m_name[kNameSize] = {};
  char m_path[kNameSize] = {};
  IDirect3DTexture8* m_texture = nullptr;
  // Element 0 the base texture, 1 ... N the frames, N + 1 null; empty without a sequence.
  std::vector<IDirect3DTexture8*> m_frames;
  int m_currentFrame = 0;
  float m_lastClock = 0.0f;
  int m_frameCount = 0;
  float m_rate = 0.0f;
  float m_phase = 0.0f;
  std::uint32_t m_colorKey = 0;
  int m_colorKeyFlag = 0;
  int m_useCount = 0;
  int m_usedMark = 0;
  int m_systemFlag = 0;
  std::uintptr_t m_treeItem = 0;
  int m_savedId = 0;
  TextureSource m_source;

 private:
  HRESULT CreateFrom(IDirect3DDevice8* device, const TextureSource& source, bool filtered,
                     IDirect3DTexture8** texture) const;
  void ReleaseFrames();
};

// Sets every texel of the texture's top level that equals the key to 0 (A8R8G8B8 as is;
// A4R4G4B4 and A1R5G5B5 compared through the key's high bits with alpha full). Other
// formats are left unkeyed (false).
bool KeyTextureTexels(IDirect3DTexture8* texture, std::uint32_t argb);
