/*
 * Holds blended draws in a fixed array until Flush sorts them far to near and draws them. A
 * distance of -1 marks an entry as unmeasured, and such entries are not drawn. The queue keeps
 * bare pointers, so frames, bindings and layers must live until the flush.
 */
#include "engine/scene/transparent_queue.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/frame.h"

TransparentQueue& TheTransparentQueue() {
  static TransparentQueue queue;
  return queue;
}

void TransparentQueue::Add(CFrame* frame, CTextureMappingTable* binding, int setMaterials,
                           int setTextures, MaterialLayer* layer) {
  if (m_count >= kCapacity) return;
  TransparentEntry& e = m_entries[static_cast<std::size_t>(m_count++)];
  e = {frame, binding, setMaterials, setTextures, layer, -1.0f};
}

void TransparentQueue::Empty() {
  for (auto& e : m_entries) e.distance = -1.0f;
  m_count = 0;
}

void TransparentQueue::Flush(IDirect3DDevice8* device, float time,
                             const D3DVECTOR* cameraPosition) {
  const auto begin = m_entries.begin();
  const auto end = begin + m_count;
  if (cameraPosition) {
    for (auto it = begin; it != end; ++it) {
      // Distance is taken to the frame's origin, not its geometry, so m_combined must be current.
      const D3DMATRIX& w = it->frame->m_combined;
      const float dx = w._41 - cameraPosition->x;
      const float dy = w._42 - cameraPosition->y;
      const float dz = w._43 - cameraPosition->z;
      it->distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    // Blending needs what lies behind to be drawn already; equal distances keep their queue order.
    std::stable_sort(begin, end, [](const TransparentEntry& a, const TransparentEntry& b) {
      return a.distance > b.distance;
    });
  }
  if (device) {
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  }
  // The end was fixed above: an entry added while drawing is not drawn, and Empty drops it.
  for (auto it = begin; it != end; ++it)
    if (it->distance > -1.0f)
      it->frame->RenderTree(time, it->binding, it->set_materials, it->set_textures, 1, it->layer);
  Empty();
}
