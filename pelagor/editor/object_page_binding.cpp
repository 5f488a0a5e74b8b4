#include "editor/object_page_binding.h"

#include <QLabel>
#include <QLineEdit>

#include "editor/properties_wnd.h"
#include "editor/transform_panel.h"
#include "engine/scene/frame.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

CObjectPage::CObjectPage(int templateId, int kind, QWidget* parent)
    : QWidget(parent), kind_(kind), frame_([this] { Drop(); }), object_([this] { Drop(); }) {
  setObjectName(QString::number(templateId));
  setAutoFillBackground(true);
}

void CObjectPage::FinishLayout() {
  for (QLabel* label : findChildren<QLabel*>()) label->setMinimumWidth(label->sizeHint().width());
  // The page's own edits only: a spin button holds an edit of its own.
  for (QLineEdit* edit : findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
    edit->setMinimumWidth(40);
  resize(sizeHint());
}

void CObjectPage::Select(const TreeItemRecord* record) { SelectRecord(record); }

int CObjectPage::SelectRecord(const TreeItemRecord* record) {
  CScene* scene = TheCurrentScene();
  // Only records of frames name a frame; the frame is read only once the scene is found to
  // hold it among its objects (kinds sit on root frames), so a stale record ends here.
  const int record_code = record ? record->PageCode() : 0;
  const bool names_frame = record_code == page_codes::kFrame || record_code > 100;
  const void* wanted = record && names_frame ? record->object : nullptr;
  int slot = -1;
  for (int i = 0; scene && wanted && i < CScene::kMaxObjects && slot < 0; ++i)
    if (scene->m_objects[static_cast<std::size_t>(i)].get() == wanted) slot = i;
  CFrame* frame = slot >= 0 ? scene->m_objects[static_cast<std::size_t>(slot)].get() : nullptr;
  CSceneObject* object = frame ? frame->m_sceneObject : nullptr;
  const int code = object ? object->GetType() : 0;
  if (code != kind_) {
    Drop();
    return code;
  }
  frame_.Bind(frame);
  object_.Bind(object);
  scene->m_selectedTransform = &frame->m_transform;
  scene->m_pickedFrame = frame;
  scene->m_selectedSlot = slot;
  scene->m_selectionKind = code;
  Fill();
  if (CPropertiesWnd* properties = ThePropertiesWnd()) properties->ShowPage(this);
  if (CTransformPanel* panel = TheTransformPanel()) panel->SetObject(&frame->m_transform);
  return 1;
}

void CObjectPage::Drop() {
  const bool held = frame_ || object_;
  frame_.Unbind();
  object_.Unbind();
  if (held) Dropped();
}
