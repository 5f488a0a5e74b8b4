/*
 * Copies the top level of a Direct3D texture into a QImage and shows it in a fixed-size dialog,
 * one widget pixel per texel. ShowTexture either gets through all its steps and shows the window,
 * or ends in Refuse, which empties the picture and hides it. Painting uses the kept copy, so the
 * texture is not needed after ShowTexture returns.
 */
#include "editor/texture_viewer.h"

#include <QMouseEvent>
#include <QPainter>
#include <cstring>
#include <vector>

#include "render/device/d3d8.h"
#include "render/d3dx/image/pixel_convert.h"

namespace {

CTextureViewer* g_viewer = nullptr;

bool IsDxt(D3DFORMAT format) {
  return format == D3DFMT_DXT1 || format == D3DFMT_DXT2 || format == D3DFMT_DXT3 ||
         format == D3DFMT_DXT4 || format == D3DFMT_DXT5;
}

}  // namespace

CTextureViewer* TheTextureViewer() { return g_viewer; }

CTextureViewer::CTextureViewer(QWidget* parent) : QDialog(parent) {
  setObjectName(QString::number(kTemplate));
  setWindowTitle(QStringLiteral("View Texture"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  resize(kRefusedSide, kRefusedSide);
  g_viewer = this;
}

CTextureViewer::~CTextureViewer() {
  // The test keeps a newer viewer registered when an older one is destroyed after it.
  if (g_viewer == this) g_viewer = nullptr;
}

int CTextureViewer::Refuse() {
  width_ = 0;
  height_ = 0;
  picture_ = QImage();
  setFixedSize(kRefusedSide, kRefusedSide);
  hide();
  return 0;
}

int CTextureViewer::ShowTexture(IDirect3DTexture8* texture) {
  D3DSURFACE_DESC desc{};
  if (!texture || FAILED(texture->GetLevelDesc(0, &desc))) return Refuse();
  if (static_cast<int>(desc.Width) < kMinSide || static_cast<int>(desc.Height) < kMinSide ||
      IsDxt(desc.Format))
    return Refuse();
  D3DLOCKED_RECT locked{};
  if (FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) return Refuse();
  // The top level by its pitch, then every texel as its red, green and blue.
  pelagor::d3dx::ImageSurface surface;
  surface.width = desc.Width;
  surface.height = desc.Height;
  // The pitch can exceed the bytes of a row's texels, so the copy takes pitch times height,
  // padding included.
  surface.pitch = static_cast<std::size_t>(locked.Pitch);
  surface.bytes.resize(surface.pitch * desc.Height);
  std::memcpy(surface.bytes.data(), locked.pBits, surface.bytes.size());
  // Unlocked before the conversion, so its failure return leaves no lock behind.
  texture->UnlockRect(0);
  std::vector<std::uint32_t> argb;
  if (!pelagor::d3dx::SurfaceToArgb(static_cast<std::uint32_t>(desc.Format), surface, argb))
    return Refuse();
  QImage picture(static_cast<int>(desc.Width), static_cast<int>(desc.Height), QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y) {
    auto* line = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
    const std::uint32_t* src = argb.data() + static_cast<std::size_t>(y) * desc.Width;
    // Format_RGB32 expects 0xff in the top byte, so the texel's alpha is replaced: 0x40102030
    // becomes 0xff102030.
    for (int x = 0; x < picture.width(); ++x) line[x] = 0xff000000u | (src[x] & 0xffffffu);
  }
  picture_ = std::move(picture);
  width_ = picture_.width();
  height_ = picture_.height();
  setFixedSize(width_, height_);
  show();
  raise();
  update();
  return 1;
}

void CTextureViewer::paintEvent(QPaintEvent*) {
  if (width_ <= 0 || height_ <= 0) return;
  QPainter painter(this);
  painter.drawImage(0, 0, picture_);
}

void CTextureViewer::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) hide();
  QDialog::mouseReleaseEvent(event);
}
