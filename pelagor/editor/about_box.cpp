/*
 * Builds the about dialog from captions and addresses compiled in as macros. RunAboutBox puts the
 * dialog on the stack, its constructor turns each entry of AboutLinks into a button, and a click
 * passes that button's address through OpenWebAddress to the desktop.
 */
#include "editor/about_box.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Addresses come from the build; anything but a web page is not handed to the desktop.
void OpenWebAddress(const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  // Text without a scheme still parses as a valid relative URL, so validity alone is not enough:
  // the host and scheme are tested too.
  if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https")) return;
  QDesktopServices::openUrl(url);
}

}  // namespace

std::array<AboutLink, 3> AboutLinks() {
  return {{
      {QStringLiteral(PELAGOR_ABOUT_LINK1_CAPTION), QStringLiteral(PELAGOR_ABOUT_LINK1_URL)},
      {QStringLiteral(PELAGOR_ABOUT_LINK2_CAPTION), QStringLiteral(PELAGOR_ABOUT_LINK2_URL)},
      {QStringLiteral(PELAGOR_ABOUT_LINK3_CAPTION), QStringLiteral(PELAGOR_ABOUT_LINK3_URL)},
  }};
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("AboutBox");
  const QString name = QCoreApplication::applicationName().isEmpty()
                           ? QStringLiteral("Pelagor 3D")
                           : QCoreApplication::applicationName();
  setWindowTitle("About " + name);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(18, 14, 18, 12);
  layout->setSpacing(10);
  auto* title = new QLabel(name, this);
  title->setObjectName("AboutName");
  QFont big = title->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.4);
  title->setFont(big);
  layout->addWidget(title);
  layout->addWidget(new QLabel("Scene editor and screen-saver builder", this));
  auto* links = new QHBoxLayout;
  int n = 0;
  for (const AboutLink& link : AboutLinks()) {
    // Counts from 1, so the buttons are named AboutLink1 to AboutLink3.
    ++n;
    auto* button = new QPushButton(link.caption, this);
    button->setObjectName(QString("AboutLink%1").arg(n));
    // Push buttons in a dialog are auto-default; left so, Enter could open a link instead of
    // pressing Ok.
    button->setAutoDefault(false);
    // A link built with an empty address keeps its button, greyed out.
    button->setEnabled(!link.address.isEmpty());
    // The lambda copies the address because the array being looped over is a temporary, gone long
    // before a click.
    connect(button, &QPushButton::clicked, this,
            [address = link.address] { OpenWebAddress(address); });
    links->addWidget(button);
  }
  layout->addLayout(links);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

void RunAboutBox(QWidget* parent) {
  CAboutDlg box(parent);
  box.exec();
}
