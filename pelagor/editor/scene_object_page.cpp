/*
 * Puts the state of an object that shows another scene into controls and writes the user's changes
 * back to it. Fill loads the play mode, the scene list and the rest through Refresh. The handlers
 * for the clock and the online box check Filled() and the object before they write, while OnApply
 * changes the linked scene on the button's click. SceneObject is the way to the object throughout
 * and gives null when the page holds none of the right type, so its result is tested before use.
 */
#include "editor/scene_object_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <strings.h>

#include "editor/panels_connect_controls.h"
#include "editor/number_edit.h"
#include "engine/project/project.h"
#include "engine/scene/scene.h"
#include "engine/kinds/scene_ref_object.h"

CSceneObjectPage::CSceneObjectPage(QWidget* parent)
    : CClockPage(kTemplate, CSceneRefObject::kType, parent) {
  auto* grid = new QGridLayout(this);
  auto* scene_group = new QGroupBox("Scene", this);
  auto* scene_layout = new QGridLayout(scene_group);
  scenes_ = new QComboBox(scene_group);
  scenes_->setObjectName("1190");
  auto* apply = new QPushButton("Apply", scene_group);
  apply->setObjectName("1106");
  scene_layout->addWidget(scenes_, 0, 0);
  scene_layout->addWidget(apply, 0, 1);
  online_ = new QCheckBox("Online", this);
  online_->setObjectName("1191");
  // The clock controls are placed in the grid and connected further down, so this call has to come
  // first.
  MakeClockControls();

  int row = 0;
  grid->addWidget(new QLabel("Scene Object Settings", this), row++, 0, 1, 2);
  grid->addWidget(scene_group, row++, 0, 1, 2);
  grid->addWidget(online_, row++, 0, 1, 2);
  grid->addWidget(new QLabel("Obj. Anim. Key", this), row, 0);
  grid->addWidget(position_, row++, 1);
  grid->addWidget(sequential_, row++, 0, 1, 2);
  grid->addWidget(continuous_, row++, 0, 1, 2);
  grid->addWidget(new QLabel("Speed Index", this), row, 0);
  grid->addWidget(speed_, row++, 1);
  grid->addWidget(how_, row++, 0, 1, 2);
  grid->addWidget(play_, row++, 0, 1, 2);
  // row is now one past the last used row; the empty row takes the spare height and keeps the
  // controls together at the top.
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(1, 1);
  // Tight margins: the properties window is narrow.
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setHorizontalSpacing(3);
  FinishLayout();

  connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
  // clicked is raised by the user and not by setChecked, so showing the object's state in FillMore
  // does not set a key.
  connect(online_, &QCheckBox::clicked, this, [this](bool on) {
    CSceneRefObject* object = SceneObject();
    if (!Filled() || !object) return;
    object->SetOnline(on ? 1 : 0);
    object->KeyScene();
  });
  // textChanged is also raised when code sets the text, so the Filled() test is what keeps a
  // refresh from being recorded as a key.
  connect(position_, &QLineEdit::textChanged, this, [this] {
    if (Filled() && SceneObject())
      SceneObject()->KeyPosition(static_cast<float>(GetEditNumber(position_)));
  });
  connect(speed_, &QLineEdit::textChanged, this, [this] {
    if (Filled() && SceneObject())
      SceneObject()->SetSpeed(static_cast<float>(GetEditNumber(speed_)));
  });
  connect(play_, &QPushButton::clicked, this, [this] {
    CSceneRefObject* object = SceneObject();
    if (!Filled() || !object) return;
    // Restarts the clock forward from time zero; its speed and play mode stay as they are.
    object->m_clock.m_direction = 1;
    object->m_clock.m_time = 0.0f;
  });
}

CSceneRefObject* CSceneObjectPage::SceneObject() const {
  CSceneObject* object = Object();
  return object && object->GetType() == CSceneRefObject::kType
             ? static_cast<CSceneRefObject*>(object)
             : nullptr;
}

void CSceneObjectPage::Fill() {
  CSceneRefObject* object = SceneObject();
  if (!object) return;
  ShowContinuous(object->m_continuous != 0);
  // The group shows the clock's play mode, so that a mode click keeps it.
  const int mode = object->m_clock.m_playMode;
  // Modes count from 1 and the buttons from 0: mode 2 checks play_modes_[1], and OnModeClicked
  // turns index 1 back into 2. A mode outside the range checks no button.
  if (mode >= CTimelineClock::kPlayOnce && mode <= CTimelineClock::kPlayPingPong)
    play_modes_[mode - 1]->setChecked(true);
  FillSceneList(*object);
  Refresh();
}

void CSceneObjectPage::FillSceneList(const CSceneRefObject& object) {
  scenes_->clear();
  // "None" has a value of its own: the scene in slot 0 can be chosen as any other.
  scenes_->addItem("None", kNoScene);
  const CScene* current = TheCurrentScene();
  const char* current_name = current ? current->Name() : "";
  for (int slot = 0; slot < CProject::kMaxScenes; ++slot) {
    const CScene* scene = TheProject().Scene(slot);
    // The current scene is left out by name, not by address, so a scene whose name differs from it
    // in case alone is left out too.
    if (!scene || strcasecmp(scene->Name(), current_name) == 0) continue;
    scenes_->addItem(QString::fromLatin1(scene->Name()), slot);
  }
  if (!*object.SceneName()) {
    scenes_->setCurrentIndex(0);
    return;
  }
  // The name's entry (case ignored); no entry is chosen when the scene is not offered.
  int chosen = -1;
  // Starts at 1 to pass over "None", so a scene of that name matches its own entry. The first
  // match ends the loop.
  for (int i = 1; i < scenes_->count() && chosen < 0; ++i)
    if (strcasecmp(scenes_->itemText(i).toLatin1().constData(), object.SceneName()) == 0)
      chosen = i;
  scenes_->setCurrentIndex(chosen);
}

void CSceneObjectPage::OnApply() {
  CSceneRefObject* object = SceneObject();
  // An index of -1, set by FillSceneList when the linked scene is not offered, means no choice,
  // and the object keeps its link.
  if (!object || scenes_->currentIndex() < 0) return;
  const int d = scenes_->currentData().toInt();
  if (d >= 0 && d < CProject::kMaxScenes) {
    CScene* scene = TheProject().Scene(d);
    // The list may be older than the project: a slot emptied since it was filled changes nothing.
    if (!scene) return;
    // Another scene than the linked one: the old link goes, the new scene is found by name
    // at the next draw.
    if (object->m_linked && object->m_linked != scene) object->Unlink();
    object->SetSceneName(scene->Name());
    return;
  }
  if (d != kNoScene) return;
  // "None" forgets the scene, also when it has not been found yet.
  object->Unlink();
  object->SetSceneName("");
}

CTimelineClock* CSceneObjectPage::Clock() const {
  CSceneRefObject* object = SceneObject();
  return object ? &object->m_clock : nullptr;
}

void CSceneObjectPage::FillMore() { online_->setChecked(SceneObject()->Online() != 0); }

// Reads the whole button group instead of the button clicked. With no play mode checked the clock
// keeps its mode.
void CSceneObjectPage::OnModeClicked() {
  CSceneRefObject* object = SceneObject();
  if (!Filled() || !object) return;
  for (int i = 0; i < 3; ++i)
    if (play_modes_[i]->isChecked()) object->m_clock.m_playMode = i + 1;
  object->m_continuous = sequential_->isChecked() ? 0 : 1;
}
