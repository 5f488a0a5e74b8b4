/*
 * Formats the overlay texts of a frame and hands them to the text drawer, with shadows and
 * outlines made by drawing the same text again at shifted places. SetStatusText fills the shared
 * message, while DrawStatusText counts down whichever message it is given.
 */
#include "saver/app/frame_texts.h"

#include "platform/c_format.h"

StatusMessage& TheStatusMessage() {
  static StatusMessage message;
  return message;
}

// A null text becomes an empty one. Going through "%s" keeps percent signs in the text from being
// read as formats.
void SetStatusText(const char* text, float seconds) {
  TheStatusMessage().text = FormatC("%s", text ? text : "");
  TheStatusMessage().seconds_left = seconds;
}

// The coloured text comes last so that it lies over the four outline copies.
void DrawOutlinedText(TextDrawer& font, float x, float y, std::uint32_t color,
                      std::uint32_t outline, const std::string& text) {
  font.DrawText(x + 1, y + 1, outline, text);
  font.DrawText(x + 1, y - 1, outline, text);
  font.DrawText(x - 1, y + 1, outline, text);
  font.DrawText(x - 1, y - 1, outline, text);
  font.DrawText(x, y, color, text);
}

void DrawStatusText(TextDrawer& font, StatusMessage& status, const StatusTextInputs& in) {
  // The time is tested before it is reduced, so the frame that uses it up still draws: 1.0 s with
  // frames of 0.4 s shows three times. Until then the frame rate is held back.
  if (status.seconds_left > 0.0f) {
    status.seconds_left -= in.last_frame_delta;
    font.DrawText(10, 15, kOpaqueBlack, status.text);
    font.DrawText(11, 16, kOpaqueWhite, status.text);
  } else if (in.player_mode && in.show_frame_rate) {
    const std::string text = FormatC("FPS: %.0f", static_cast<double>(in.frame_rate));
    font.DrawText(10, 15, kOpaqueBlack, text);
    font.DrawText(11, 16, kOpaqueWhite, text);
  }
}

void DrawFrameTexts(TextDrawer& font, const FrameTextInputs& in) {
  if (!in.player_mode) {
    // The shown rate is 1.3 times the measured one.
    const std::string text =
        FormatC("FPS: %.1f     Mem Free: %.2f Mb", static_cast<double>(in.frame_rate * 1.3f),
                static_cast<double>(in.texture_memory) * 0.000001);
    font.DrawText(10, 30, kOpaqueBlack, text);
    font.DrawText(11, 31, kOpaqueBlack, text);
    font.DrawText(11, 31, kStatusYellow, text);
  } else if (in.show_frame_rate && !in.aquarium) {
    const std::string text = FormatC("FPS: %.0f", static_cast<double>(in.frame_rate));
    font.DrawText(11, 21, kOpaqueBlack, text);
    font.DrawText(10, 20, kOpaqueWhite, text);
  }
  if (in.recording) font.DrawText(4, 4, kRecordRed, "REC");
}

void DrawLoadingText(TextDrawer& font, const std::string& text, float screen_width,
                     float screen_height, float fade_level) {
  // The level is clamped to a byte and shared by text and outline, so both fade together: 0.5
  // gives alpha 127, text colour 0x7f60dd00 and outline 0x7f000000.
  float a = fade_level * 255.0f;
  int alpha = a >= 255.0f ? 255 : (a <= 0.0f ? 0 : static_cast<int>(a));
  const std::uint32_t high = static_cast<std::uint32_t>(alpha) << 24;
  DrawOutlinedText(font, screen_width / 2 - 100, screen_height * 0.4347826f, high | 0x0060dd00u,
                   high, text);
}
