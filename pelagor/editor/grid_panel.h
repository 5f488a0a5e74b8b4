// CGridPanel: the modeless grid dialog (153) of "Setup Grid": the grid on or off, its
// size, density and colour. The stored settings are the grid's home; the overlays follow.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class CColorSwatch;
struct EditorSettings;

class CGridPanel : public QDialog {
  Q_OBJECT
 public:
  explicit CGridPanel(EditorSettings& settings, QWidget* parent = nullptr);

  void OnApply();
  void OnOK();

 private:
  EditorSettings& settings_;
  QCheckBox* enable_ = nullptr;
  QLineEdit* size_ = nullptr;
  QLineEdit* density_ = nullptr;
  CColorSwatch* swatch_ = nullptr;
  bool filling_ = false;
};
