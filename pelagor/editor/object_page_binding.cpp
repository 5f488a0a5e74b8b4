#include "editor/object_page_binding.h"

#include "editor/properties_wnd.h"
#include "frame.h"
#include "scene.h"
#include "scene_object.h"

std::function<void(CFrame*)>& ObjectPageTransformHandOff() {
  static std::function<void(CFrame*)> hand_off;
  return hand_off;
}

CObjectPage::CObjectPage(int templateId, int kind, QWidget* parent)
    : QWidget(parent), kind_(kind), frame_([this] { Drop(); }), object_([this] { Drop(); }) {
  setObjectName(QString::number(templateId));
  setAutoFillBackground(true);
}

void CObjectPage::Select(const TreeItemRecord* record) { SelectRecord(record); }

int CObjectPage::SelectRecord(const TreeItemRecord* record) {
  CScene* scene = TheCurrentScene();
  auto* frame = record ? static_cast<CFrame*>(record->object) : nullptr;
  CSceneObject* object = frame ? frame->m_sceneObject : nullptr;
  const int code = object ? object->GetType() : 0;
  // Kinds sit on root frames: the frame must be one of the scene's object slots (a stale
  // record of a deleted object ends here).
  int slot = -1;
  if (scene && frame && code == kind_) {
    for (int i = 0; i < CScene::kMaxObjects && slot < 0; ++i)
      if (scene->m_objects[static_cast<std::size_t>(i)].get() == frame) slot = i;
  }
  if (slot < 0) {
    Drop();
    return code == kind_ ? 0 : code;
  }
  frame_.Bind(frame);
  object_.Bind(object);
  scene->m_selectedTransform = &frame->m_transform;
  scene->m_pickedFrame = frame;
  scene->m_selectedSlot = slot;
  scene->m_selectionKind = code;
  Fill();
  if (CPropertiesWnd* properties = ThePropertiesWnd()) properties->ShowPage(this);
  if (ObjectPageTransformHandOff()) ObjectPageTransformHandOff()(frame);
  return 1;
}

void CObjectPage::Drop() {
  const bool held = frame_ || object_;
  frame_.Unbind();
  object_.Unbind();
  if (held) Dropped();
}
