/*
 * Moves numbers between line edits and doubles: values go out as four-decimal text and come back
 * through CAtof, which parses with from_chars, so the decimal mark is a dot whatever the user's
 * locale. Stepping is a read, a subtraction and a write; a spin click travels from stepBy through
 * deltaPos and the bound lambda to StepEditValue. Two dialog helpers, for enabling a control by id
 * and for picking a folder, sit beside these.
 */
#include "editor/number_edit.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QWidget>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/path_builders.h"

namespace {

QString FourDecimals(double value) { return QString::fromStdString(FloatToText(value, true)); }

// Case-insensitive prefix test.
bool StartsWithNoCase(const char* p, const char* end, const char* word) {
  for (; *word; ++word, ++p)
    if (p == end || std::tolower(static_cast<unsigned char>(*p)) != *word) return false;
  return true;
}

// atof's answer for a number out of double's range: huge for overflow, 0 for underflow.
double OutOfRange(const char* begin, const char* end, char exponent_mark) {
  // The sign after the exponent mark decides: 1e-400 gives 0 and 1e400 gives HUGE_VAL. Hexadecimal
  // text is searched for 'p' instead, because 'e' is a digit there.
  for (const char* q = begin; q != end; ++q)
    if (std::tolower(static_cast<unsigned char>(*q)) == exponent_mark)
      return (q + 1 != end && q[1] == '-') ? 0.0 : HUGE_VAL;
  return HUGE_VAL;
}

}  // namespace

double CAtof(const std::string& text) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p != end && std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  // from_chars takes no plus but does take a minus, so the sign is consumed above and a second one
  // must end here; otherwise "+-5" would read as -5.
  if (p != end && (*p == '+' || *p == '-')) return 0.0;  // one sign only
  double value = 0.0;
  if (StartsWithNoCase(p, end, "inf")) {
    value = std::numeric_limits<double>::infinity();
  } else if (StartsWithNoCase(p, end, "nan")) {
    value = std::numeric_limits<double>::quiet_NaN();
  } else {
    const bool hex = StartsWithNoCase(p, end, "0x");
    const char* digits = hex ? p + 2 : p;
    const auto result = std::from_chars(digits, end, value,
                                        hex ? std::chars_format::hex : std::chars_format::general);
    if (result.ec == std::errc::invalid_argument) value = 0.0;  // no number ("0x" alone is 0)
    if (result.ec == std::errc::result_out_of_range)
      value = OutOfRange(digits, result.ptr, hex ? 'p' : 'e');
  }
  return negative ? -value : value;
}

void SetEditNumber(const QWidget* focused, QLineEdit* edit, double value) {
  if (!edit || edit == focused) return;
  const QString text = FourDecimals(value);
  // setText moves the cursor and clears the undo history, so an unchanged text is left alone.
  if (edit->text() != text) edit->setText(text);
}

double GetEditNumber(QLineEdit* edit) {
  if (!edit) return 0.0;
  const QString text = edit->text();
  if (text.contains(u'*')) {
    edit->setText(FourDecimals(0.0));
    return 0.0;
  }
  return CAtof(text.toStdString());
}

void StepEditValue(QLineEdit* edit, double step) {
  if (!edit) return;
  // The minus pairs with the sign of deltaPos: an up click sends -1, so with a step size of 0.5
  // the step is -0.5 and 1.0000 becomes 1.5000.
  edit->setText(FourDecimals(GetEditNumber(edit) - step));
}

void StepFocusedEdit(const QWidget* focused, QLineEdit* edit, double step) {
  if (edit && edit == focused) StepEditValue(edit, step);
}

void EnableDlgItem(QWidget* dialog, int id, bool enable) {
  if (!dialog) return;
  if (QWidget* control = dialog->findChild<QWidget*>(QString::number(id)))
    control->setEnabled(enable);
}

std::string BrowseForFolder(QWidget* owner) {
  const QString folder =
      QFileDialog::getExistingDirectory(owner, QString(), QString(), QFileDialog::ShowDirsOnly);
  return folder.toStdString();
}

CSpinButton::CSpinButton(QWidget* parent) : QAbstractSpinBox(parent) {
  setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  setFixedWidth(18);
  setFocusPolicy(Qt::NoFocus);
}

void CSpinButton::stepBy(int steps) {
  // Up is a negative delta, as the system's up-down control reports it.
  emit deltaPos(-steps);
}

void BindSpinToEdit(CSpinButton* spin, QLineEdit* edit, double step_size) {
  // The edit is also the connection's context object, so the connection ends with it and the
  // captured pointer is not used afterwards.
  QObject::connect(spin, &CSpinButton::deltaPos, edit,
                   [edit, step_size](int delta) { StepEditValue(edit, delta * step_size); });
}
