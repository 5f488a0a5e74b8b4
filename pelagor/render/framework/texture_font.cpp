/*
 * Draws text as textured quads from a single texture holding the characters 32 to 126.
 * CreateDeviceResources paints that texture with Qt and records each character's texture
 * rectangle; ResetDeviceResources then adds the vertex buffer and two state blocks, and only after
 * both can DrawText work. The buffer lives in the default pool, so LoseDeviceResources must run
 * before the device is reset, while the managed texture survives until FreeDeviceResources.
 */
#include "render/framework/texture_font.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstring>

namespace {

struct FontVertex {
  float x, y, z, rhw;
  DWORD color;
  float u, v;
};
static_assert(sizeof(FontVertex) == 28);

// Picks the texture side by font height: 20 gives 256, 21 gives 512 and 41 gives 1024.
int TextureSizeFor(int height) {
  if (height > 40) return 1024;
  if (height > 20) return 512;
  return 256;
}

}  // namespace

CTextureFont::CTextureFont(const char* font_name, int height, int flags)
    : height_(height), flags_(flags) {
  std::strncpy(font_name_, font_name ? font_name : "", sizeof font_name_ - 1);
}

CTextureFont::~CTextureFont() { Release(); }

HRESULT CTextureFont::CreateDeviceResources(IDirect3DDevice8* device) {
  if (!device) return E_FAIL;
  // Held without a reference of its own, so the device must outlive the font's resources.
  device_ = device;
  const int wanted = TextureSizeFor(height_);
  tex_width_ = tex_height_ = wanted;
  scale_ = 1.0f;
  D3DCAPS8 caps{};
  device_->GetDeviceCaps(&caps);
  // When the device can't make the wanted size, the glyphs are painted smaller and DrawText
  // enlarges them again. A wanted 1024 on a 512 limit gives a scale of 0.5.
  if (caps.MaxTextureWidth > 0 && static_cast<int>(caps.MaxTextureWidth) < wanted) {
    tex_width_ = tex_height_ = static_cast<int>(caps.MaxTextureWidth);
    scale_ = static_cast<float>(caps.MaxTextureWidth) / static_cast<float>(wanted);
  }
  HRESULT hr = device_->CreateTexture(UINT(tex_width_), UINT(tex_height_), 1, 0, D3DFMT_A4R4G4B4,
                                      D3DPOOL_MANAGED, &texture_);
  if (FAILED(hr)) return hr;
  return RenderGlyphs();
}

