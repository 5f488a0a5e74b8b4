// A bitmap font rendered once into an A4R4G4B4 texture and drawn as
// screen-space quads: the status and frame-rate texts and the saver's key
// texts. Faces are matched by name through the system's font matching, so
// Windows face names find a similar face.
#pragma once

#include <array>
#include <string>

#include "render/device/d3d8.h"
#include "render/framework/text_drawer.h"

class CTextureFont : public TextDrawer {
 public:
  static constexpr int kFlagBold = 1;
  static constexpr int kFlagItalic = 2;
  static constexpr int kFlagFiltered = 4;
  static constexpr DWORD kVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
  static constexpr UINT kVertexSize = 28;
  static constexpr UINT kMaxVertices = 300;

  CTextureFont(const char* font_name, int height, int flags);
  ~CTextureFont() override;
  CTextureFont(const CTextureFont&) = delete;
  CTextureFont& operator=(const CTextureFont&) = delete;

  HRESULT CreateDeviceResources(IDirect3DDevice8* device);
  HRESULT ResetDeviceResources();
  HRESULT LoseDeviceResources();
  HRESULT FreeDeviceResources();
  HRESULT Release();

  HRESULT DrawText(float x, float y, DWORD color, const char* text, DWORD flags = 0);
  // TextDrawer: draws with no extra flags.
  void DrawText(float x, float y, std::uint32_t color, const std::string& text) override {
    DrawText(x, y, color, text.c_str(), 0);
  }

  int TextureWidth() const { return tex_width_; }
  int TextureHeight() const { return tex_height_; }
  float Scale() const { return scale_; }
  // Left, top, right, bottom texture coordinates of a character from ' ' to '~'.
  const std::array<float, 4>& Glyph(char c) const {
    return glyphs_[static_cast<unsigned char>(c) - 32];
  }
  IDirect3DTexture8* Texture() const { return texture_; }

 private:
  HRESULT RenderGlyphs();
  HRESULT RecordStateBlock(DWORD* token);

  char font_name_[80] = {};
  int height_;
  int flags_;
  IDirect3DDevice8* device_ = nullptr;
  IDirect3DTexture8* texture_ = nullptr;
  IDirect3DVertexBuffer8* vertex_buffer_ = nullptr;
  int tex_width_ = 0;
  int tex_height_ = 0;
  float scale_ = 1.0f;
  std::array<std::array<float, 4>, 96> glyphs_{};
  DWORD saved_block_ = 0;
  DWORD drawing_block_ = 0;
};
