/*
 * Shows one camera's projection and render-to-texture settings, edits them live, and serves the
 * camera entries of the scene tree. The tree hands over records, which HeldCamera checks against
 * the scene before a camera is bound, activated or deleted. Refreshes copy the camera into the
 * controls through FillControls; in the other direction the handlers write into the camera only
 * while Filled() is true, so values the page writes itself are not taken for edits. The number
 * edits share OnNumber, which rebuilds the projection where needed, while this page asks for
 * render targets only on Apply.
 */
#include "editor/camera_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

#include "engine/objects/camera.h"
#include "editor/number_edit.h"
#include "editor/panels_connect_controls.h"
#include "editor/tree_items_fill.h"
#include "engine/objects/engine_context.h"
#include "engine/scene/scene.h"

namespace {

constexpr int kCameraSizes[] = {32, 64, 128, 256, 512, 1024};

// The camera a record names, when the current scene still holds it in the record's slot.
CCamera* HeldCamera(const TreeItemRecord& record) {
  CScene* scene = TheCurrentScene();
  const int slot = record.index;
  if (!scene || !record.object || slot < 0 || slot >= CScene::kMaxCameras) return nullptr;
  CCamera* camera = scene->m_cameras[static_cast<std::size_t>(slot)].get();
  // record.object is only compared, not dereferenced, so a record whose camera is already
  // destroyed can still be tested. A slot that is empty or holds a camera at another address gives
  // null.
  return camera == record.object ? camera : nullptr;
}

}  // namespace

CCameraPage::CCameraPage(QWidget* parent)
    : CAnimTransformPage(kTemplate, kRefreshMs, parent), camera_([this] { Refresh(); }) {
  near_ = MakePageEdit(this, 1024);
  far_ = MakePageEdit(this, 1021);
  ratio_ = MakePageEdit(this, 1022);
  field_of_view_ = MakePageEdit(this, 1023);
  interval_ = MakePageEdit(this, 1254);
  CSpinButton* near_spin = MakePageSpin(this, 1151);
  CSpinButton* far_spin = MakePageSpin(this, 1150);
  CSpinButton* ratio_spin = MakePageSpin(this, 1148);
  CSpinButton* fov_spin = MakePageSpin(this, 1149);
  CSpinButton* interval_spin = MakePageSpin(this, 1255);
  animate_ = MakePageCheck(this, 1182, "Animate");
  render_to_texture_ = MakePageCheck(this, 1071, "Render To Texture");
  two_textures_ = MakePageCheck(this, 1256, "Camera is recording what was recorded");
  render_object_ = MakePageCheck(this, 1257, "Render object with this texture on this texture");
  size_ = new QComboBox(this);
  size_->setObjectName("1195");
  for (int s : kCameraSizes) size_->addItem(QString::asprintf("%d", s), s);
  auto* apply = new QPushButton("Apply", this);
  apply->setObjectName("1106");

  QGridLayout* grid = Grid();
  int row = 1;
  row = AddNumberRow(row, "Near Plane", near_, near_spin);
  row = AddNumberRow(row, "Far Plane", far_, far_spin);
  row = AddNumberRow(row, "Aspect (4:3)", ratio_, ratio_spin);
  row = AddNumberRow(row, "Field of View", field_of_view_, fov_spin);
  grid->addWidget(animate_, row++, 0, 1, 3);
  grid->addWidget(render_to_texture_, row++, 0, 1, 3);
  row = AddNumberRow(row, "Interval", interval_, interval_spin);
  grid->addWidget(new QLabel("Size", this), row, 0);
  grid->addWidget(size_, row++, 1);
  grid->addWidget(two_textures_, row++, 0, 1, 3);
  grid->addWidget(render_object_, row++, 0, 1, 3);
  grid->addWidget(apply, row++, 1);
  grid->setRowStretch(row, 1);
  // The two long captions take two lines in the narrow properties window.
  WrapPageCheck(two_textures_, 170);
  WrapPageCheck(render_object_, 170);
  FinishLayout();

  // The object name doubles as the control's id: OnNumber finds the edit by it, so each name must
  // match a case there.
  for (QLineEdit* e : {near_, far_, ratio_, field_of_view_, interval_}) {
    const int id = e->objectName().toInt();
    connect(e, &QLineEdit::textChanged, this, [this, id] { OnNumber(id); });
  }
  BindSpinToEdit(near_spin, near_, 0.1);
  BindSpinToEdit(far_spin, far_, 0.5);
  BindSpinToEdit(ratio_spin, ratio_, 0.1);
  BindSpinToEdit(fov_spin, field_of_view_, 0.2);
  // The value after a step is the present one minus delta: at 1, delta 1 would give 0 and is
  // refused, while delta -1 gives 2. Text that reads as NaN fails the comparison and is not
  // stepped. Zero can still be typed, since OnNumber accepts it.
  connect(interval_spin, &CSpinButton::deltaPos, this, [this](int delta) {
    if (GetEditNumber(interval_) - delta >= 1) StepEditValue(interval_, delta);
  });
  // Takes the CCamera field a check box drives as a member pointer, so one handler serves the four
  // boxes and stores 1 or 0 at once.
  const auto flag = [this](QCheckBox* box, std::int32_t CCamera::*field) {
    connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
      if (Filled() && camera_) (*camera_.Get()).*field = on ? 1 : 0;
    });
  };
  flag(animate_, &CCamera::m_cameraKeyed);
  flag(render_to_texture_, &CCamera::m_renderToTexture);
  flag(two_textures_, &CCamera::m_twoTextures);
  flag(render_object_, &CCamera::m_renderObjectOnTexture);
  // Only stores the chosen size; CreateRenderTargets is called from OnApply.
  connect(size_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (Filled() && camera_ && index >= 0) camera_->m_textureSize = size_->itemData(index).toInt();
  });
  connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
  Refresh();
}

