// The destruction notice: every engine object that an editor window may keep a pointer
// to (transforms, cameras, lights, colour targets, keyed material colours, frames and
// scene-object kinds) announces its end from the destructor of its base. Windows that
// are bound to such an object listen and drop the binding before the memory is gone, so
// no timer reads or writes a freed object.
//
// The notice names the base subobject that is being destroyed (an object with several
// such bases is announced once per base); a listener compares it with the same base of
// what it holds (ObjectKeysOf gives them all).
#pragma once

#include <array>
#include <functional>
#include <type_traits>

class CAnimatable;
class CColorTarget;
class CFrame;
class CSceneObject;

using ObjectNoticeFn = std::function<void(const void* gone)>;

// Registers a listener and returns its id (never 0). A listener may add or remove
// listeners (itself included) while it runs.
int AddObjectNoticeListener(ObjectNoticeFn fn);
void RemoveObjectNoticeListener(int id);

// Called by the destructors of the announcing bases.
void NoticeObjectGone(const void* gone);

// The keys under which an object is announced: the address of each announcing base it has
// (null where it has none).
template <class T>
std::array<const void*, 4> ObjectKeysOf(const T* object) {
  std::array<const void*, 4> keys{};
  if (!object) return keys;
  if constexpr (std::is_base_of_v<CAnimatable, T>)
    keys[0] = static_cast<const CAnimatable*>(object);
  if constexpr (std::is_base_of_v<CColorTarget, T>)
    keys[1] = static_cast<const CColorTarget*>(object);
  if constexpr (std::is_base_of_v<CFrame, T>) keys[2] = static_cast<const CFrame*>(object);
  if constexpr (std::is_base_of_v<CSceneObject, T>)
    keys[3] = static_cast<const CSceneObject*>(object);
  if constexpr (!std::is_base_of_v<CAnimatable, T> && !std::is_base_of_v<CColorTarget, T> &&
                !std::is_base_of_v<CFrame, T> && !std::is_base_of_v<CSceneObject, T>)
    keys[0] = object;  // announced by the caller under its own address
  return keys;
}
