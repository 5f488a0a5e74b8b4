// Something that draws a text at screen pixels in an ARGB colour (the status font).
#pragma once

#include <cstdint>
#include <string>

class TextDrawer {
 public:
  virtual ~TextDrawer() = default;
  virtual void DrawText(float x, float y, std::uint32_t color, const std::string& text) = 0;
};
