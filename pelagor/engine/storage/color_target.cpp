// Unpacking of A8R8G8B8 colours.
#include "engine/storage/color_target.h"

#include "engine/storage/object_notice.h"

// Turns packed colours into float channels and passes a dying object's address, as a CColorTarget
// pointer, to NoticeObjectGone.
CColorTarget::~CColorTarget() { NoticeObjectGone(static_cast<const CColorTarget*>(this)); }

D3DCOLORVALUE ColorFromArgb(DWORD argb) {
  constexpr float kByteToChannel = 0.003921569f;
  // Alpha comes last: 0x80FF0000 gives about {1, 0, 0, 0.5}.
  return {static_cast<float>((argb >> 16) & 0xFF) * kByteToChannel,
          static_cast<float>((argb >> 8) & 0xFF) * kByteToChannel,
          static_cast<float>(argb & 0xFF) * kByteToChannel,
          static_cast<float>((argb >> 24) & 0xFF) * kByteToChannel};
}
