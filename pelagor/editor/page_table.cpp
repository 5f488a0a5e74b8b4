/*
 * Turns the choice of a tree item into a scene selection and a simple page for it. Select checks
 * the record's pointer against the current scene, binds the object, writes the scene's selection
 * fields and shows the page; Refresh then copies the bound object's name into the title. The
 * bindings follow object destruction, so a deleted object reads as null at the next refresh. The
 * two free functions at the end locate a frame in the scene's object trees and select it, and
 * Select relies on them for frame records.
 */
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

namespace {

constexpr int kRefreshTimerId = 100;
constexpr int kRefreshPeriodMs = 100;

}  // namespace

// At most one of the three is bound: Select unbinds them all before it binds one. Bound and
// Refresh depend on this, as they take the first that is set.
struct CPlaceholderPage::Binding {
  ObjectBinding<CFrame> frame;
  ObjectBinding<CLight> light;
  ObjectBinding<CCamera> camera;
  void Unbind() {
    frame.Unbind();
    light.Unbind();
    camera.Unbind();
  }
};

CPlaceholderPage::CPlaceholderPage(int templateId, int pageCode, bool refreshTimer, QWidget* parent)
    : QWidget(parent), pageCode_(pageCode), binding_(new Binding) {
  setObjectName(QString::number(templateId));
  setAutoFillBackground(true);
  resize(240, 320);
  auto* layout = new QVBoxLayout(this);
  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("PageTitle"));
  layout->addWidget(title_);
  layout->addStretch(1);
  // The refresh timer runs from creation and is never stopped.
  if (refreshTimer) timerId_ = startTimer(kRefreshPeriodMs);
}

CPlaceholderPage::~CPlaceholderPage() { delete binding_; }

const void* CPlaceholderPage::Bound() const {
  if (binding_->frame) return binding_->frame.Get();
  if (binding_->light) return binding_->light.Get();
  if (binding_->camera) return binding_->camera.Get();
  return nullptr;
}

void CPlaceholderPage::FillTree(QTreeWidget* tree, QTreeWidgetItem** root, bool rebuild) {
  CScene* scene = TheCurrentScene();
  if (!root || !*root) return;
  switch (pageCode_) {
    case page_codes::kFrame:
      if (scene) FillFrameItems(tree, *root, *scene, rebuild);
      break;
    case page_codes::kLight:
      if (scene) FillLightItems(tree, *root, *scene, rebuild);
      break;
    case page_codes::kCamera:
      if (scene) FillCameraItems(tree, *root, *scene, rebuild);
      break;
    // Textures and render targets are listed without a scene, so unlike the cases above these run
    // even when there is none.
    case page_codes::kTexture:
      FillTextureItems(tree, *root, rebuild);
      break;
    case page_codes::kRenderTarget:
      FillRenderTargetItems(tree, *root, rebuild);
      break;
    default:
      break;
  }
}

void CPlaceholderPage::Select(const TreeItemRecord* record) {
  // Unbinding comes first, so a stale record that returns early below leaves the page holding
  // nothing and the scene's selection as it was.
  binding_->Unbind();
  CScene* scene = TheCurrentScene();
  if (record && record->object && scene) {
    const int code = record->PageCode();
    if (code == page_codes::kLight) {
      auto* light = static_cast<CLight*>(record->object);
      // Only a light the scene still holds (a stale record ends quietly).
      const int slot = record->index;
      if (slot < 0 || slot >= CScene::kLightSlots ||
          scene->m_lights[static_cast<std::size_t>(slot)].get() != light)
        return;
      binding_->light.Bind(light);
      scene->m_selectedTransform = light;
      scene->m_selectedSlot = slot;
      scene->m_selectionKind = CScene::kSelectLight;
    } else if (code == page_codes::kCamera) {
      auto* camera = static_cast<CCamera*>(record->object);
      const int slot = record->index;
      // The range test must precede the indexing. The record's pointer is only compared until it
      // matches, so a camera that is already gone is not dereferenced.
      if (slot < 0 || slot >= CScene::kMaxCameras ||
          scene->m_cameras[static_cast<std::size_t>(slot)].get() != camera)
        return;
      binding_->camera.Bind(camera);
      scene->m_selectedTransform = camera;
      scene->m_selectedSlot = slot;
      scene->m_selectionKind = CScene::kSelectCamera;
    } else if (code == page_codes::kFrame || code > 100) {
      // Codes above 100 are object kinds, such as 101 for 3D text, and their records carry a frame
      // just as kFrame records do.
      auto* frame = static_cast<CFrame*>(record->object);
      if (!SelectFrameInScene(*scene, frame)) return;
      binding_->frame.Bind(frame);
    }
  }
  // Also reached without a record, object or scene: nothing is bound then, so the title is emptied
  // and the page is still shown.
  Refresh();
  if (CPropertiesWnd* properties = ThePropertiesWnd()) properties->ShowPage(this);
}

void CPlaceholderPage::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timerId_) return QWidget::timerEvent(event);
  // A hidden page does not refresh.
  if (!isVisible()) return;
  Refresh();
}

void CPlaceholderPage::Refresh() {
  // Stays empty when nothing is bound, which clears the title after the shown object is destroyed.
  QString text;
  if (CFrame* frame = binding_->frame.Get())
    text = QString::fromLatin1(*frame->Caption() ? frame->Caption() : frame->m_transform.Name());
  else if (CLight* light = binding_->light.Get())
    text = QString::fromStdString(light->GetDisplayName());
  else if (CCamera* camera = binding_->camera.Get())
    text = QString::fromLatin1(camera->Name());
  if (title_->text() != text) title_->setText(text);
  ++refreshes_;
}

// Compares addresses only and never reads through the wanted frame, so a stale pointer can be
// passed. The root in slot 3 gives 3, a frame deeper in its tree gives -1, and a frame found in no
// tree gives -2.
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
          // The walk goes on after a match, so the result is accumulated; a plain assignment would
          // let the next frame clear it.
          l->found = l->found || f == l->wanted;
        },
        &look);
    if (look.found) return -1;
  }
  return -2;
}

bool SelectFrameInScene(CScene& scene, CFrame* frame) {
  const int slot = frame ? SlotHoldingFrame(scene, frame) : -2;
  // This test has to come before the frame is touched, since only a frame found in the scene is
  // known to be alive.
  if (slot == -2) return false;
  scene.m_selectedTransform = &frame->m_transform;
  scene.m_pickedFrame = frame;
  scene.m_selectedSlot = slot;
  // An inner frame has slot -1 and gets kSelectNone; a root gets its scene object's type, or
  // kSelectObject when it carries none.
  scene.m_selectionKind =
      slot < 0 ? CScene::kSelectNone
               : (frame->m_sceneObject ? frame->m_sceneObject->GetType() : CScene::kSelectObject);
  return true;
}
