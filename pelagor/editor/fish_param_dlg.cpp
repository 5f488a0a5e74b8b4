/*
 * A modeless dialog that edits the table of fish body kinds and the global tuning values while
 * editor tanks exist. Typed changes go straight to the data: OnRowEdit writes the shown row and
 * OnGlobalEdit the tuning values, while Refill goes the other way. updating_ is 0 while code
 * writes the edits, so that their textChanged signals are not taken for typing.
 * ConnectFishParamWindows wraps the tank maker, so that a new tank opens the window and the end of
 * the last one closes it.
 */
#include "editor/fish_param_dlg.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWindow>
#include <cmath>
#include <vector>

#include "engine/kinds/aquarium_object.h"
#include "editor/main_frame.h"
#include "editor/number_edit.h"
#include "saver/tankcore/fish_table.h"
#include "saver/app/app_state.h"

namespace {

// The words of the row fields in the order a row edit reads them and replaces zeros.
constexpr int kReadOrder[CFishParamDlg::kRowFields] = {11, 10, 12, 33, 32, 27, 28,
                                                       9,  8,  7,  6,  5,  4,  3};

// i must be 0 to 5; it is not checked. The pointers lead into the global g_fishTuning, so a write
// through them changes it at once.
float* TuningValue(int i) {
  float* values[] = {&g_fishTuning.P1, &g_fishTuning.P2, &g_fishTuning.P3,
                     &g_fishTuning.P4, &g_fishTuning.P5, &g_fishTuning.P6};
  return values[i];
}

// A QPointer turns null when its dialog is destroyed but keeps its place in the list, so readers
// must test each entry.
std::vector<QPointer<CFishParamDlg>>& Windows() {
  static std::vector<QPointer<CFishParamDlg>> windows;
  return windows;
}

}  // namespace

// Pairs an edit's control id with the word of the row it shows. row_ uses the same order, so
// row_[7] has id 1305 and shows word 10; a changed order here also moves the edits in the layout.
const std::array<CFishParamDlg::RowField, CFishParamDlg::kRowFields>& CFishParamDlg::RowFields() {
  static const std::array<RowField, kRowFields> fields = {{{1295, 3},
                                                           {1296, 4},
                                                           {1297, 5},
                                                           {1298, 6},
                                                           {1299, 7},
                                                           {1300, 8},
                                                           {1301, 9},
                                                           {1305, 10},
                                                           {1308, 11},
                                                           {1307, 12},
                                                           {1309, 28},
                                                           {1310, 27},
                                                           {1311, 32},
                                                           {1312, 33}}};
  return fields;
}

QLineEdit* CFishParamDlg::AddEdit(int id) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::number(id));
  edit->setFixedWidth(58);
  return edit;
}

QLineEdit* CFishParamDlg::Edit(int id) const { return findChild<QLineEdit*>(QString::number(id)); }

