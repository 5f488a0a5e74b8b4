// CTextureViewer: the small "View Texture" window (141) that shows a texture of the library
// at its own size. The texture page and the material pages show their textures in it; a
// left-button release hides it.
#pragma once

#include <QDialog>
#include <QImage>

class IDirect3DTexture8;

class CTextureViewer : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 141;
  static constexpr int kMinSide = 32;      // smaller textures are refused
  static constexpr int kRefusedSide = 64;  // the window's size after a refusal

  explicit CTextureViewer(QWidget* parent = nullptr);
  ~CTextureViewer() override;

  // Shows the top level of the texture at its size: 1; refuses a side below 32 or a
  // compressed texture (hiding the window): 0.
  int ShowTexture(IDirect3DTexture8* texture);

  int ShownWidth() const { return width_; }
  int ShownHeight() const { return height_; }
  const QImage& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int Refuse();

  int width_ = 0;
  int height_ = 0;
  QImage picture_;
};

// The frame's viewer (null before it is made or after it is gone).
CTextureViewer* TheTextureViewer();
