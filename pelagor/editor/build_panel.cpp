/*
 * Edits the project's saver settings in place and starts the build. The constructor ties each text
 * edit to a character array of the project, so typing is stored at once, and a path picked in a
 * file dialog takes the same way through TakePath. Select runs the other direction, with filling_
 * raised to stop the copy back. The id has its own path, because a number can be refused and the
 * value from before the entry must then return. OnBuild refreshes the aquarium fields of the build
 * settings before it exports.
 */
#include "editor/build_panel.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cctype>
#include <cstdlib>

#include "editor/aquarium_build_folders.h"
#include "editor/number_edit.h"
#include "engine/project/project.h"
#include "engine/project/project_hooks.h"
#include "engine/datapack/screen_saver_export.h"
#include "platform/file_dialog.h"
#include "platform/file_io.h"
#include "platform/messages.h"

// The header declares AddEdit with a literal 255 while the definition uses kTextSize; the two
// signatures match just as long as these sizes agree.
static_assert(CProject::kTextSize == 255, "the panel edits the project's 255-byte texts");

// " 12ab" gives 12, "" and "-0" give 0, and "-5" gives nothing. "70000" passes 7, 70, 700 and
// 7000, then exceeds 65535 at the last digit and gives nothing. Stopping there keeps value small
// however many digits follow.
std::optional<int> ParseSaverId(const std::string& text) {
  // atoi's reading: leading white space, a sign, then decimal digits; anything else ends
  // the number, and no digits read as 0. Digits are counted so that no length overflows.
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > kMaxSaverId) return std::nullopt;
  }
  if (negative && value != 0) return std::nullopt;
  return static_cast<int>(value);
}

namespace {

// Each line of the panel is its caption over its edit and button, so that captions and paths
// show whole in the narrow properties window.
int CaptionRow(int line) { return 2 * line; }
int EditRow(int line) { return 2 * line + 1; }

}  // namespace

CSaverBuildPanel::CSaverBuildPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("176");
  setWindowTitle("Screen Saver ");
  CProject& p = TheProject();
  // The layout must exist before the first AddEdit, which fetches it through layout().
  auto* grid = new QGridLayout(this);
  name_ = AddEdit(1177, "Screensaver Name", kSaverNameLength, p.m_name, 0);
  music_ = AddEdit(1115, "Music ", kMusicFileLength, p.m_musicFile, 1);
  author_ = AddEdit(1117, "Author", kAuthorLength, p.m_author, 3);
  url_ = AddEdit(1116, "Author URL", kAuthorUrlLength, p.m_authorUrl, 4);
  output_ = AddEdit(1180, "Output File", kOutputFileLength, p.m_outputFile, 5);
  setup_ = AddEdit(1118, "Screensaver Setup Flash", kMovieFileLength, p.m_setupMovie, 7);
  preview_ = AddEdit(1119, "Preview Box  Flash", kMovieFileLength, p.m_previewMovie, 8);

  // Built by hand, not by AddEdit, because the id is an integer of the project and not one of its
  // character arrays. The event filter notes the id when the edit gains focus.
  id_ = new QLineEdit(this);
  id_->setObjectName("1187");
  grid->addWidget(new QLabel("Scr ID", this), CaptionRow(6), 0, 1, 3);
  grid->addWidget(id_, EditRow(6), 0, 1, 3);
  id_->installEventFilter(this);
  connect(id_, &QLineEdit::textChanged, this, &CSaverBuildPanel::OnSaverIdChanged);

  auto button = [this](int id, const char* text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::number(id));
    // As wide as the caption needs, which leaves the edits beside the buttons their room.
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 20);
    return b;
  };
  QPushButton* music_browse = button(1025, "<<");
  grid->addWidget(music_browse, EditRow(1), 2);
  connect(music_browse, &QPushButton::clicked, this, &CSaverBuildPanel::OnBrowseMusic);
  auto* music_row = new QHBoxLayout;
  QPushButton* play = button(1175, "Play");
  QPushButton* stop = button(1176, "Stop");
  music_row->addWidget(play);
  music_row->addWidget(stop);
  music_row->addStretch();
  grid->addLayout(music_row, EditRow(2), 0, 1, 3);
  // The file name is read from the project at the click, so a name typed a moment ago is the one
  // played.
  connect(play, &QPushButton::clicked, this,
          [] { TheProjectHooks().play_music(TheProject().m_musicFile); });
  connect(stop, &QPushButton::clicked, this, [] { TheProjectHooks().stop_music(); });
  QPushButton* browse = button(1178, "Browse");
  grid->addWidget(browse, EditRow(5), 2);
  connect(browse, &QPushButton::clicked, this, &CSaverBuildPanel::OnBrowseOutput);
  QPushButton* setup_browse = button(1181, "<<");
  grid->addWidget(setup_browse, EditRow(7), 2);
  connect(setup_browse, &QPushButton::clicked, this,
          [this] { OnBrowseMovie(setup_, "Screensaver Setup Flash Template"); });
  QPushButton* preview_browse = button(1182, "<<");
  grid->addWidget(preview_browse, EditRow(8), 2);
  connect(preview_browse, &QPushButton::clicked, this,
          [this] { OnBrowseMovie(preview_, "Screensaver Preview Flash Template"); });
  QPushButton* build = button(1179, "Build");
  grid->addWidget(build, EditRow(9), 2);
  connect(build, &QPushButton::clicked, this, &CSaverBuildPanel::OnBuild);
  // The row below the last line takes the spare height, which keeps the lines together at the top.
  grid->setRowStretch(EditRow(10), 1);
  grid->setColumnStretch(1, 1);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setHorizontalSpacing(3);
  // The page keeps its own height in the properties window, which sets only the width.
  setAutoFillBackground(true);
  resize(sizeHint());
}

