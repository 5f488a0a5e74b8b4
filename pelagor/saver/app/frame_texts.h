// The texts one frame draws over the scene: the timed status message, the
// frame-rate lines of the editor and the player, the recording mark and the
// loading message of a data-set switch.
#pragma once

#include <cstdint>
#include <string>

#include "render/framework/text_drawer.h"


inline constexpr std::uint32_t kOpaqueBlack = 0xff000000u;
inline constexpr std::uint32_t kOpaqueWhite = 0xffffffffu;
inline constexpr std::uint32_t kStatusYellow = 0xffffdd00u;
inline constexpr std::uint32_t kRecordRed = 0xffff0000u;

// The one status message of the process.
struct StatusMessage {
  float seconds_left = 0.0f;
  std::string text;
};
StatusMessage& TheStatusMessage();

// Formats the text with "%s" and shows it for the given seconds.
void SetStatusText(const char* text, float seconds);

// Draws the text at its four diagonal neighbours in the outline colour, then
// at (x, y) in the colour.
void DrawOutlinedText(TextDrawer& font, float x, float y, std::uint32_t color,
                      std::uint32_t outline, const std::string& text);

struct StatusTextInputs {
  float last_frame_delta = 0.0f;  // seconds of the last clock tick
  bool player_mode = false;
  bool show_frame_rate = false;
  float frame_rate = 0.0f;
};

// Counts the status message down and draws it; else, in the player with the
// frame-rate flag set, the frame rate.
void DrawStatusText(TextDrawer& font, StatusMessage& status, const StatusTextInputs& in);

struct FrameTextInputs {
  bool player_mode = false;
  bool show_frame_rate = false;  // the display settings' flag
  bool aquarium = false;
  bool recording = false;       // "Record Animation" is on
  float frame_rate = 0.0f;      // measured frames per second
  float texture_memory = 0.0f;  // the device's available texture memory, bytes
};

// The frame-rate lines and the recording mark.
void DrawFrameTexts(TextDrawer& font, const FrameTextInputs& in);

// The loading message of a data-set switch, faded by the tank's fade level.
void DrawLoadingText(TextDrawer& font, const std::string& text, float screen_width,
                     float screen_height, float fade_level);
