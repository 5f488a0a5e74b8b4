// CTransformPanel: the transformations bar's panel (14406): position, scale, world and
// local rotation, a direction to set by angles and the rotate-around offset of whatever
// frame, camera or light is selected. It follows its transform through the destruction
// notice and refreshes from it every 100 ms while it is shown.
#pragma once

#include <QTimer>
#include <QWidget>
#include <array>

#include "editor/object_binding.h"

class CAnimTransform;
class CSpinButton;
class QLineEdit;

class CTransformPanel : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 14406;
  static constexpr int kRefreshTimerId = 101;
  static constexpr int kRefreshMs = 100;
  static constexpr int kSpin = 1196;

  // The six rows, in the order of the panel.
  enum Row { kPosition, kScale, kWorldRotation, kLocalRotation, kSetDirection, kPivot, kRows };
  // The X, Y and Z edit ids of each row.
  static constexpr std::array<std::array<int, 3>, kRows> kEditIds{{{1003, 1004, 1005},
                                                                   {1009, 1010, 1011},
                                                                   {1015, 1016, 1017},
                                                                   {1018, 1019, 1020},
                                                                   {1030, 1031, 1032},
                                                                   {1036, 1037, 1038}}};

  explicit CTransformPanel(QWidget* parent = nullptr);
  ~CTransformPanel() override;

  // Shows the transform (null: none): refreshes and clears the direction row to 0.
  void SetObject(CAnimTransform* object);
  CAnimTransform* Object() const { return object_.Get(); }
  void Refresh();

  QLineEdit* Edit(int row, int axis) const { return edits_[row][axis]; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void OnRowEdit(int row);
  void OnSpin(int delta);

  ObjectBinding<CAnimTransform> object_;
  std::array<std::array<QLineEdit*, 3>, kRows> edits_{};
  CSpinButton* spin_ = nullptr;
  QTimer refresh_;
  bool filled_ = false;
};

// The frame's transform panel (null when there is none); the pages hand it their thing.
CTransformPanel* TheTransformPanel();