// The handler keeps a pointer to the array inside the project object that existed when the panel
// was built. Another project must therefore be loaded into that same object, or the edits would
// write to the old one.
QLineEdit* CSaverBuildPanel::AddEdit(int id, const char* label, int max_length,
                                     char (&field)[CProject::kTextSize], int row) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::number(id));
  edit->setMaxLength(max_length);
  auto* grid = static_cast<QGridLayout*>(layout());
  grid->addWidget(new QLabel(label, this), CaptionRow(row), 0, 1, 3);
  // The music, output and two movie lines hold a button beside their edit.
  const bool has_button = row == 1 || row == 5 || row == 7 || row == 8;
  grid->addWidget(edit, EditRow(row), 0, 1, has_button ? 2 : 3);
  auto* text = &field;
  connect(edit, &QLineEdit::textChanged, this, [this, text, max_length](const QString& value) {
    if (filling_) return;
    // setMaxLength counts characters, the stored size counts bytes. A music name of 125 two-byte
    // characters fits the edit but is 250 bytes in UTF-8, so the bytes are limited to 125 here as
    // well.
    CProject::SetText(*text, value.toStdString().substr(0, std::size_t(max_length)));
  });
  return edit;
}

QLineEdit* CSaverBuildPanel::Edit(int id) const {
  return findChild<QLineEdit*>(QString::number(id));
}

void CSaverBuildPanel::Select(const TreeItemRecord* /*record*/) {
  const CProject& p = TheProject();
  // Each setText below fires textChanged; the flag keeps the handlers from copying the text back
  // into the arrays being shown.
  filling_ = true;
  name_->setText(QString::fromStdString(p.m_name));
  music_->setText(QString::fromStdString(p.m_musicFile));
  url_->setText(QString::fromStdString(p.m_authorUrl));
  author_->setText(QString::fromStdString(p.m_author));
  setup_->setText(QString::fromStdString(p.m_setupMovie));
  preview_->setText(QString::fromStdString(p.m_previewMovie));
  // The output file too: a project opened since the last Select shows its own.
  output_->setText(QString::fromStdString(p.m_outputFile));
  filling_ = false;
  // While the user is typing in the id edit, m_saverId may already hold a half-typed number, so
  // the value kept for a refused entry must not be replaced by it. The id's handler does not look
  // at filling_, so writing the edit parses the number again and stores it.
  if (QApplication::focusWidget() != id_) id_before_entry_ = p.m_saverId;
  SetEditNumber(QApplication::focusWidget(), id_, p.m_saverId);
}

