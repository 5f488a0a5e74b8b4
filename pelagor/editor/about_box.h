// The about box: the program's name and three link buttons. The links' captions and
// addresses are settings of the build (PELAGOR_ABOUT_LINK<n>_CAPTION and _URL); a button
// opens its address through the desktop, and only web addresses are opened.
#pragma once

#include <QDialog>
#include <QString>
#include <array>

class QWidget;

struct AboutLink {
  QString caption;
  QString address;
};

// The three links the build set.
std::array<AboutLink, 3> AboutLinks();

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};

// Runs the about box modally.
void RunAboutBox(QWidget* parent);
