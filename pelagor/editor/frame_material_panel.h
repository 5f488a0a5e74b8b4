// CFrameMaterialPanel: the properties window's page of a frame of the scene (154). It
// binds the frame to a material of the scene, edits the frame's keyed material colours,
// its draw order and camera options, and the texture mappings of its subsets in a grid
// of three subset rows by two stages. It owns the frames' items of the scene tree.
//
// The panel follows its frame through the destruction notice and refreshes from it every
// 100 ms while it is shown; the refresh's own writes into the controls are no edits.
#pragma once

#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>

#include "editor/object_binding.h"
#include "editor/page_table.h"

class CColorSwatch;
class CFrame;
class CMaterialColors;
class CSpinButton;
class CTextureMapping;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// What the panel asks of the material editor: "Edit" shows a material there. Unset, it
// does nothing.
// FrameMaterialHooks are filled in by editor/frame_material_connect.cpp and
// material_editor_connect.cpp, called from pelagor/app/program_hooks.cpp.
struct FrameMaterialHooks {
  std::function<void(int materialId)> edit_material;
};
FrameMaterialHooks& TheFrameMaterialHooks();

class CFrameMaterialPanel : public QWidget, public CPageInterface {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 154;
  static constexpr int kRefreshMs = 100;
  static constexpr int kGridRows = 3;
  static constexpr int kGridStages = 2;
  static constexpr int kLastFirstRow = 16;  // rows 17 to 19 are the last shown
  // Step sizes of the mapping spins.
  static constexpr double kTileStep = 0.1;
  static constexpr double kVelocityStep = 0.01;
  static constexpr double kDirectionStep = 0.1;
  static constexpr double kRotationStep = 0.0033333334;

  explicit CFrameMaterialPanel(QWidget* parent = nullptr);
  ~CFrameMaterialPanel() override;

  // CPageInterface: the frames' items of the scene, the selection of one.
  void FillTree(QTreeWidget* tree, QTreeWidgetItem** root, bool rebuild) override;
  void Select(const TreeItemRecord* record) override;

  // Fills the panel from a frame (null: none); the material editor calls it after
  // "Wrap 2 Object".
  void Bind(CFrame* frame);
  // Refills the material list from the current scene and selects the frame's material;
  // the material editor calls it after its materials change.
  void RefreshMaterialList();
  // The timer's refresh: the flags, keyed colours and camera options from the frame.
  void Refresh();

  CFrame* Frame() const { return frame_.Get(); }
  CTextureMapping* SelectedEntry() { return Selected(); }
  int FirstRow() const { return firstRow_; }
  int FirstStage() const { return firstStage_; }
  int Refreshes() const { return refreshes_; }
  bool RefreshTimerActive() const { return refresh_.isActive(); }
  // The row and stage of a grid cell (0 ... 5).
  int CellRow(int cell) const { return firstRow_ + cell / kGridStages; }
  int CellStage(int cell) const { return firstStage_ + cell % kGridStages; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void BuildControls();
  void RefreshGrid();
  void OnCellChecked();
  void OnCellRadio(int cell);
  void FillMapping();
  void OnMappingEdit(int group);
  void OnKindRadio(int kind);
  void OnOrderRadio(int order);
  void OnRowSpin(int delta);
  void OnStageSpin(int delta);
  void OnMaterialChosen(int index);
  void OnMaterialFlag(bool on);
  void OnColorsUse(bool on);
  void OnPower();
  void OpenPicker(int kind, CColorSwatch* swatch);
  void SelectEntry(CTextureMapping* entry);
  // The selected entry while the frame's table still holds it (else none).
  CTextureMapping* Selected();
  CMaterialColors* Colors() const;
  void Unbound();

  ObjectBinding<CFrame> frame_;
  CTextureMapping* selected_ = nullptr;
  int firstRow_ = 0;
  int firstStage_ = 0;
  bool ready_ = false;
  int refreshes_ = 0;
  QTimer refresh_;

  QLabel* name_ = nullptr;
  QCheckBox* useMaterial_ = nullptr;
  QComboBox* materials_ = nullptr;
  QPushButton* edit_ = nullptr;
  QCheckBox* useColors_ = nullptr;
  CColorSwatch* diffuse_ = nullptr;
  CColorSwatch* emissive_ = nullptr;
  CColorSwatch* specular_ = nullptr;
  QLineEdit* power_ = nullptr;
  QButtonGroup* order_ = nullptr;
  QCheckBox* fixToCamera_ = nullptr;
  QCheckBox* faceCamera_ = nullptr;
  QCheckBox* animate_ = nullptr;
  std::array<QCheckBox*, 6> cells_{};
  std::array<QRadioButton*, 6> cellRadios_{};
  QButtonGroup* cellGroup_ = nullptr;
  std::array<QLabel*, 3> rowLabels_{};
  std::array<QLabel*, 2> stageLabels_{};
  QButtonGroup* kinds_ = nullptr;
  // Mapping edits by group: tile, origin, velocity (two each), direction, rotation (three).
  std::array<QLineEdit*, 2> tile_{};
  std::array<QLineEdit*, 2> origin_{};
  std::array<QLineEdit*, 2> velocity_{};
  std::array<QLineEdit*, 3> direction_{};
  std::array<QLineEdit*, 3> rotation_{};
};