// Runs on every keystroke. With id 12 before the entry, typing 70000 stores 7, 70, 700 and 7000 in
// turn; the last digit is refused, the text turns red and the project goes back to 12. An emptied
// edit reads as 0 and is accepted.
void CSaverBuildPanel::OnSaverIdChanged(const QString& text) {
  const std::optional<int> id = ParseSaverId(text.toStdString());
  id_refused_ = !id;
  id_->setStyleSheet(id ? QString() : QString("color: red"));
  id_->setToolTip(id ? QString() : QString("Scr ID takes 0 ... %1").arg(kMaxSaverId));
  // A refused entry leaves the project with the id it had before the entry began, not
  // with whatever the keys typed so far happened to read.
  TheProject().m_saverId = id ? *id : id_before_entry_;
}

// Notes the id before any key of the new entry can change it. The event is then passed on, so the
// edit still gets its focus.
bool CSaverBuildPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == id_ && event->type() == QEvent::FocusIn) id_before_entry_ = TheProject().m_saverId;
  return QWidget::eventFilter(watched, event);
}

void CSaverBuildPanel::TakePath(QLineEdit* edit, const std::string& path) {
  // A path the project file cannot hold whole is refused, not cut.
  const QString text = QString::fromStdString(path);
  // setText would silently cut the text to maxLength, so the length is checked first. A path of
  // 130 characters for the music edit, limit 125, brings the message and leaves the old text. An
  // accepted path reaches the project through the edit's textChanged handler.
  if (text.size() > edit->maxLength()) {
    MessageF("The path is longer than %d characters:\r\n%s", edit->maxLength(), path.c_str());
    return;
  }
  edit->setText(text);
}

// A cancelled dialog gives no path and changes nothing. The music file must exist to be taken.
void CSaverBuildPanel::OnBrowseMusic() {
  const std::optional<std::string> path =
      ShowFileDialog(nullptr, "Select music file", " (*.MP3;*.Mid;*.Wav)|*.MP3;*.Mid;*.Wav|",
                     kFileDialogOpen, std::string(TheProject().m_musicFile));
  if (path && FileExists(*path)) TakePath(music_, *path);
}

// Unlike the music file, the output file need not exist yet, so a path that is not empty is
// enough.
void CSaverBuildPanel::OnBrowseOutput() {
  const std::optional<std::string> path = ShowFileDialog(
      nullptr, "Select output file", "Executable files (*.EXE;*.SCR;*.VQ)|*.EXE;*.SCR;*.VQ|",
      kFileDialogSave, std::string(TheProject().m_outputFile));
  if (path && !path->empty()) TakePath(output_, *path);
}

// Serves both movie edits; the dialog starts from the text of the edit it was called for, and the
// choice goes back into that edit.
void CSaverBuildPanel::OnBrowseMovie(QLineEdit* edit, const char* title) {
  const std::optional<std::string> path =
      ShowFileDialog(nullptr, title, "Shockwave Flash files (*.swf;*.bin)|*.swf;*.bin|",
                     kFileDialogOpen, edit->text().toStdString());
  if (path && !path->empty()) TakePath(edit, *path);
}

// ExportScreenSaver is handed just the project, so the aquarium fields must be in the shared build
// settings before the call. They are worked out anew for each build, which picks up changed
// scenes, settings and output path.
void CSaverBuildPanel::OnBuild() {
  ApplyAquariumBuildFolders(TheBuildSettings(), TheProject().m_outputFile);
  ExportScreenSaver(TheProject());
}