HRESULT CTextureFont::RenderGlyphs() {
  // Glyphs need the font database of a running GUI application.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return E_FAIL;
  QImage image(tex_width_, tex_height_, QImage::Format_RGB32);
  image.fill(Qt::black);
  QFont font(QString::fromLatin1(font_name_));
  // Point size at 96 dots per inch, scaled with the texture.
  const double pixels = height_ * 96.0 * scale_ / 72.0;
  // Rounded to the nearest pixel and at least 1; height 12 at scale 1 gives 16 pixels.
  font.setPixelSize(static_cast<int>(pixels + 0.5) > 0 ? static_cast<int>(pixels + 0.5) : 1);
  font.setBold((flags_ & kFlagBold) != 0);
  font.setItalic((flags_ & kFlagItalic) != 0);
  font.setStyleStrategy(QFont::PreferAntialias);
  const QFontMetrics metrics(font);
  {
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    int x = 0, y = 0;
    const int h = metrics.height();
    for (int c = 32; c <= 126; ++c) {
      const QString ch(QChar(static_cast<char16_t>(c)));
      const int w = metrics.horizontalAdvance(ch);
      // The spare column and row between cells keep filtered sampling from picking up a
      // neighbouring glyph.
      if (x + w + 1 > tex_width_) {
        x = 0;
        y += h + 1;
      }
      // Fails as soon as a row would run past the bottom, before anything is copied to the
      // texture.
      if (y + h > tex_height_) return E_FAIL;
      painter.drawText(x, y + metrics.ascent(), ch);
      // Left, top, right and bottom as fractions of the texture, the order DrawText relies on.
      glyphs_[std::size_t(c - 32)] = {float(x) / float(tex_width_), float(y) / float(tex_height_),
                                      float(x + w) / float(tex_width_),
                                      float(y + h) / float(tex_height_)};
      x += w + 1;
    }
  }
  D3DLOCKED_RECT locked{};
  HRESULT hr = texture_->LockRect(0, &locked, nullptr, 0);
  if (FAILED(hr)) return hr;
  auto* rows = static_cast<std::uint8_t*>(locked.pBits);
  for (int row = 0; row < tex_height_; ++row) {
    const QRgb* source = reinterpret_cast<const QRgb*>(image.constScanLine(row));
    // The pitch is in bytes and may exceed the row's texels, so each row is located through it.
    auto* texels = reinterpret_cast<std::uint16_t*>(rows + std::ptrdiff_t(row) * locked.Pitch);
    for (int col = 0; col < tex_width_; ++col) {
      // White on black makes the blue channel a measure of coverage. Its top four bits become the
      // alpha over full white, so 0x80 gives 0x8FFF, and zero coverage gives an empty texel.
      const unsigned a = static_cast<unsigned>(qBlue(source[col])) >> 4;
      texels[col] = a ? static_cast<std::uint16_t>(a * 0x1000u + 0x0fffu) : 0;
    }
  }
  texture_->UnlockRect(0);
  return S_OK;
}

// Between begin and end the calls are recorded instead of applied. A state that DrawText changes
// must be listed here to be restored afterwards.
HRESULT CTextureFont::RecordStateBlock(DWORD* token) {
  IDirect3DDevice8* d = device_;
  d->BeginStateBlock();
  d->SetTexture(0, texture_);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  // Drops nearly transparent pixels. The faintest glyph texel, alpha 1 of 15, is 17 of 255 and
  // still passes when the text colour is opaque.
  d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  d->SetRenderState(D3DRS_ALPHAREF, 0x08);
  d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
  d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
  d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  d->SetRenderState(D3DRS_ZENABLE, FALSE);
  d->SetRenderState(D3DRS_STENCILENABLE, FALSE);
  d->SetRenderState(D3DRS_CLIPPING, TRUE);
  d->SetRenderState(D3DRS_EDGEANTIALIAS, FALSE);
  d->SetRenderState(D3DRS_VERTEXBLEND, FALSE);
  d->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE);
  d->SetRenderState(D3DRS_FOGENABLE, FALSE);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
  d->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
  d->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
  d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
  d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
  d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  return d->EndStateBlock(token);
}

// Call LoseDeviceResources before calling this again, since the buffer and both tokens are
// overwritten. After a failure partway, that same call releases what was made.
HRESULT CTextureFont::ResetDeviceResources() {
  if (!device_) return E_FAIL;
  HRESULT hr =
      device_->CreateVertexBuffer(kMaxVertices * kVertexSize, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC,
                                  0, D3DPOOL_DEFAULT, &vertex_buffer_);
  if (FAILED(hr)) return hr;
  // Both blocks record the same states: one is refilled with the caller's values on each draw, the
  // other keeps the font's.
  hr = RecordStateBlock(&saved_block_);
  if (FAILED(hr)) return hr;
  return RecordStateBlock(&drawing_block_);
}

// Harmless to repeat, because the pointer and tokens are cleared and zero tokens are skipped.
HRESULT CTextureFont::LoseDeviceResources() {
  if (vertex_buffer_) {
    vertex_buffer_->Release();
    vertex_buffer_ = nullptr;
  }
  if (device_) {
    if (saved_block_) device_->DeleteStateBlock(saved_block_);
    if (drawing_block_) device_->DeleteStateBlock(drawing_block_);
  }
  saved_block_ = drawing_block_ = 0;
  return S_OK;
}

