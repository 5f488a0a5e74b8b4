// SettingsMovie: the program's own settings movie, played in place of a movie
// file in control 1271 of dialog 196. It shows what the settings movie shows
// (the tanks, the data sets, the scene change, the frame rate, the display, the
// music and the tank options), reads and writes the movie variables the dialog
// uses and raises its FSCommand events. Every control is named after the movie
// variable or the FSCommand it stands for.
//
// The movie file named by the dialog counts as loaded once the event loop runs
// after SetMovie and the file exists; a missing file never loads. Once loaded
// the movie plays: "initvars" (protocol 2), "selconf" for the first tank, then
// "setrect" with its size in "xwidth" and "xheight".
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "saver/settings/shockwave_flash.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

class SettingsMovie : public QWidget, public CShockwaveFlash {
  Q_OBJECT

 public:
  static constexpr int kFishShown = 12;

  // `web` and `mail` are the addresses of the movie's "www" and "email" buttons
  // (a button without an address is hidden).
  SettingsMovie(std::string web, std::string mail, QWidget* parent = nullptr);

  QWidget* Widget() override { return this; }
  void SetMovie(const std::string& path) override;
  long PercentLoaded() const override { return loaded_ ? 100 : 0; }

  // Reads every variable the movie shows into its controls.
  void Refresh();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Play();
  // Raises an FSCommand and shows what the dialog changed.
  void Command(const std::string& command, const std::string& args = std::string());
  void SetFlag(const char* name, bool on) { SetVariable(name, on ? "1" : "0"); }
  void OnMusicChoice(int id);
  QCheckBox* Check(const char* name, const QString& text);

  std::string web_, mail_;
  bool loaded_ = false;
  bool filling_ = false;
  bool dragging_ = false;
  QPoint drag_from_;

  QComboBox* tank_ = nullptr;
  QListWidget* data_sets_ = nullptr;
  QCheckBox* plrand_ = nullptr;
  QCheckBox* loadall_ = nullptr;
  QCheckBox* shift_ = nullptr;
  QDoubleSpinBox* tshift_ = nullptr;
  QCheckBox* limfps_ = nullptr;
  QSpinBox* lfps_ = nullptr;
  QCheckBox* sameset_ = nullptr;
  QCheckBox* fps_ = nullptr;
  QLabel* display_ = nullptr;
  QButtonGroup* music_ = nullptr;
  QPushButton* music_file_ = nullptr;
  QCheckBox* exitmouse_ = nullptr;
  QCheckBox* bubbles_ = nullptr;
  QCheckBox* water_ = nullptr;
  QCheckBox* fadeon_ = nullptr;
  QSpinBox* fifo_ = nullptr;
  std::vector<QSpinBox*> fish_;
  QPushButton* www_ = nullptr;
  QPushButton* email_ = nullptr;
};
