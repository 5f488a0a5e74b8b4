/*
 * Edits an animation's key rate, length and play mode through pointers the caller owns. The
 * constructor fills the fields from them, and accept parses, clamps and writes back, so closing
 * the dialog any other way leaves the caller's values alone. The pointers must outlive the dialog;
 * only the one for seconds may be null.
 */
#include "editor/anim_setup.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>

#include "editor/number_edit.h"

// Skips white space, takes one optional sign, then reads digits up to the first other character: "
// -12abc" gives -12, and text with no leading number gives 0.
int LeadingInteger(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  // Capping at INT_MAX after each digit keeps the sum from overflowing however long the text is:
  // 99999999999 gives 2147483647.
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    value = std::min<long long>(value * 10 + (text[i] - '0'), INT_MAX);
  return static_cast<int>(negative ? -value : value);
}

CAnimSetupDlg::CAnimSetupDlg(int* keysPerSecond, int* playMode, float* seconds, QWidget* parent)
    : QDialog(parent), keys_(keysPerSecond), mode_(playMode), seconds_(seconds) {
  setObjectName("175");
  setWindowTitle("Anim Setup");
  auto* layout = new QVBoxLayout(this);
  auto* speed = new QGroupBox("Speed", this);
  auto* speedForm = new QFormLayout(speed);
  keysEdit_ = new QLineEdit(speed);
  keysEdit_->setObjectName("1171");
  speedForm->addRow("Keys/Sec", keysEdit_);
  auto* time = new QGroupBox("Time", this);
  auto* timeForm = new QFormLayout(time);
  secondsEdit_ = new QLineEdit(time);
  secondsEdit_->setObjectName("1172");
  timeForm->addRow("Secs", secondsEdit_);
  auto* how = new QGroupBox("How to play", this);
  auto* howLayout = new QHBoxLayout(how);
  const char* names[] = {"Once", "Loop", "Ping Pong"};
  for (int i = 0; i < 3; ++i) {
    radios_[i] = new QRadioButton(names[i], how);
    radios_[i]->setObjectName(QString::number(1220 + i));
    howLayout->addWidget(radios_[i]);
  }
  layout->addWidget(speed);
  layout->addWidget(time);
  layout->addWidget(how);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("1");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok);
  // The fields are filled as the dialog opens, so "OK" at once keeps the values.
  keysEdit_->setText(QString::number(*keys_));
  if (seconds_) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(*seconds_));
    secondsEdit_->setText(text);
  }
  // The stored mode counts from 1, so 2 checks Loop. A value outside 1 to 3 checks nothing, and
  // accept then keeps it unless the user picks one.
  const int m = *mode_ - 1;
  if (m >= 0 && m < 3) radios_[m]->setChecked(true);
}

// Blank or non-numeric keys read as 0 and are stored as 1; 250 is stored as 100.
void CAnimSetupDlg::accept() {
  for (int i = 0; i < 3; ++i)
    if (radios_[i]->isChecked()) *mode_ = 1220 + i - 1219;
  *keys_ = std::clamp(LeadingInteger(keysEdit_->text().toStdString()), 1, 100);
  if (seconds_) {
    double value = CAtof(secondsEdit_->text().toStdString());
    // NaN fails every comparison, so clamp would let it through; as 0.0 it ends up at the minimum,
    // 0.1.
    if (value != value) value = 0.0;  // "nan" reads as no number
    *seconds_ = static_cast<float>(std::clamp(value, 0.1, 32000.0));
  }
  QDialog::accept();
}

// True means OK was pressed and the values have been written.
bool RunAnimSetup(int* keysPerSecond, int* playMode, float* seconds, QWidget* parent) {
  CAnimSetupDlg dialog(keysPerSecond, playMode, seconds, parent);
  return dialog.exec() == QDialog::Accepted;
}
