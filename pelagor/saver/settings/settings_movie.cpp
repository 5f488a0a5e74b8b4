/*
 * Plays the settings movie as ordinary Qt controls over a set of named text variables. A user's
 * change writes a variable, sends a command, or does both; Command then calls Refresh, which
 * reloads the controls from the variables, so whatever the receiver of the command changed becomes
 * visible. While Refresh runs, filling_ is set and the handlers ignore the signals it causes.
 * SetMovie starts the sequence and Play sends the opening commands. A press on the background
 * drags the window.
 */
#include "saver/settings/settings_movie.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "saver/settings/settings_values.h"

namespace {

// Bounds the loop in Refresh whatever number "bgnum" holds: with 5000 in it, only the sets 0 to
// 999 are looked up.
constexpr int kMaxDataSetsShown = 1000;

const char* const kStyle =
    "SettingsMovie { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
    " stop:0 #0b3a5c, stop:1 #04182a); }"
    "QLabel, QCheckBox, QRadioButton, QGroupBox { color: #e6f2fa; }"
    "QGroupBox { border: 1px solid #3f7fa8; border-radius: 6px; margin-top: 10px;"
    " padding: 6px; font-weight: bold; }"
    "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; }"
    "QPushButton { background: #1d6a99; color: white; border: 1px solid #6fb3dc;"
    " border-radius: 4px; padding: 4px 10px; }"
    "QPushButton:hover { background: #2a82b8; }"
    "QLabel#title { font-size: 18px; font-weight: bold; }"
    "QCheckBox::indicator { width: 13px; height: 13px; border: 1px solid #9fcbe6;"
    " border-radius: 3px; background: #0a2940; }"
    "QCheckBox::indicator:checked { background: #5cc8ff; border: 2px solid #e6f2fa; }";

QString MovieText(const std::string& s) { return QString::fromUtf8(s.c_str()); }
std::string MovieNumber(int v) { return std::to_string(v); }

QPushButton* Button(const char* name, const QString& text) {
  auto* b = new QPushButton(text);
  b->setObjectName(name);
  b->setCursor(Qt::PointingHandCursor);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// The handler keeps the pointer and not a copy of the name, so the name must outlive the box; the
// callers pass string literals. The same name serves as object name and as variable name.
QCheckBox* SettingsMovie::Check(const char* name, const QString& text) {
  auto* box = new QCheckBox(text);
  box->setObjectName(name);
  box->setCursor(Qt::PointingHandCursor);
  connect(box, &QCheckBox::toggled, this, [this, name](bool on) {
    if (!filling_) SetFlag(name, on);
  });
  return box;
}

SettingsMovie::SettingsMovie(std::string web, std::string mail, QWidget* parent)
    : QWidget(parent), web_(std::move(web)), mail_(std::move(mail)) {
  setObjectName("1271");
  // A subclass of QWidget does not paint a style sheet background without this attribute.
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(kStyle);
  // Set explicitly because mousePressEvent takes the arrow shape as the sign of background.
  // Children without a cursor of their own inherit it.
  setCursor(Qt::ArrowCursor);

  auto* title = new QLabel(tr("Pelagor 2 Settings"));
  title->setObjectName("title");

  // The tank and the data sets.
  auto* tank_box = new QGroupBox(tr("Tank and data sets"));
  tank_ = new QComboBox;
  tank_->setObjectName("tank");
  // The number sent with "selconf" is the item's data and not its position: "Mixed tank" stands at
  // index 4 but sends 30.
  const struct {
    const char* text;
    int number;
  } tanks[] = {{"Tank 1", 1}, {"Tank 2", 2}, {"Tank 3", 3}, {"Tank 4", 4}, {"Mixed tank", 30}};
  // The items go in before the signal is connected, because the first one added becomes current
  // and would otherwise send a command during construction. The spin boxes below get their ranges
  // before connecting for the same reason, as a minimum above 0 moves their value.
  for (const auto& t : tanks) tank_->addItem(tr(t.text), t.number);
  connect(tank_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!filling_ && index >= 0) Command("selconf", MovieNumber(tank_->itemData(index).toInt()));
  });
  data_sets_ = new QListWidget;
  data_sets_->setObjectName("datasets");
  data_sets_->setMinimumHeight(90);
  connect(data_sets_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (filling_ || row < 0) return;
    // The row is not the set's number, because Refresh skips sets without a name. If set 1 has no
    // name, row 1 shows set 2, and "sel" must become 2.
    SetVariable("sel", MovieNumber(data_sets_->item(row)->data(Qt::UserRole).toInt()));
  });
  plrand_ = Check("plrand", tr("Play data sets in random order"));
  loadall_ = Check("loadall", tr("Load all data sets"));
  sameset_ = Check("sameset", tr("Same settings for every tank"));
  shift_ = Check("shift", tr("Change scenes every"));
  tshift_ = new QDoubleSpinBox;
  tshift_->setObjectName("tshift");
  tshift_->setDecimals(1);
  tshift_->setRange(0.1, 999.9);
  tshift_->setSingleStep(0.5);
  tshift_->setSuffix(tr(" min"));
  connect(tshift_, &QDoubleSpinBox::valueChanged, this, [this](double v) {
    // The value goes to TShiftText in tenths of a minute, so 2.5 is passed as 25. It is rounded
    // because the product can land just below the whole number and a plain cast would then lose a
    // tenth.
    if (!filling_) SetVariable("tshift", TShiftText(static_cast<int>(std::lround(v * 10.0))));
  });
  auto* tank_layout = new QGridLayout(tank_box);
  tank_layout->addWidget(tank_, 0, 0, 1, 2);
  tank_layout->addWidget(data_sets_, 1, 0, 1, 2);
  tank_layout->addWidget(plrand_, 2, 0, 1, 2);
  tank_layout->addWidget(loadall_, 3, 0, 1, 2);
  tank_layout->addWidget(sameset_, 4, 0, 1, 2);
  tank_layout->addWidget(shift_, 5, 0);
  tank_layout->addWidget(tshift_, 5, 1);

  // The display and the frame rate.
  auto* display_box = new QGroupBox(tr("Display"));
  display_ = new QLabel;
  display_->setObjectName("display");
  auto* change = Button("setdisplay", tr("Change..."));
  connect(change, &QPushButton::clicked, this, [this] { Command("setdisplay"); });
  fps_ = new QCheckBox(tr("Show frame rate"));
  fps_->setObjectName("fps");
  // Not built with Check, since this box also sends a command. The flag is set first because the
  // Refresh at the end of Command reads the box back from "fps".
  connect(fps_, &QCheckBox::toggled, this, [this](bool on) {
    if (filling_) return;
    SetFlag("fps", on);
    Command("fps", on ? "1" : "0");
  });
  limfps_ = Check("limfps", tr("Limit the frame rate to"));
  lfps_ = new QSpinBox;
  lfps_->setObjectName("lfps");
  lfps_->setRange(20, 200);
  lfps_->setSuffix(tr(" fps"));
  connect(lfps_, &QSpinBox::valueChanged, this, [this](int v) {
    if (!filling_) SetVariable("lfps", MovieNumber(v));
  });
  auto* display_layout = new QGridLayout(display_box);
  display_layout->addWidget(display_, 0, 0);
  display_layout->addWidget(change, 0, 1);
  display_layout->addWidget(fps_, 1, 0, 1, 2);
  display_layout->addWidget(limfps_, 2, 0);
  display_layout->addWidget(lfps_, 2, 1);

  // The music.
  auto* music_box = new QGroupBox(tr("Music"));
  music_ = new QButtonGroup(this);
  auto* music_layout = new QGridLayout(music_box);
  const char* const music_names[] = {"musicOn", "musicOff", "musicSelected"};
  const QString music_texts[] = {tr("Music on"), tr("Music off"), tr("Selected music")};
  for (int id = 0; id < 3; ++id) {
    auto* radio = new QRadioButton(music_texts[id]);
    radio->setObjectName(music_names[id]);
    // The button id is the music mode: OnMusicChoice passes it to MusicFlagsOfMode, and Refresh
    // uses the result of MusicModeOfFlags to find the button again.
    music_->addButton(radio, id);
    music_layout->addWidget(radio, 0, id);
  }
  connect(music_, &QButtonGroup::idClicked, this, &SettingsMovie::OnMusicChoice);
  music_file_ = Button("musicfile", QString());
  connect(music_file_, &QPushButton::clicked, this, [this] { Command("browsemusic"); });
  music_layout->addWidget(music_file_, 1, 0, 1, 3);

  // The tank options.
  auto* aquarium_box = new QGroupBox(tr("Aquarium"));
  exitmouse_ = Check("exitmouse", tr("End the saver when the mouse moves"));
  // Refresh reads the variable under this same spelling, so the two must change together.
  bubbles_ = Check("showboubles", tr("Show bubbles"));
  water_ = Check("showwater", tr("Show water"));
  fadeon_ = Check("fadeon", tr("Change the light every"));
  fifo_ = new QSpinBox;
  fifo_->setObjectName("fifo");
  fifo_->setRange(1, 999);
  fifo_->setSuffix(tr(" min"));
  connect(fifo_, &QSpinBox::valueChanged, this, [this](int v) {
    if (!filling_) SetVariable("fifo", MovieNumber(v));
  });
  auto* aquarium_layout = new QGridLayout(aquarium_box);
  aquarium_layout->addWidget(exitmouse_, 0, 0, 1, 6);
  aquarium_layout->addWidget(bubbles_, 1, 0, 1, 3);
  aquarium_layout->addWidget(water_, 1, 3, 1, 3);
  aquarium_layout->addWidget(fadeon_, 2, 0, 1, 3);
  aquarium_layout->addWidget(fifo_, 2, 3, 1, 3);
  for (int i = 0; i < kFishShown; ++i) {
    auto* label = new QLabel(tr("Fish %1").arg(i + 1));
    auto* spin = new QSpinBox;
    const std::string name = "fishs" + MovieNumber(i + 1);
    spin->setObjectName(MovieText(name));
    spin->setRange(0, 99);
    spin->setSpecialValueText(tr("none"));
    spin->setToolTip(tr("Species: 0 none, 1 random"));
    // The name is captured by value, because the local string is gone after this turn of the loop
    // while the handler lives on.
    connect(spin, &QSpinBox::valueChanged, this, [this, name](int v) {
      if (!filling_) SetVariable(name, MovieNumber(v));
    });
    fish_.push_back(spin);
    // Three label and box pairs share a row, which makes the six columns the wider controls above
    // span. For i = 4 the label goes to row 4, column 2 and the box to column 3.
    aquarium_layout->addWidget(label, 3 + i / 3, (i % 3) * 2);
    aquarium_layout->addWidget(spin, 3 + i / 3, (i % 3) * 2 + 1);
  }

  // The buttons.
  www_ = Button("www", tr("Web page"));
  connect(www_, &QPushButton::clicked, this, [this] { Command("www", web_); });
  // Without an address the button is hidden, so the command is not sent with empty arguments; the
  // mail button follows the same rule.
  www_->setVisible(!web_.empty());
  email_ = Button("email", tr("E-mail"));
  connect(email_, &QPushButton::clicked, this, [this] { Command("email", mail_); });
  email_->setVisible(!mail_.empty());
  auto* help = Button("help", tr("Help"));
  connect(help, &QPushButton::clicked, this, [this] { Command("help"); });
  auto* ok = Button("ok", tr("OK"));
  connect(ok, &QPushButton::clicked, this, [this] { Command("ok"); });
  auto* cancel = Button("cancel", tr("Cancel"));
  connect(cancel, &QPushButton::clicked, this, [this] { Command("cancel"); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(www_);
  buttons->addWidget(email_);
  buttons->addWidget(help);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  auto* grid = new QGridLayout;
  grid->addWidget(tank_box, 0, 0, 2, 1);
  grid->addWidget(display_box, 0, 1);
  grid->addWidget(music_box, 1, 1);
  grid->addWidget(aquarium_box, 2, 0, 1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 12, 16, 12);
  layout->addWidget(title);
  layout->addLayout(grid);
  layout->addLayout(buttons);
}

// Only checks that the path is a file; its content is not read here. For a missing file loaded_
// stays false and no command is ever sent. Otherwise loading and playing each wait for a turn of
// the event loop, so the caller gets control back before the first command and the loaded state is
// set before Play runs. Passing this as the context drops a pending timer if the widget is
// destroyed.
void SettingsMovie::SetMovie(const std::string& path) {
  loaded_ = false;
  if (!QFileInfo(MovieText(path)).isFile()) return;
  QTimer::singleShot(0, this, [this] {
    loaded_ = true;
    QTimer::singleShot(0, this, &SettingsMovie::Play);
  });
}

// The order matters: the first two commands let the receiver set the variables, and the Refresh
// after each fills the controls, so the size hint is taken from filled controls. The size
// variables must be in place before "setrect" is sent.
void SettingsMovie::Play() {
  Command("initvars", "2");
  Command("selconf", MovieNumber(tank_->currentData().toInt()));
  const QSize size = sizeHint();
  SetVariable("xwidth", MovieNumber(size.width()));
  SetVariable("xheight", MovieNumber(size.height()));
  Command("setrect");
}

// The refresh comes after the command because its receiver may have changed any of the variables.
// A control that only writes its own variable needs no refresh and does not come through here.
void SettingsMovie::Command(const std::string& command, const std::string& args) {
  FSCommand(command, args);
  Refresh();
}

void SettingsMovie::OnMusicChoice(int id) {
  if (filling_) return;
  const MusicFlags flags = MusicFlagsOfMode(id);
  // All three variables are written before the first command goes out. Command ends in Refresh,
  // which works out the checked button from "playsel" and "musicon", and with only one of them
  // updated it could move the choice back.
  SetVariable("playsel", flags.selected);
  SetVariable("selmusic", flags.selected);
  SetVariable("musicon", flags.on);
  Command("selmusic", flags.selected);
  Command("musicon", flags.on);
}

// Clearing the list and setting values emit the same signals as a user's change; filling_ keeps
// them from writing variables or sending commands, which would lead back here. The spin boxes hold
// values to their ranges, so a "fifo" that reads as 0 is shown as 1 while the variable keeps its
// 0.
void SettingsMovie::Refresh() {
  filling_ = true;
  const int count = std::min(MovieInt(GetVariable("bgnum")), kMaxDataSetsShown);
  const int selected = MovieInt(GetVariable("sel"));
  data_sets_->clear();
  for (int i = 0; i < count; ++i) {
    const std::string name = GetVariable("bgn" + MovieNumber(i));
    if (name.empty()) continue;
    auto* item = new QListWidgetItem(MovieText(name));
    item->setData(Qt::UserRole, i);
    // A set flagged "1" is listed but disabled, so the user cannot pick it.
    if (GetVariable("bgs" + MovieNumber(i)) == "1") {
      item->setText(tr("%1 (preview only)").arg(MovieText(name)));
      item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
    data_sets_->addItem(item);
    // Compared by set number, not by row, to match what the list's handler stores in "sel".
    if (i == selected) data_sets_->setCurrentItem(item);
  }
  // Some flags count as on only when the text is exactly "1", others for any number but 0: a "2"
  // checks the "loadall" box but not this one.
  plrand_->setChecked(GetVariable("plrand") == "1");
  loadall_->setChecked(MovieInt(GetVariable("loadall")) != 0);
  sameset_->setChecked(GetVariable("sameset") == "1");
  shift_->setChecked(MovieInt(GetVariable("shift")) != 0);
  tshift_->setValue(MovieDouble(GetVariable("tshift")));
  limfps_->setChecked(MovieInt(GetVariable("limfps")) != 0);
  lfps_->setValue(MovieInt(GetVariable("lfps")));
  fps_->setChecked(GetVariable("fps") == "1");
  display_->setText(MovieText(GetVariable("display")));
  const int mode = MusicModeOfFlags({GetVariable("playsel"), GetVariable("musicon")});
  // The lookup gives null for a mode without a button, and the earlier choice then stays checked.
  if (QAbstractButton* b = music_->button(mode)) b->setChecked(true);
  music_file_->setText(MovieText(GetVariable("musicfile")));
  exitmouse_->setChecked(MovieInt(GetVariable("exitmouse")) != 0);
  bubbles_->setChecked(MovieInt(GetVariable("showboubles")) != 0);
  water_->setChecked(MovieInt(GetVariable("showwater")) != 0);
  fadeon_->setChecked(MovieInt(GetVariable("fadeon")) != 0);
  fifo_->setValue(MovieInt(GetVariable("fifo")));
  for (int i = 0; i < kFishShown; ++i)
    fish_[i]->setValue(MovieInt(GetVariable("fishs" + MovieNumber(i + 1))));
  // An early return added above would skip this and leave the controls without effect from then
  // on.
  filling_ = false;
}

void SettingsMovie::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  // Over its buttons the movie shows another cursor; the background drags the window.
  const QWidget* under = childAt(event->position().toPoint());
  const Qt::CursorShape shape = (under ? under : this)->cursor().shape();
  if (event->button() == Qt::LeftButton && shape == Qt::ArrowCursor && DragTarget()) {
    dragging_ = true;
    drag_from_ = event->globalPosition().toPoint();
    // Keeps the move and release events coming here even when the pointer leaves the widget during
    // a fast drag.
    grabMouse();
  }
}

void SettingsMovie::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) {
    // Uses screen positions because the widget moves along with the window, which would distort
    // local ones. From (100, 100) to (110, 95) the window moves by (10, -5), and the new point
    // becomes the start of the next step.
    const QPoint now = event->globalPosition().toPoint();
    DragTarget()->move(DragTarget()->pos() + (now - drag_from_));
    drag_from_ = now;
  }
  QWidget::mouseMoveEvent(event);
}

// The release of any button ends the drag and gives the mouse back.
void SettingsMovie::mouseReleaseEvent(QMouseEvent* event) {
  if (dragging_) {
    dragging_ = false;
    releaseMouse();
  }
  QWidget::mouseReleaseEvent(event);
}
