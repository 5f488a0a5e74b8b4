// Recording flag and key-insert hook.
#include "engine/storage/animation_recording.h"

#include <utility>

#include "engine/storage/frame_math.h"

namespace {
bool g_recording = false;
// Built on first use, so it is ready even when called during static initialisation elsewhere.
KeyInsertObserver& Observer() {
  static KeyInsertObserver observer;
  return observer;
}
}  // namespace

bool IsAnimationRecording() { return g_recording; }
void SetAnimationRecording(bool on) { g_recording = on; }

void SetKeyInsertObserver(KeyInsertObserver observer) { Observer() = std::move(observer); }

void NotifyKeyInserted(CKeyTrack& track, int frame) {
  // An empty observer is skipped, so keys can be inserted without one.
  if (Observer()) Observer()(track, frame);
}

// 1.25 seconds at 30 keys per second is 37.5, giving frame 37.
int KeyFrameAt(float sceneTime, float keyRate) {
  return pelagor::storage::TruncToFrame(sceneTime * keyRate);
}