CFishParamDlg::CFishParamDlg() : QDialog(nullptr) {
  setObjectName(QString::number(kTemplate));
  setWindowTitle("Fish Param.");
  setModal(false);
  BuildSpeciesTable();
  auto* grid = new QGridLayout(this);
  grid->setHorizontalSpacing(3);
  grid->setVerticalSpacing(3);
  int row = 0;
  const auto label = [this, grid](const char* text, int at) {
    grid->addWidget(new QLabel(text, this), at, 0, 1, 5);
  };
  const auto line = [grid](int at, std::initializer_list<QWidget*> widgets) {
    int column = 0;
    for (QWidget* w : widgets) grid->addWidget(w, at, column++);
  };

  grid->addWidget(new QLabel("Fish Type", this), row, 0, 1, 2);
  type_ = AddEdit(kTypeEdit);
  auto* type_spin = new CSpinButton(this);
  type_spin->setObjectName(QString::number(kTypeSpin));
  grid->addWidget(type_, row, 2);
  grid->addWidget(type_spin, row++, 3);
  name_ = new QLineEdit(this);
  name_->setObjectName(QString::number(kNameEdit));
  name_->setReadOnly(true);
  grid->addWidget(name_, row, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  for (const auto& [id, text] :
       {std::pair{1306, "D"}, std::pair{1313, "S"}, std::pair{1314, "L"}}) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::number(id));
    b->setFixedWidth(24);
    buttons->addWidget(b);
  }
  grid->addLayout(buttons, row++, 3, 1, 2);

  for (std::size_t i = 0; i < row_.size(); ++i) row_[i] = AddEdit(RowFields()[i].id);
  label("Elasticnost Ribe", row++);
  line(row++, {row_[0], row_[1], row_[2], row_[3], row_[4]});
  label("el. peraja P13 i P2", row++);
  line(row++, {row_[5], row_[6]});
  label("ii, ti, fi Idle", row++);
  line(row++, {row_[7], row_[8], row_[9]});
  label("Max/Min Speed", row++);
  line(row++, {row_[10], row_[11]});
  grid->addWidget(new QLabel("i_rotat", this), row, 0);
  grid->addWidget(row_[12], row, 1);
  grid->addWidget(new QLabel("i_speed", this), row, 2);
  grid->addWidget(row_[13], row++, 3);

  for (int i = 0; i < kTuningValues; ++i) {
    tuning_[static_cast<std::size_t>(i)] = AddEdit(kFirstTuningEdit + i);
    auto* spin = new CSpinButton(this);
    spin->setObjectName(QString::number(kFirstTuningSpin + i));
    // Two columns of three: i = 4 (P5) lands in the second row of the right column, beside P2.
    const int at = row + i % 3;
    const int column = i < 3 ? 0 : 3;
    auto* pair = new QHBoxLayout;
    pair->addWidget(new QLabel(QString("P%1").arg(i + 1), this));
    pair->addWidget(tuning_[static_cast<std::size_t>(i)]);
    pair->addWidget(spin);
    grid->addLayout(pair, at, column, 1, i < 3 ? 3 : 2);
    QLineEdit* edit = tuning_[static_cast<std::size_t>(i)];
    connect(spin, &CSpinButton::deltaPos, this,
            [edit](int delta) { StepEditValue(edit, 0.2 * delta); });
    connect(edit, &QLineEdit::textChanged, this, [this] { OnGlobalEdit(); });
  }
  row += 3;
  grid->setRowStretch(row, 1);

  connect(type_spin, &CSpinButton::deltaPos, this,
          [this](int delta) { StepEditValue(type_, delta); });
  connect(type_, &QLineEdit::textChanged, this, [this] { OnRowEdit(); });
  for (QLineEdit* edit : row_)
    connect(edit, &QLineEdit::textChanged, this, [this] { OnRowEdit(); });
  Refill();
  // The type edit shows the row from the start, as after every row edit.
  updating_ = 0;
  SetEditNumber(nullptr, type_, body_kind_);
  updating_ = 1;
}

// Shows row body_kind_ and the tuning values, but leaves the type edit alone; a missing row shows
// zeros. It ends with updating_ at 1, so a caller that goes on writing edits must clear the flag
// again.
void CFishParamDlg::Refill() {
  updating_ = 0;
  const FishBodyKind* row = BodyKindRow(body_kind_);
  for (std::size_t i = 0; i < row_.size(); ++i)
    SetEditNumber(nullptr, row_[i], row ? row->Word(RowFields()[i].word) : 0.0);
  name_->setText(QString::fromLatin1(BodyKindName(body_kind_)));
  for (int i = 0; i < kTuningValues; ++i)
    SetEditNumber(nullptr, tuning_[static_cast<std::size_t>(i)], *TuningValue(i));
  updating_ = 1;
}

void CFishParamDlg::OnRowEdit() {
  if (updating_ == 0) return;
  updating_ = 0;
  // A type outside 0 ... 19 (or no number at all) is ignored.
  const double typed = std::trunc(GetEditNumber(type_));
  // The number is cut to a whole one: 7.9 picks row 7, and 20 is refused. The type edit is
  // rewritten below in either case, so a refused entry turns back into the current row number.
  if (typed >= 0.0 && typed < kBodyKindRows && static_cast<int>(typed) != body_kind_) {
    body_kind_ = static_cast<int>(typed);
    // Loads the new row into the edits before they are read below; otherwise the old row's numbers
    // would be written over it.
    Refill();
    updating_ = 0;
  }
  SetEditNumber(nullptr, type_, body_kind_);
  FishBodyKind* row = BodyKindRow(body_kind_);
  const FishBodyKind* first = BodyKindRow(0);
  if (row && first) {
    for (int word : kReadOrder) {
      for (std::size_t i = 0; i < row_.size(); ++i)
        if (RowFields()[i].word == word) row->SetWord(word, GetEditNumber(row_[i]));
    }
    // A word that reads as 0 takes row 0's value (row 0 keeps its own zeros).
    bool replaced = false;
    // If word 10 of row 4 reads 0 and row 0 holds 2.5 there, row 4 gets 2.5 and Refill shows it. A
    // replacement is marked even if row 0 also holds 0, which only costs a refill.
    for (int word : kReadOrder) {
      if (row->Word(word) != 0.0) continue;
      row->SetWord(word, first->Word(word));
      replaced = true;
    }
    if (replaced) Refill();
  }
  updating_ = 1;
}

