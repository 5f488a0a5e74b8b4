// CFlashSettingsDlg: dialog 196, the borderless settings window filled by the
// settings movie (control 1271). The program and the movie exchange the
// settings through movie variables and the movie's FSCommand events; the
// dialog edits the registry settings and the tank settings file.
//
// The window stays hidden until the movie asks for its size ("setrect"). A
// movie that does not report itself loaded within the load bound ends the
// dialog with kResultMovieNotLoaded, so that the caller can offer dialog 180.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <memory>
#include <string>

#include "saver/settings/shockwave_flash.h"

class QKeyEvent;
class QLineEdit;

class CFlashSettingsDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kResourceId = 196;
  // Results: "ok" ends with 0 and "cancel" with IDOK, as the movies expect.
  static constexpr int kResultOk = 0;
  static constexpr int kResultCancel = 1;  // IDOK
  static constexpr int kResultClosed = 2;  // IDCANCEL: Escape or the window closed
  static constexpr int kResultMovieNotLoaded = -1;
  static constexpr int kDefaultLoadBoundMs = 5000;

  // Plays the program's own settings movie when no control is given.
  explicit CFlashSettingsDlg(std::unique_ptr<CShockwaveFlash> control = nullptr,
                             QWidget* parent = nullptr);
  ~CFlashSettingsDlg() override;

  // Runs the dialog modally (hidden until the movie shows it) and returns its result.
  int Run();

  void OnInitDialog();
  void OnFSCommand(const std::string& command, const std::string& args);
  void PushSettings();
  void PullSettings();
  void SetDisplayText();
  // True when the key is kept from the dialog: an Enter key-down goes to the movie.
  bool PreTranslateMessage(QKeyEvent* event);

  CShockwaveFlash& Control() { return *control_; }
  int SelectedTank() const { return selected_tank_; }
  int Protocol() const { return protocol_; }
  void SetLoadBound(int milliseconds) { load_bound_ms_ = milliseconds; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override { done(kResultClosed); }

 private:
  void FillMovie();
  void StoreSettings();
  void SetRect();
  void BrowseMusic();
  void OpenAddress(const std::string& command, const std::string& args);
  void CheckLoaded();

  std::unique_ptr<CShockwaveFlash> control_;
  QLineEdit* hidden_edit_ = nullptr;  // 1113
  int selected_tank_ = 0;
  std::string music_on_ = "0";
  std::string selected_music_ = "0";
  int protocol_ = 0;
  int load_bound_ms_ = kDefaultLoadBoundMs;
  QTimer load_timer_;
  QElapsedTimer load_clock_;
};
