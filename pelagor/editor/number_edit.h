// The number edits of the property pages and panels: numbers written with four
// decimals in the C locale, the edit with the keyboard focus never overwritten, spin
// buttons that step the edit's number, and "*" typed anywhere resetting it to 0.
#pragma once

#include <QAbstractSpinBox>
#include <string>

class QLineEdit;
class QWidget;

// Writes the value as "%.4f" into the edit, unless the edit is the focused window.
void SetEditNumber(const QWidget* focused, QLineEdit* edit, double value);

// The edit's number: its whole text read as C's atof reads it (0 for text that is no
// number). Text holding a "*" anywhere reads as 0 and the edit is rewritten "0.0000".
double GetEditNumber(QLineEdit* edit);

// Writes "%.4f" of (the edit's number - step) into the edit.
void StepEditValue(QLineEdit* edit, double step);

// StepEditValue, only when the edit is the focused window.
void StepFocusedEdit(const QWidget* focused, QLineEdit* edit, double step);

// Enables or disables the dialog's control with that id (its object name).
void EnableDlgItem(QWidget* dialog, int id, bool enable);

// The folder browser (folders only, no title): the chosen folder, or "" on cancel.
std::string BrowseForFolder(QWidget* owner);

// C's atof in the C locale, whatever the user's locale: leading white space, a sign,
// decimal or hexadecimal digits with an exponent, "inf" and "nan"; 0 when nothing reads.
double CAtof(const std::string& text);

// The pages' up-down control: only its arrows. Each click reports a delta as the
// system's up-down control does (up -1, down +1); its own position never matters.
class CSpinButton : public QAbstractSpinBox {
  Q_OBJECT
 public:
  explicit CSpinButton(QWidget* parent = nullptr);
  void stepBy(int steps) override;

 signals:
  void deltaPos(int delta);

 protected:
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

// Connects a spin button to its edit: each click steps the edit by delta x step size.
void BindSpinToEdit(CSpinButton* spin, QLineEdit* edit, double step_size);
