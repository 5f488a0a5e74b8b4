// CSceneObject: the interface of a scene-object kind attached to a root frame. The frame-tree
// walks draw it and manage its device objects; the scene file saves and restores it as a blob.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/storage/object_notice.h"

class CFrame;
class CKeyTrack;

// The files a scene's kinds reference: a kind's Save adds each one (its collector argument
// points at one of these, or is null).
struct ReferencedFiles {
  std::vector<std::string> paths;
  void Add(const std::string& path) {
    if (path.empty()) return;
    for (const std::string& p : paths)
      if (p == path) return;
    paths.push_back(path);
  }
};

class CSceneObject {
 public:
  virtual ~CSceneObject() { NoticeObjectGone(static_cast<const CSceneObject*>(this)); }
  virtual int GetParams(std::vector<std::string>& /*names*/, std::vector<CKeyTrack*>& /*tracks*/) {
    return 0;
  }
  virtual void* GetObject() { return nullptr; }
  virtual int GetType() { return 0; }
  virtual void SetNode(CFrame* /*frame*/) {}
  virtual int Render(float /*time*/, int /*row*/, int /*setMaterials*/, int /*setTextures*/) {
    return 0;
  }
  virtual std::uint8_t* Save(int* size, void* /*collector*/) {
    *size = 0;
    return nullptr;
  }
  // Reads a saved image of size bytes (as Save gave it); a kind refuses what does not fit.
  virtual void Load(const void* /*blob*/, std::size_t /*size*/) {}
  virtual void Destroy() {}
  virtual void ResetDeviceResources() {}
  // The object changes by itself from frame to frame (a running particle system).
  virtual bool IsAnimating() { return false; }
  virtual void LoseDeviceResources() {}
};