HRESULT CTextureFont::FreeDeviceResources() {
  if (texture_) {
    texture_->Release();
    texture_ = nullptr;
  }
  device_ = nullptr;
  return S_OK;
}

HRESULT CTextureFont::Release() {
  // Must come first: deleting the state blocks needs the device pointer that FreeDeviceResources
  // clears.
  LoseDeviceResources();
  return FreeDeviceResources();
}

// The position is the top left corner in screen pixels. Null text succeeds without drawing, while
// missing resources give E_FAIL.
HRESULT CTextureFont::DrawText(float x, float y, DWORD color, const char* text, DWORD flags) {
  if (!device_ || !vertex_buffer_ || !texture_) return E_FAIL;
  if (!text) return S_OK;
  // Captured before the font's states are applied, or the caller's values would be lost.
  device_->CaptureStateBlock(saved_block_);
  device_->ApplyStateBlock(drawing_block_);
  // Vertex shader and stream source are not in the recorded states, so they stay changed after the
  // call.
  device_->SetVertexShader(kVertexFormat);
  device_->SetStreamSource(0, vertex_buffer_, kVertexSize);
  if (flags & kFlagFiltered) {
    // Filtering is among the recorded states, so this lasts for one call; the next starts from
    // point sampling again.
    device_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    device_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
  }
  const float start_x = x;
  const float row_height = (glyphs_[0][3] - glyphs_[0][1]) * float(tex_height_);
  BYTE* bytes = nullptr;
  HRESULT hr = vertex_buffer_->Lock(0, 0, &bytes, D3DLOCK_DISCARD);
  if (FAILED(hr)) {
    device_->ApplyStateBlock(saved_block_);
    return hr;
  }
  auto* vertices = reinterpret_cast<FontVertex*>(bytes);
  UINT pending = 0;
  for (const char* p = text; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '\n') {
      x = start_x;
      y += row_height;
      continue;
    }
    // Characters outside the texture are skipped and take up no width.
    if (c < ' ' || c > '~') continue;
    const auto& g = glyphs_[c - 32];
    // Dividing by the scale undoes the shrinking: 8 texels at scale 0.5 cover 16 pixels.
    const float w = (g[2] - g[0]) * float(tex_width_) / scale_;
    const float h = (g[3] - g[1]) * float(tex_height_) / scale_;
    // Direct3D 8 places pixel centres at whole coordinates, so the half-pixel shift lines texels
    // up with pixels.
    const float left = x - 0.5f, top = y - 0.5f, right = x + w - 0.5f, bottom = y + h - 0.5f;
    FontVertex* v = vertices + pending;
    // Two triangles, both clockwise on screen, as the counter-clockwise culling requires; the last
    // two vertices repeat the shared diagonal.
    v[0] = {left, bottom, 0.9f, 1.0f, color, g[0], g[3]};
    v[1] = {left, top, 0.9f, 1.0f, color, g[0], g[1]};
    v[2] = {right, bottom, 0.9f, 1.0f, color, g[2], g[3]};
    v[3] = {right, top, 0.9f, 1.0f, color, g[2], g[1]};
    v[4] = v[2];
    v[5] = v[1];
    pending += 6;
    x += w;
    // Draws the batch once another six vertices might not fit, so a long text never runs past the
    // buffer.
    if (pending > kMaxVertices - 6) {
      vertex_buffer_->Unlock();
      device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, pending / 3);
      pending = 0;
      // Discard hands out fresh memory while the device may still read the last batch, so the
      // vertex pointer must be taken anew.
      hr = vertex_buffer_->Lock(0, 0, &bytes, D3DLOCK_DISCARD);
      if (FAILED(hr)) {
        device_->ApplyStateBlock(saved_block_);
        return hr;
      }
      vertices = reinterpret_cast<FontVertex*>(bytes);
    }
  }
  vertex_buffer_->Unlock();
  if (pending > 0) device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, pending / 3);
  device_->ApplyStateBlock(saved_block_);
  return S_OK;
}
