// The saver window's input rules: what each key, button and mouse move does while the saver
// runs, the mouse-move score that ends it, and the window's close request. Keys arrive as
// virtual-key codes (letters and digits as their upper-case characters); the window maps its
// toolkit's keys to them (SaverVirtualKey).
#pragma once

namespace vk {
inline constexpr int kSpace = 0x20;
inline constexpr int kLeft = 0x25;
inline constexpr int kRight = 0x27;
inline constexpr int kNumpad0 = 0x60;  // ... kNumpad0 + 9
inline constexpr int kMultiply = 0x6A;
inline constexpr int kAdd = 0x6B;
inline constexpr int kSubtract = 0x6D;
inline constexpr int kF1 = 0x70;
inline constexpr int kOther = 0;  // a key of no meaning here
}  // namespace vk

class SaverKeys {
 public:
  // The cursor position to which tank mode 5 returns the cursor: moves there never count.
  static constexpr int kCentreSum = 1024;
  static constexpr float kScoreDecay = 0.98f;
  static constexpr float kScoreLimit = 10.0f;
  // Seconds a key's text shows.
  static constexpr float kTextSeconds = 1.5f;

  // A key pressed, or a mouse button (which counts as a key of no meaning).
  void OnKeyDown(int virtual_key);
  void OnButtonDown();
  // The cursor moved to this screen position.
  void OnMouseMove(int x, int y);
  // Any other message of the window (its 5 ms timer among them): the score decays and may
  // end the saver.
  void OnMessage();
  // A request to close the window.
  void OnClose();

  float MouseScore() const { return score_; }

 private:
  void DecayAndCheck();
  void OnKeyOrButton(int virtual_key);
  void IdleKey(int virtual_key);

  float score_ = 0.0f;
  bool has_last_ = false;
  int last_x_ = 0, last_y_ = 0;
};
