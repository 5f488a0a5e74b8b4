/*
 * Turns a pass's percentage into display positions, and does nothing when no progress object was
 * given.
 */
#include "kelvbook/intake/checksum_progress.h"

namespace kelvbook {

progress_steps::progress_steps(checksum_progress* progress, int passes) : progress_(progress), passes_(passes) {
  if (progress_ != nullptr && progress_->frame_shown()) {
    overall_base_ = progress_->overall_position();
    file_base_ = progress_->file_position();
  }
}

void progress_steps::show(int percent) {
  // Counted from the starting positions, so repeated calls don't add up: base 200 with 3 passes at
  // 50 percent gives 350.
  if (progress_ != nullptr && progress_->frame_shown())
    progress_->set_positions(percent, overall_base_ + passes_ * percent, file_base_ + passes_ * percent);
}

void progress_steps::process_pending_messages() {
  if (progress_ != nullptr) progress_->process_pending_messages();
}

void progress_steps::repaint_main_form() {
  if (progress_ != nullptr) progress_->repaint_main_form();
}

}  // namespace kelvbook
