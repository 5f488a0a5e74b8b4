/*
 * Builds the setup dialog in code and ties its controls to the global record
 * g_saverDisplaySettings. The constructor creates and connects the controls, then OnInitDialog
 * fills them from the record and the project's hooks. The music file and the display choice go
 * into the record as soon as they change, while the music mode is copied from the radio buttons
 * only in OnOK, which then saves the store. Links pass through WebAddressUrl before the desktop
 * sees them, so an empty or non-web address opens nothing.
 */
#include "saver/settings/saver_setup_dlg.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/file_dialog.h"
#include "platform/file_io.h"
#include "platform/native_path.h"
#include "platform/registry.h"
#include "saver/settings/settings_addresses.h"
#include "saver/settings/settings_hooks.h"
#include "saver/settings/settings_records.h"
#include "saver/settings/settings_values.h"
#include "saver/tanksettings/tank_settings_globals.h"

namespace {

// Counted in QString characters, before the text becomes UTF-8. An accented letter takes two bytes
// there, so 255 of them make 510 bytes.
constexpr int kMusicFileChars = 255;
// A label and its pattern list, each ended by a bar; the patterns within the list are separated by
// semicolons.
const char* const kSetupMusicFilter = " (*.MP3;*.Mid;*.Wav)|*.MP3;*.Mid;*.Wav|";

// Going through c_str() ends the text at the first NUL, so nothing stored after it is shown.
QString Text(const std::string& s) { return QString::fromUtf8(s.c_str()); }

// Bitmap 178: the banner at the top of the dialog.
QPixmap Banner() {
  QPixmap banner(360, 72);
  QPainter p(&banner);
  QLinearGradient water(0, 0, 0, banner.height());
  water.setColorAt(0.0, QColor(18, 96, 150));
  water.setColorAt(1.0, QColor(4, 28, 52));
  p.fillRect(banner.rect(), water);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 60));
  const QPoint bubbles[] = {{300, 52}, {312, 34}, {306, 16}, {330, 44}, {40, 58}};
  int radius = 5;
  // The radius changes after each bubble: 5 % 6 + 2 gives 7, then 7 % 6 + 2 gives 3, then 5 again,
  // so the five bubbles get 5, 7, 3, 5 and 7.
  for (const QPoint& b : bubbles) p.drawEllipse(b, radius, radius), radius = radius % 6 + 2;
  p.setPen(QColor(235, 246, 255));
  QFont font = p.font();
  font.setPointSize(20);
  font.setBold(true);
  p.setFont(font);
  p.drawText(banner.rect().adjusted(18, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, "Pelagor 2");
  return banner;
}

}  // namespace

std::string MakerWebPage() { return ReadRegString("makerpage", ""); }

CSaverSetupDlg::CSaverSetupDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QString::number(kResourceId));
  setWindowTitle("Screen Saver Setup");

  auto* banner = new QLabel;
  banner->setObjectName("178");
  banner->setPixmap(Banner());

  auto* music_box = new QGroupBox(tr("Music"));
  auto* group = new QButtonGroup(this);
  const char* const texts[] = {"Music On", "Music Off", "Selected Music"};
  auto* radios = new QHBoxLayout;
  for (int i = 0; i < 3; ++i) {
    // The array index is the music mode and the resource number is 1170 plus that index, so the
    // order of the texts must stay in step with the stored modes.
    music_[i] = new QRadioButton(texts[i]);
    music_[i]->setObjectName(QString::number(kFirstMusicRadio + i));
    group->addButton(music_[i], kFirstMusicRadio + i);
    radios->addWidget(music_[i]);
  }
  music_file_ = new QLineEdit;
  music_file_->setObjectName("1115");
  music_file_->setMaxLength(kMusicFileChars);
  connect(music_file_, &QLineEdit::textChanged, this, &CSaverSetupDlg::OnMusicFileChanged);
  browse_ = new QPushButton("<<");
  browse_->setObjectName("1025");
  // Dialog buttons are auto-default unless told otherwise and would take the Enter key when
  // focused; switched off here and below, so that Enter stays with OK.
  browse_->setAutoDefault(false);
  connect(browse_, &QPushButton::clicked, this, &CSaverSetupDlg::OnBrowseMusic);
  auto* file_row = new QHBoxLayout;
  file_row->addWidget(music_file_);
  file_row->addWidget(browse_);
  auto* music_layout = new QVBoxLayout(music_box);
  music_layout->addLayout(radios);
  music_layout->addLayout(file_row);

  auto* display_label = new QLabel("Display Options");
  display_label->setObjectName("DisplayOptions");
  display_ = new QPushButton;
  display_->setObjectName("1261");
  display_->setAutoDefault(false);
  connect(display_, &QPushButton::clicked, this, &CSaverSetupDlg::OnDisplay);
  change_ = new QPushButton("Change");
  change_->setObjectName("1253");
  change_->hide();

  auto* created = new QLabel("Created  by");
  created->setObjectName("CreatedBy");
  link_ = new QPushButton;
  link_->setObjectName("1117");
  link_->setFlat(true);
  link_->setAutoDefault(false);
  link_->setCursor(Qt::PointingHandCursor);
  link_->setStyleSheet("QPushButton { color: #1a5fb4; text-decoration: underline; border: none; }");
  connect(link_, &QPushButton::clicked, this, &CSaverSetupDlg::OnLink);

  ok_ = new QPushButton("OK");
  ok_->setObjectName("1");
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &CSaverSetupDlg::OnOK);

  auto* grid = new QGridLayout;
  grid->addWidget(display_label, 0, 0);
  grid->addWidget(display_, 0, 1);
  grid->addWidget(change_, 0, 2);
  grid->addWidget(created, 1, 0);
  grid->addWidget(link_, 1, 1, Qt::AlignLeft);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(banner, 0, Qt::AlignHCenter);
  layout->addWidget(music_box);
  layout->addLayout(grid);
  layout->addLayout(buttons);

  // Comes last because it writes to controls that must all exist by now.
  OnInitDialog();
}

