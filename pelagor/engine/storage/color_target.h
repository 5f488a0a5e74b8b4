// CColorTarget: how the colour picker sets a colour on an owner.
//
// SetColor takes a packed A8R8G8B8 value, turns each channel into a float as
// byte x 0.003921569 (red bits 16-23, green 8-15, blue 0-7, alpha 24-31) and hands the
// colour to the owner's setter for that kind (ApplyColor), which records it like any
// other value while animation recording is on.
#pragma once

#include "render/d3d_base_types.h"

// A packed A8R8G8B8 colour as float channels.
D3DCOLORVALUE ColorFromArgb(DWORD argb);

class CColorTarget {
 public:
  virtual ~CColorTarget();  // announces the end (object_notice.h)
  int SetColor(int kind, DWORD argb) {
    ApplyColor(kind, ColorFromArgb(argb));
    return 1;
  }

 protected:
  // The owner's colour setter of the given kind.
  virtual void ApplyColor(int kind, const D3DCOLORVALUE& color) = 0;
};
