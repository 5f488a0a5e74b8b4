// The page interface of the property pages that own scene tree items and the page table the
// scene tree finds them through.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>

#include "editor/tree_items.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// The page codes of the table.
namespace page_codes {
inline constexpr int kMesh = 1;  // a mesh item under a frame: no page
inline constexpr int kFrame = 2;
inline constexpr int kLight = 4;
inline constexpr int kCamera = 6;
inline constexpr int kTexture = 8;
inline constexpr int kRenderTarget = 9;
inline constexpr int kBuildPanel = 21;
inline constexpr int kText3D = 101;
inline constexpr int kParticles = 103;
inline constexpr int kLensFlare = 104;
inline constexpr int kSkinnedMesh = 105;
inline constexpr int kSceneRef = 106;
inline constexpr int kAquarium = 110;
inline constexpr int kTableSize = 200;
}  // namespace page_codes

class CPageInterface {
 public:
  virtual ~CPageInterface() = default;
  virtual void Unused1() {}
  // Inserts or updates the page's items under *root (every item again with rebuild).
  virtual void FillTree(QTreeWidget* /*tree*/, QTreeWidgetItem** /*root*/, bool /*rebuild*/) {}
  virtual void Select(const TreeItemRecord* /*record*/) {}
  virtual void ContextMenu(const TreeItemRecord& /*record*/) {}
  virtual void Unused2() {}
  virtual void Activate(const TreeItemRecord& /*record*/) {}
};

using PageTable = std::array<CPageInterface*, page_codes::kTableSize>;

class CScene;
class CFrame;
// The slot of the root object whose tree holds the frame; -2 when no object holds it, -1
// when it is a frame inside an object's tree.
int SlotHoldingFrame(const CScene& scene, const CFrame* frame);
// Makes a frame the scene holds the scene's selection (an object by its kind, a frame inside
// a tree as no kind); false, and nothing changed, when the scene holds no such frame.
bool SelectFrameInScene(CScene& scene, CFrame* frame);

