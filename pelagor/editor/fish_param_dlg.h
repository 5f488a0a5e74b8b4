// CFishParamDlg: the modeless "Fish Param." window (dialog 215) that the tanks open in the
// editor. It edits one body-kind row of the fish table at a time (elasticities, tail and
// fin values, speed limits, the two decay rates) and the six tuning values P1 ... P6, all
// straight in the live tables, so the fish swim with the new values on the next frame.
#pragma once

#include <QDialog>
#include <array>

class CSpinButton;
class QLineEdit;

class CFishParamDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 215;
  static constexpr int kTypeEdit = 1113;
  static constexpr int kNameEdit = 1114;
  static constexpr int kTypeSpin = 1196;
  static constexpr int kFirstTuningEdit = 1115;  // P1 ... P6: 1115 ... 1120
  static constexpr int kFirstTuningSpin = 1197;  // their spins: 1197 ... 1202
  static constexpr int kRowFields = 14;
  static constexpr int kTuningValues = 6;

  // The row fields: the edit's id and the body-kind word it shows, in the window's order.
  struct RowField {
    int id;
    int word;
  };
  static const std::array<RowField, kRowFields>& RowFields();

  // Made without a parent; the standard initialisation, then Refill.
  CFishParamDlg();

  // Writes the current row's words, its name and P1 ... P6 into the edits.
  void Refill();
  // A change of the type edit or of a row field (ignored while the window writes its edits).
  void OnRowEdit();
  // A change of a P edit (ignored while the window writes its edits).
  void OnGlobalEdit();

  int BodyKind() const { return body_kind_; }
  QLineEdit* Edit(int id) const;

 private:
  QLineEdit* AddEdit(int id);

  int body_kind_ = 0;
  int updating_ = 0;  // 0 while the window writes its edits
  QLineEdit* type_ = nullptr;
  QLineEdit* name_ = nullptr;
  std::array<QLineEdit*, kRowFields> row_{};
  std::array<QLineEdit*, kTuningValues> tuning_{};
};

// The window the tanks opened (at most one: every tank edits the same table).
int FishParamWindowCount();
CFishParamDlg* FishParamWindow(int index);
// Shows the window, made when none is open.
CFishParamDlg* OpenFishParamWindow();
// Closes and deletes the window (the last tank gone, the program's end; tests).
void CloseFishParamWindows();

// Every tank the aquarium objects make from now on outside player mode shows the window, and
// the window goes with the last of them.
void ConnectFishParamWindows();
