#include "editor/page_table.h"

#include <QLabel>
#include <QTimerEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "engine/objects/camera.h"
#include "editor/object_binding.h"
#include "editor/properties_wnd.h"
#include "editor/scene_tree.h"
#include "editor/tree_items_fill.h"
#include "engine/scene/frame.h"
#include "engine/objects/light.h"
#include "engine/scene/scene.h"

int SlotHoldingFrame(const CScene& scene, const CFrame* frame) {
  for (int i = 0; i < CScene::kMaxObjects; ++i) {
    CFrame* root = scene.m_objects[static_cast<std::size_t>(i)].get();
    if (!root) continue;
    if (root == frame) return i;
    struct Look {
      const CFrame* wanted;
      bool found;
    } look{frame, false};
    root->ForEachFrame(
        [](CFrame* f, void* user) {
          auto* l = static_cast<Look*>(user);
          l->found = l->found || f == l->wanted;
        },
        &look);
    if (look.found) return -1;
  }
  return -2;
}

bool SelectFrameInScene(CScene& scene, CFrame* frame) {
  const int slot = frame ? SlotHoldingFrame(scene, frame) : -2;
  if (slot == -2) return false;
  scene.m_selectedTransform = &frame->m_transform;
  scene.m_pickedFrame = frame;
  scene.m_selectedSlot = slot;
  scene.m_selectionKind =
      slot < 0 ? CScene::kSelectNone
               : (frame->m_sceneObject ? frame->m_sceneObject->GetType() : CScene::kSelectObject);
  return true;
}
