/*
 * Poses the frames of a skinned model from timed keys and manages the frame tree. SetTime runs on
 * an animation node: FindKeyBracket picks two keys and a blend factor from each key list in use,
 * and the result goes into the local matrix R of the target frame, not of the node itself. The
 * combined matrix C is not updated here. A frame owns its containers, siblings and children, while
 * target is a plain link that is not deleted.
 */
#include "engine/skinning/skin_frame.h"

#include <cmath>

#include "render/d3dx/d3dx_matrix.h"
#include "render/d3dx/d3dx_quaternion.h"
#include "engine/skinning/skinned_mesh.h"

template <class Key>
SkinKeyBracket FindKeyBracket(const std::vector<Key>& keys, float t) {
  SkinKeyBracket b;
  if (keys.empty()) return b;
  const float last = static_cast<float>(keys.back().time);
  // A last time of 0 would make fmod return NaN, so the first key is held.
  if (last == 0.0f) return b;
  // Time wraps at the last key. With keys at 0, 100 and 200, t = 250 gives u = 50, the pair (0, 1)
  // and a blend of 0.5.
  const float u = std::fmod(t, last);
  std::size_t i = 0;
  while (i < keys.size() && static_cast<float>(keys[i].time) <= u) ++i;
  if (i == 0 || i == keys.size()) return b;
  b.first = i - 1;
  b.second = i;
  const float t0 = static_cast<float>(keys[i - 1].time);
  const float t1 = static_cast<float>(keys[i].time);
  b.blend = t1 == t0 ? 0.0f : (u - t0) / (t1 - t0);
  return b;
}

// The template body is in this source file, so other files can link just to the key types
// instantiated here.
template SkinKeyBracket FindKeyBracket(const std::vector<SkinVectorKey>&, float);
template SkinKeyBracket FindKeyBracket(const std::vector<SkinRotationKey>&, float);
template SkinKeyBracket FindKeyBracket(const std::vector<SkinMatrixKey>&, float);

SkinFrame::SkinFrame() {
  D3DXMatrixIdentity(&R);
  D3DXMatrixIdentity(&T);
  D3DXMatrixIdentity(&O);
  D3DXMatrixIdentity(&C);
}

SkinFrame::~SkinFrame() {
  while (containers) {
    SkinMeshContainer* next = containers->next;
    delete containers;
    containers = next;
  }
  // Siblings are freed in a loop, so a long list does not nest destructor calls.
  while (sibling) {
    SkinFrame* s = sibling;
    sibling = s->sibling;
    // Cut off first, or deleting s would free the rest of the list that this loop still walks.
    s->sibling = nullptr;
    delete s;
  }
  delete firstChild;
}

// Adding A, B and C in turn gives the order A, C, B.
void SkinFrame::AddChild(SkinFrame* child) {
  if (!firstChild) {
    firstChild = child;
  } else {
    child->sibling = firstChild->sibling;
    firstChild->sibling = child;
  }
}

namespace {

D3DXVECTOR3 Lerp(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float s) {
  return {a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s, a.z + (b.z - a.z) * s};
}

}  // namespace

void SkinFrame::SetTime(float t) {
  SkinFrame* f = target;
  if (!f) return;
  if (!matrixKeys.empty()) {
    const SkinKeyBracket b = FindKeyBracket(matrixKeys, t);
    // Matrix keys take precedence over the other lists and are not interpolated: the nearer key is
    // taken, the first one at exactly 0.5.
    f->R = b.blend > 0.5f ? matrixKeys[b.second].value : matrixKeys[b.first].value;
    return;
  }
  D3DXMATRIX m, step;
  D3DXMatrixIdentity(&m);
  bool animated = false;
  if (!scaleKeys.empty()) {
    const SkinKeyBracket b = FindKeyBracket(scaleKeys, t);
    const D3DXVECTOR3 s = Lerp(scaleKeys[b.first].value, scaleKeys[b.second].value, b.blend);
    D3DXMatrixMultiply(&m, &m, D3DXMatrixScaling(&step, s.x, s.y, s.z));
    animated = true;
  }
  if (!rotationKeys.empty()) {
    const SkinKeyBracket b = FindKeyBracket(rotationKeys, t);
    D3DXQUATERNION q1 = rotationKeys[b.first].value, q2 = rotationKeys[b.second].value, q;
    // Negating x, y and z conjugates the quaternion, which reverses a unit quaternion's rotation;
    // both ends are changed before the blend.
    q1.x = -q1.x, q1.y = -q1.y, q1.z = -q1.z;
    q2.x = -q2.x, q2.y = -q2.y, q2.z = -q2.z;
    D3DXQuaternionSlerp(&q, &q1, &q2, b.blend);
    D3DXMatrixMultiply(&m, &m, D3DXMatrixRotationQuaternion(&step, &q));
    animated = true;
  }
  if (!positionKeys.empty()) {
    const SkinKeyBracket b = FindKeyBracket(positionKeys, t);
    const D3DXVECTOR3 p = Lerp(positionKeys[b.first].value, positionKeys[b.second].value, b.blend);
    D3DXMatrixMultiply(&m, &m, D3DXMatrixTranslation(&step, p.x, p.y, p.z));
    animated = true;
  } else {
    // Without position keys the frame keeps its translation as read, which scale or rotation keys
    // would otherwise wipe out.
    D3DXMatrixMultiply(&m, &m, D3DXMatrixTranslation(&step, f->O._41, f->O._42, f->O._43));
  }
  // A node without keys leaves R as it was.
  if (animated) f->R = m;
}
