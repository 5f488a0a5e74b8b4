// The "Anim Setup" dialog (template 175): keys per second, play mode and length of the
// transport clock.
#pragma once

#include <QDialog>

class QLineEdit;
class QRadioButton;

class CAnimSetupDlg : public QDialog {
  Q_OBJECT
 public:
  // seconds may be null (no length asked for).
  CAnimSetupDlg(int* keysPerSecond, int* playMode, float* seconds, QWidget* parent = nullptr);

  void accept() override;

 private:
  int* keys_;
  int* mode_;
  float* seconds_;
  QLineEdit* keysEdit_;
  QLineEdit* secondsEdit_;
  QRadioButton* radios_[3];
};

// Runs the dialog modally; true when closed with "OK" (the values written).
bool RunAnimSetup(int* keysPerSecond, int* playMode, float* seconds, QWidget* parent = nullptr);

// The leading decimal integer of the text (0 when there is none), as the dialog reads it.
int LeadingInteger(const std::string& text);
