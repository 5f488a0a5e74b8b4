// CSaverBuildPanel: the project's property page. Its edits write straight into the
// project's texts on every change (each limited to what the project file stores of it),
// Select fills them from the project, the music can be tried, and "Build" writes the
// finished screen saver through the project's export.
#pragma once

#include <QWidget>
#include <optional>
#include <string>

#include "editor/page_table.h"

class QLineEdit;
class QPushButton;

// The stored size of each text the panel edits (characters, the terminator not counted).
inline constexpr int kSaverNameLength = 254;
inline constexpr int kMusicFileLength = 125;
inline constexpr int kAuthorLength = 224;
inline constexpr int kAuthorUrlLength = 224;
inline constexpr int kOutputFileLength = 254;
inline constexpr int kMovieFileLength = 224;
// The screen-saver id is stored in 16 bits.
inline constexpr int kMaxSaverId = 65535;

// The "Scr ID" text read as C's atoi reads it; nothing when the number does not fit the
// stored 16 bits (below 0 or above 65535).
std::optional<int> ParseSaverId(const std::string& text);

class CSaverBuildPanel : public QWidget, public CPageInterface {
  Q_OBJECT
 public:
  explicit CSaverBuildPanel(QWidget* parent = nullptr);

  // Select (any record) fills every edit from the project; the other page operations do
  // nothing for this page.
  void Select(const TreeItemRecord* record) override;

  QLineEdit* Edit(int id) const;
  // Whether the "Scr ID" edit holds a number the project refused.
  bool SaverIdRefused() const { return id_refused_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* AddEdit(int id, const char* label, int max_length, char (&field)[255], int row);
  void TakePath(QLineEdit* edit, const std::string& path);
  void OnSaverIdChanged(const QString& text);
  void OnBrowseMusic();
  void OnBrowseOutput();
  void OnBrowseMovie(QLineEdit* edit, const char* title);
  void OnBuild();

  QLineEdit* name_ = nullptr;     // 1177
  QLineEdit* music_ = nullptr;    // 1115
  QLineEdit* author_ = nullptr;   // 1117
  QLineEdit* url_ = nullptr;      // 1116
  QLineEdit* output_ = nullptr;   // 1180
  QLineEdit* id_ = nullptr;       // 1187
  QLineEdit* setup_ = nullptr;    // 1118
  QLineEdit* preview_ = nullptr;  // 1119
  bool filling_ = false;          // Select writes the edits: no copy back
  bool id_refused_ = false;
  int id_before_entry_ = 0;  // the project's id when the "Scr ID" entry began
};