// Reads all the tuning edits when one changes. It writes no edit, so it sets off no further
// signals and can leave updating_ alone.
void CFishParamDlg::OnGlobalEdit() {
  if (updating_ == 0) return;
  for (int i = 0; i < kTuningValues; ++i)
    *TuningValue(i) = static_cast<float>(GetEditNumber(tuning_[static_cast<std::size_t>(i)]));
}

int FishParamWindowCount() { return static_cast<int>(Windows().size()); }

CFishParamDlg* FishParamWindow(int index) {
  if (index < 0 || index >= FishParamWindowCount()) return nullptr;
  return Windows()[static_cast<std::size_t>(index)].data();
}

CFishParamDlg* OpenFishParamWindow() {
  // All tanks edit the one table: a window that is open already shows it for the next.
  for (const QPointer<CFishParamDlg>& open : Windows()) {
    if (!open) continue;
    open->Refill();
    open->show();
    return open.data();
  }
  Windows().clear();
  static bool quit_connected = false;
  // The windows have no parent to delete them, so they are closed when the application quits; the
  // static flag keeps this to one connection per process.
  if (!quit_connected) {
    quit_connected = true;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     [] { CloseFishParamWindows(); });
  }
  auto* window = new CFishParamDlg;
  Windows().emplace_back(window);
  // No parent, but owned by the editor's frame as a dialog is on Windows: it stays above it.
  if (CMainFrame* frame = MainFrame()) {
    // winId() forces the native window to be made; before that windowHandle() may be null and no
    // transient parent could be set.
    window->winId();
    if (window->windowHandle() && frame->windowHandle())
      window->windowHandle()->setTransientParent(frame->windowHandle());
  }
  window->show();
  return window;
}

void CloseFishParamWindows() {
  std::vector<QPointer<CFishParamDlg>> windows;
  // Emptying the shared list first means that code run by a dialog's destruction finds no
  // half-deleted windows in it. Deleting a null pointer does nothing.
  windows.swap(Windows());
  for (const QPointer<CFishParamDlg>& w : windows) delete w.data();
}

namespace {

// A tank of the editor: its window goes with the last such tank (New All, another project
// or scene opened, the aquarium deleted).
class TankWithWindow : public AquariumTankInterface {
 public:
  // Each wrapped tank counts, but OpenFishParamWindow reuses an open window, so two tanks share
  // one.
  explicit TankWithWindow(std::unique_ptr<AquariumTankInterface> tank) : tank_(std::move(tank)) {
    ++Count();
    OpenFishParamWindow();
  }
  ~TankWithWindow() override {
    tank_.reset();
    // With two tanks, the first to end takes the count from 2 to 1 and the window stays. At
    // process end the application object may already be gone, and widgets must not be deleted
    // then, hence the test of instance().
    if (--Count() == 0 && QCoreApplication::instance()) CloseFishParamWindows();
  }
  void BindToFrame(CFrame* frame) override { tank_->BindToFrame(frame); }
  void Update() override { tank_->Update(); }
  void DestroyFishMeshes() override { tank_->DestroyFishMeshes(); }
  void RestoreFishMeshes() override { tank_->RestoreFishMeshes(); }
  void InvalidateFishMeshes() override { tank_->InvalidateFishMeshes(); }

 private:
  static int& Count() {
    static int count = 0;
    return count;
  }
  std::unique_ptr<AquariumTankInterface> tank_;
};

}  // namespace

void ConnectFishParamWindows() {
  auto& make_tank = TheAquariumHooks().make_tank;
  // inner is a copy of the earlier maker, which must be set before this runs; a reference would
  // make the new maker call itself without end. Player mode is asked at each call, and there the
  // tank is returned unwrapped.
  make_tank = [inner = make_tank]() -> std::unique_ptr<AquariumTankInterface> {
    std::unique_ptr<AquariumTankInterface> tank = inner ? inner() : nullptr;
    if (!tank || TheAppState().player_mode != 0) return tank;
    return std::make_unique<TankWithWindow>(std::move(tank));
  };
}