void CSaverSetupDlg::OnInitDialog() {
  const SettingsHooks& hooks = SettingsWindowHooks();
  const SaverDisplaySettings& d = g_saverDisplaySettings;
  setWindowTitle(Text(hooks.ProjectName() + " Setup"));
  display_->setText(Text(SetupDisplayText(d.screenWidth, d.screenHeight, d.bitsPerPixel, false)));
  // A stored mode outside 0 to 2 leaves all three buttons unchecked, and OnOK then finds none
  // checked and keeps the stored value.
  if (d.musicMode >= 0 && d.musicMode < 3) music_[d.musicMode]->setChecked(true);
  // The change signal is already connected, so a text that differs from the empty field is written
  // straight back to the record, cut to the field's maximum length.
  music_file_->setText(Text(RecordMusicFile(d)));
  link_->setText(Text(hooks.ProjectLinkText()));
}

void CSaverSetupDlg::OnMusicFileChanged(const QString& text) {
  SetRecordMusicFile(g_saverDisplaySettings, text.left(kMusicFileChars).toUtf8().toStdString());
}

void CSaverSetupDlg::OnBrowseMusic() {
  const std::string start = SettingsWindowHooks().ProjectMusicFile();
  const std::optional<std::string> start_path =
      start.empty() ? std::nullopt : std::optional<std::string>(start);
  const std::optional<std::string> chosen =
      ShowFileDialog(this, "Select Music File", kSetupMusicFilter, kFileDialogOpen, start_path);
  // A cancelled dialog gives back the path it started at.
  if (!chosen || chosen == start_path || !IsRegularFile(NativePath(*chosen))) return;
  // Setting the field is enough to store the path: its change signal runs OnMusicFileChanged,
  // which updates the record.
  music_file_->setText(Text(*chosen));
}

void CSaverSetupDlg::OnDisplay() {
  // The dialog takes no input while the device choice runs, so neither OK nor a second choice can
  // start in the middle of it.
  setEnabled(false);
  ChooseDisplayDevice(g_saverDisplaySettings, this);
  setEnabled(true);
  const SaverDisplaySettings& d = g_saverDisplaySettings;
  display_->setText(Text(SetupDisplayText(d.screenWidth, d.screenHeight, d.bitsPerPixel, true)));
}

void CSaverSetupDlg::OnLink() {
  // The button shows the project's link text but opens its link target, which is a separate hook.
  if (const auto url = WebAddressUrl(SettingsWindowHooks().ProjectLinkTarget()))
    SettingsWindowHooks().OpenUrl(*url);
}

void CSaverSetupDlg::OnOK() {
  for (int i = 0; i < 3; ++i)
    if (music_[i]->isChecked()) g_saverDisplaySettings.musicMode = i;
  // The choice lasts: the current tank's settings are written to the file.
  g_tankSettingsStore.Save();
  done(QDialog::Accepted);
}

// Buttons and the text field handle their own clicks, so what arrives here is a press on the
// background or on a child that lets it through, such as the banner label.
void CSaverSetupDlg::mousePressEvent(QMouseEvent* event) {
  QDialog::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  if (const auto url = WebAddressUrl(MakerWebPage())) SettingsWindowHooks().OpenUrl(*url);
}

// The base class answers a close by calling reject(), which is empty here, and would then keep the
// window open. Calling done() directly ends the dialog.
void CSaverSetupDlg::closeEvent(QCloseEvent* event) {
  // The window's close box leaves without taking the music choice.
  event->accept();
  done(QDialog::Rejected);
}
