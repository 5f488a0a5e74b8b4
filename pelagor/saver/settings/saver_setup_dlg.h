// CSaverSetupDlg: dialog 180, "Screen Saver Setup", for a screen saver without a
// settings movie: music on, off or a selected file, and the display mode. The
// controls are named by their resource numbers.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CSaverSetupDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kResourceId = 180;
  static constexpr int kFirstMusicRadio = 1170;

  explicit CSaverSetupDlg(QWidget* parent = nullptr);

  void OnInitDialog();
  void OnOK();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // The Cancel command (and so Escape) does nothing.
  void reject() override {}

 private:
  void OnMusicFileChanged(const QString& text);
  void OnBrowseMusic();
  void OnDisplay();
  void OnLink();

  QRadioButton* music_[3] = {};      // 1170 "Music On", 1171 "Music Off", 1172 "Selected Music"
  QLineEdit* music_file_ = nullptr;  // 1115
  QPushButton* browse_ = nullptr;    // 1025 "<<"
  QPushButton* link_ = nullptr;      // 1117
  QPushButton* display_ = nullptr;   // 1261
  QPushButton* change_ = nullptr;    // 1253, hidden
  QPushButton* ok_ = nullptr;        // 1
};

// The address of the maker's web page that a click on dialog 180's background
// opens (registry value "makerpage"; nothing opens while it is empty).
std::string MakerWebPage();