void CCameraPage::SetCamera(CCamera* camera) {
  camera_.Bind(camera);
  // The size list is set here and not in FillControls, so the periodic refresh leaves it alone.
  // Edits are held first because setCurrentIndex fires the handler that writes to the newly bound
  // camera. A size missing from kCameraSizes, such as 300, leaves the selection as it was.
  HoldEdits();
  if (camera) {
    const int index = size_->findData(camera->m_textureSize);
    if (index >= 0) size_->setCurrentIndex(index);
  }
  TakeName();
}

CAnimTransform* CCameraPage::Shown() const { return camera_.Get(); }

void CCameraPage::FillControls() {
  const QWidget* focused = QApplication::focusWidget();
  if (CCamera* c = camera_.Get()) {
    SetEditNumber(focused, field_of_view_, c->m_fieldOfView);
    SetEditNumber(focused, ratio_, c->m_aspect);
    SetEditNumber(focused, near_, c->m_near);
    SetEditNumber(focused, far_, c->m_far);
    animate_->setChecked(c->m_cameraKeyed != 0);
    render_to_texture_->setChecked(c->m_renderToTexture != 0);
    two_textures_->setChecked(c->m_twoTextures != 0);
    render_object_->setChecked(c->m_renderObjectOnTexture != 0);
    SetEditNumber(focused, interval_, c->m_interval);
  } else {
    // Without a camera only these three edits are handed over for dashes; the other controls keep
    // what they last showed.
    ShowDashes(focused, {far_, ratio_, near_});
  }
}

void CCameraPage::OnNumber(int id) {
  CCamera* c = camera_.Get();
  if (!Filled() || !c) return;
  QLineEdit* edit = findChild<QLineEdit*>(QString::number(id));
  const double v = GetEditNumber(edit);
  const auto f = static_cast<float>(v);
  switch (id) {
    case 1024:
      c->m_near = f;
      break;
    case 1021:
      c->m_far = f;
      break;
    case 1022:
      c->SetAspect(f);
      break;
    case 1023:
      c->SetFieldOfView(f);
      break;
    case 1254:
      // The interval is a whole number from 0 to kMaxInterval: 2.9 becomes 2 and -3 becomes 0. NaN
      // is caught before the cast, since converting it to int is undefined.
      c->m_interval =
          std::isnan(v)
              ? 0
              : static_cast<int>(std::clamp(std::trunc(v), 0.0, double{CCamera::kMaxInterval}));
      // The interval is no part of the projection, so BuildProjection is skipped.
      return;
    default:
      return;
  }
  // Near, far, aspect and field of view all end here, so the projection follows each edit of them.
  c->BuildProjection();
}

void CCameraPage::OnApply() {
  CCamera* c = camera_.Get();
  IDirect3DDevice8* device = TheEngineContext().device;
  if (c && device) c->CreateRenderTargets(device);
}

void CCameraPage::FillTree(QTreeWidget* tree, QTreeWidgetItem** root, bool rebuild) {
  CScene* scene = TheCurrentScene();
  if (!scene || !root || !*root) return;
  FillCameraItems(tree, *root, *scene, rebuild);
  // A camera renamed since its item was made (a new scene names its first camera after
  // adding it) shows its name.
  for (const auto& camera : scene->m_cameras)
    if (QTreeWidgetItem* item = camera ? FindItem(tree, camera->m_treeItem) : nullptr)
      item->setText(0, QString::fromLatin1(camera->Name()));
}

// A null record unbinds the page and selects nothing, while a record that no longer matches its
// slot leaves the page on the camera it has.
void CCameraPage::Select(const TreeItemRecord* record) {
  CCamera* camera = record ? HeldCamera(*record) : nullptr;
  if (record && !camera) return;  // a stale record ends quietly
  SetCamera(camera);
  SelectShown(camera ? record->index : -1, CScene::kSelectCamera);
}

void CCameraPage::ContextMenu(const TreeItemRecord& record) {
  const int command = ChooseFromPageMenu(
      kMenu, {{"Set Active", kSetActive}, {"Delete", kDelete}, {"Add New Camera", kAddCamera}});
  RunMenuCommand(record, command);
}

void CCameraPage::RunMenuCommand(const TreeItemRecord& record, int command) {
  CScene* scene = TheCurrentScene();
  if (!scene) return;
  // Adding needs no camera, so it comes before the record is checked. The other two commands do
  // nothing on a stale record, and a command that matches none of the three has no effect.
  if (command == kAddCamera) {
    scene->AddCamera(-1);
    RefillSceneTree();
    return;
  }
  CCamera* camera = HeldCamera(record);
  if (!camera) return;
  const int slot = record.index;
  if (command == kSetActive) {
    scene->m_currentCamera = slot;
  } else if (command == kDelete) {
    if (slot == scene->m_currentCamera) return;  // the current camera stays
    DeleteFromScene(camera, slot, CScene::kSelectCamera);
  }
}

// Makes the item's camera the current one, as Set Active does, without changing which camera the
// page shows.
void CCameraPage::Activate(const TreeItemRecord& record) {
  CScene* scene = TheCurrentScene();
  if (scene && HeldCamera(record)) scene->m_currentCamera = record.index;
}
