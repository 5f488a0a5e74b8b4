#include "kelvbook/ui/add_files.h"

#include <QCheckBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "kelvbook/ui/gauge.h"

namespace kelvbook {

Tadding_files::Tadding_files(QWidget* parent) : page_frame(QStringLiteral("adding_files1"), parent) {
  auto* l = new QVBoxLayout(this);
  JvXPToolButton1 = new QToolButton(this);
  JvXPToolButton1->setObjectName(QStringLiteral("JvXPToolButton1"));
  JvXPToolButton1->setText(QStringLiteral("X"));
  l->addWidget(JvXPToolButton1);
  auto box = [this, l](const char* name, const char* text) {
    auto* b = new QCheckBox(QString::fromLatin1(text), this);
    b->setObjectName(QString::fromLatin1(name));
    l->addWidget(b);
    return b;
  };
  crccheck = box("crccheck", "CRC32");
  sha1check = box("sha1check", "SHA1");
  md5check = box("md5check", "MD5");
  checksum_bar = new gradient_bar(QStringLiteral("checksum_bar"), this);
  file_bar = new gradient_bar(QStringLiteral("file_bar"), this);
  overall_bar = new gradient_bar(QStringLiteral("overall_bar"), this);
  checksum_gauge = new TCGauge(QStringLiteral("checksum_gauge"), this);
  file_gauge = new TCGauge(QStringLiteral("file_gauge"), this);
  overall_gauge = new TCGauge(QStringLiteral("overall_gauge"), this);
  for (QWidget* w :
       std::initializer_list<QWidget*>{checksum_bar, file_bar, overall_bar, checksum_gauge, file_gauge, overall_gauge})
    l->addWidget(w);
  // the form shows the gradient bars
  checksum_gauge->hide();
  file_gauge->hide();
  overall_gauge->hide();
  l->addStretch();
}

}  // namespace kelvbook
