/*
 * Lets the user select an aquarium, switch map painting and save the painted obstacle map. Select
 * checks a tree record against the current scene before binding the frame and its aquarium, then
 * makes them the scene's selection. The check box writes a flag that lives outside the page, and
 * SaveMap reads the shared fish space grid and tank extents, so neither depends on which aquarium
 * is bound. The map travels from the grid through CollectObstacleMap into a byte vector and from
 * there to the file.
 */
#include "editor/aquarium_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <algorithm>

#include "engine/kinds/aquarium_object.h"
#include "editor/number_edit.h"
#include "editor/properties_wnd.h"
#include "editor/transform_panel.h"
#include "saver/fish/fish_space_grid.h"
#include "engine/scene/frame.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "platform/path_builders.h"
#include "platform/registry.h"
#include "editor/page_table.h"
#include "engine/scene/scene.h"
#include "saver/tankcore/tank_state.h"

namespace {

}  // namespace

// The flag is a function static handed out by reference, so it outlives the page; a page built
// later takes its check mark from it.
int& MapPaintingFlag() {
  static int flag = 0;
  return flag;
}

std::vector<std::uint8_t> CollectObstacleMap(const FishSpaceGrid& grid, int extentX, int extentY) {
  std::vector<std::uint8_t> map;
  if (extentX < 0 || extentY < 0) return map;
  // Both extents are inclusive, hence the + 1. With extentX = 2 and extentY = 3 the map has 3 x 4
  // = 12 bytes, and cell (1, 2) lies at 1 * 4 + 2 = 6. The order of the two loops is the file's
  // layout, so swapping them would change what a reader gets.
  map.reserve(static_cast<std::size_t>(extentX + 1) * static_cast<std::size_t>(extentY + 1));
  for (int x = 0; x <= extentX; ++x)
    for (int y = 0; y <= extentY; ++y)
      map.push_back(grid.Blocked(x, y, FishSpaceGrid::kPaintedPlaneZ) ? 1 : 0);
  return map;
}

std::string MapFilePath() {
  const std::string path = ReadRegString("MapFile", "");
  return path.empty() ? MakeDataPath("map.bin") : path;
}

CAquariumParamPage::CAquariumParamPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QString::number(kTemplate));
  setAutoFillBackground(true);
  auto* grid = new QGridLayout(this);
  int row = 0;
  auto* top = new QLineEdit(this);
  top->setObjectName("1065");
  grid->addWidget(top, row++, 0, 1, 3);
  for (int i = 0; i < kParamCount; ++i) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::number(kFirstParamEdit + i));
    auto* spin = new CSpinButton(this);
    spin->setObjectName(QString::number(kFirstParamSpin + i));
    BindSpinToEdit(spin, edit, 0.1);
    grid->addWidget(new QLabel(QString("Param%1").arg(i + 1), this), row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(spin, row++, 2);
    params_.push_back(edit);
  }
  auto* buttons = new QHBoxLayout;
  for (const auto& [id, text] :
       {std::pair{1024, "7"}, std::pair{1025, "6"}, std::pair{1026, "5"}}) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::number(id));
    buttons->addWidget(b);
  }
  grid->addLayout(buttons, row++, 0, 1, 3);
  for (int id : {1279, 1280}) {
    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setObjectName(QString::number(id));
    grid->addWidget(slider, row++, 0, 1, 3);
  }
  edit_map_ = new QCheckBox("Edit Map", this);
  edit_map_->setObjectName(QString::number(kEditMap));
  // Set before toggled is connected below, so taking over the current flag does not run OnEditMap.
  edit_map_->setChecked(MapPaintingFlag() != 0);
  grid->addWidget(edit_map_, row, 0, 1, 2);
  auto* save = new QPushButton("SAVE", this);
  save->setObjectName(QString::number(kSave));
  grid->addWidget(save, row++, 2);
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(1, 1);
  connect(edit_map_, &QCheckBox::toggled, this, [this] { OnEditMap(); });
  connect(save, &QPushButton::clicked, this, [this] { SaveMap(); });
  resize(sizeHint());
}

void CAquariumParamPage::Clear() {
  frame_.Unbind();
  aquarium_.Unbind();
}

// Clearing first means that any early return leaves both bindings empty, not pointing at the
// previous aquarium. The bindings are made after the last check, so frame and aquarium are bound
// together or not at all.
void CAquariumParamPage::Select(const TreeItemRecord* record) {
  Clear();
  CScene* scene = TheCurrentScene();
  auto* frame = record && scene ? static_cast<CFrame*>(record->object) : nullptr;
  // Only a frame the scene still holds (a stale record ends quietly).
  const int slot = frame ? SlotHoldingFrame(*scene, frame) : -2;
  if (slot == -2 || !frame->m_sceneObject ||
      frame->m_sceneObject->GetType() != CAquariumObject::kType)
    return;
  auto* aquarium = static_cast<CAquariumObject*>(frame->m_sceneObject->GetObject());
  if (!aquarium) return;
  frame_.Bind(frame);
  aquarium_.Bind(aquarium);
  scene->m_selectedTransform = &frame->m_transform;
  scene->m_pickedFrame = frame;
  scene->m_selectedSlot = slot;
  // -2 has already returned above, but another negative slot can still get here. Such a frame is
  // selected and shown, with kSelectNone as its selection kind.
  scene->m_selectionKind = slot < 0 ? CScene::kSelectNone : CAquariumObject::kType;
  if (CPropertiesWnd* properties = ThePropertiesWnd()) properties->ShowPage(this);
  if (CTransformPanel* panel = TheTransformPanel()) panel->SetObject(&frame->m_transform);
}

void CAquariumParamPage::OnEditMap() { MapPaintingFlag() = edit_map_->isChecked() ? 1 : 0; }

// The extents are clamped to the grid's last index, so a tank larger than the grid is saved up to
// the grid's edge and the rows become shorter accordingly. An empty path skips the write and
// counts as -1, which can never equal a map size. A short write fails the same comparison.
bool CAquariumParamPage::SaveMap() {
  const std::vector<std::uint8_t> map = CollectObstacleMap(
      TheFishSpaceGrid(), std::min(g_tankState.extent[0], FishSpaceGrid::kSizeX - 1),
      std::min(g_tankState.extent[1], FishSpaceGrid::kSizeY - 1));
  const std::string path = MapFilePath();
  const int written = path.empty() ? -1 : WriteNewFile(path, map.data(), map.size());
  if (written == static_cast<int>(map.size())) return true;
  MessageF("The map file could not be written:\r\n%s", path.empty() ? "map.bin" : path.c_str());
  return false;
}
