#pragma once

namespace kelvbook {
// How a checksum pass shows its progress and keeps the window alive, without knowing the window.

// The adding frame's three displays ("Checksum:", "Overall progress:", "Current file:") of the
// style in use, and the two ways a pass keeps the program responsive. The frame implements it;
// a pass given none just computes.
class checksum_progress {
 public:
  virtual ~checksum_progress() = default;

  // Whether the adding frame is shown; while it is not, no display is touched.
  virtual bool frame_shown() const = 0;
  // Current positions of the overall and the current-file display.
  virtual int overall_position() const = 0;
  virtual int file_position() const = 0;
  virtual void set_positions(int checksum, int overall, int file) = 0;

  // The CRC-32 pass lets the application handle every pending message after each block.
  virtual void process_pending_messages() = 0;
  // The MD5 and SHA-1 passes only repaint the main form, now and then.
  virtual void repaint_main_form() = 0;
};

// The displays of one pass: notes the overall and current-file positions when the pass starts
// and moves all three by the pass's percentage.
class progress_steps {
 public:
  // `passes` is the number of checksums the pass computes at once: the overall and current-file
  // displays move that many times as far as the checksum display.
  explicit progress_steps(checksum_progress* progress, int passes = 1);

  // Checksum display to `percent`, the other two to their starting position plus `percent`
  // (times the number of passes).
  void show(int percent);
  void process_pending_messages();
  void repaint_main_form();

 private:
  checksum_progress* progress_;
  int overall_base_ = 0;
  int file_base_ = 0;
  int passes_ = 1;
};

}  // namespace kelvbook
