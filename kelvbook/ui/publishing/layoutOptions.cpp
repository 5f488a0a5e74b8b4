/*
 * Edits the colours and the banner of one layout and manages the list of banners. show_for picks
 * the layout, and the show event makes FormShow load a copy of it into working; colour and banner
 * choices change only that copy until Apply stores it in the settings and writes both files.
 * Adding or deleting a banner changes the settings' list at once, so Cancel does not take it back.
 * A picked colour waits in the palette of Panel1 until "Assign color" moves it into the selected
 * option. Rows of the two lists serve as indexes into the banner list and working.options, so
 * lists and data must stay in step.
 */
#include "kelvbook/ui/publishing/layoutOptions.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "kelvbook/platform/codepage.h"
#include "kelvbook/platform/file_dialogs.h"
#include "kelvbook/platform/message_box.h"
#include "kelvbook/publish/banners.h"
#include "kelvbook/settings/settings_owner.h"
#include "kelvbook/ui/options/list_display_options.h"

namespace kelvbook {

namespace {

bool hex_digit(QChar c) {
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
         (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

QPushButton* button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(QString::fromLatin1(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

QLabel* label(QWidget* parent, const char* name, const char* caption) {
  auto* l = new QLabel(QString::fromLatin1(caption), parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

// The picture at `path`, made no larger than `box` where it is larger (a huge picture is
// decoded at the smaller size); null when the file is no picture.
QImage read_picture(const QString& path, const QSize& box, QSize* full_size = nullptr) {
  QImageReader reader(path);
  // The format is told from the file's bytes, so a picture with the wrong extension still loads.
  reader.setDecideFormatFromContent(true);
  QSize size = reader.size();
  if (full_size) *full_size = size;
  // The proportions are kept: for a box of 300 x 60, a picture of 1200 x 120 is read as 300 x 30.
  // A very flat one, 5000 x 1, would come out with height 0, which expandedTo lifts to 1.
  if (size.isValid() && (size.width() > box.width() || size.height() > box.height()))
    reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
  QImage image = reader.read();
  // Some formats give no size before decoding. Such a picture was not scaled, so the decoded image
  // has the full size.
  if (full_size && !size.isValid() && !image.isNull()) *full_size = image.size();
  return image;
}

}  // namespace

click_list::click_list(const char* name, QWidget* parent) : QListWidget(parent) {
  setObjectName(QString::fromLatin1(name));
}

// Acts as a click only when the key moved the current row, so other keys do not run the handler
// again.
void click_list::keyPressEvent(QKeyEvent* e) {
  const int before = currentRow();
  QListWidget::keyPressEvent(e);
  if (currentRow() != before && currentRow() >= 0 && clicked) clicked();
}

void click_list::mouseReleaseEvent(QMouseEvent* e) {
  QListWidget::mouseReleaseEvent(e);
  // A double click arrives as press, release, double click, release. The first release has already
  // called clicked; the flag set in mouseDoubleClickEvent swallows the second and is cleared here,
  // whatever the button.
  const bool ends_double = std::exchange(after_double_, false);
  // Without itemAt, a click on the empty area below the rows would count as a click on the current
  // row.
  if (e->button() == Qt::LeftButton && !ends_double && itemAt(e->position().toPoint()) && clicked) clicked();
}

void click_list::mouseDoubleClickEvent(QMouseEvent* e) {
  after_double_ = true;
  QListWidget::mouseDoubleClickEvent(e);
}

// Qt makes the first row current when a list without a current row gets the focus. That would look
// like a choice the user never made, so it is undone, with signals blocked and the repaint asked
// for by hand.
void click_list::focusInEvent(QFocusEvent* e) {
  const bool none = currentRow() < 0;
  QListWidget::focusInEvent(e);
  if (none && currentRow() >= 0) {
    const QSignalBlocker quiet(this);
    setCurrentRow(-1);
    viewport()->update();
  }
}

// Takes exactly six hex digits: "1A2B3C" gives red 26, green 43, blue 60. Other input leaves the
// colour as it was.
void colour_transform::set_hex(const QString& digits) {
  if (digits.size() != 6) return;
  for (QChar c : digits)
    if (!hex_digit(c)) return;
  colour = QColor(digits.mid(0, 2).toInt(nullptr, 16), digits.mid(2, 2).toInt(nullptr, 16),
                  digits.mid(4, 2).toInt(nullptr, 16));
}

// The inverse of set_hex: each part is padded to two digits, so red 5 gives "05" and the result
// always has six.
QString colour_transform::hex() const {
  return QStringLiteral("%1%2%3")
      .arg(colour.red(), 2, 16, QLatin1Char('0'))
      .arg(colour.green(), 2, 16, QLatin1Char('0'))
      .arg(colour.blue(), 2, 16, QLatin1Char('0'))
      .toUpper();
}

TlayoutOptionsFrame::TlayoutOptionsFrame() {
  setObjectName(QStringLiteral("layoutOptionsFrame"));
  setWindowTitle(QStringLiteral("Layout options"));
  resize(560, 420);

  Label1 = label(this, "Label1", "Color options for this layout:");
  ListBox2 = new click_list("ListBox2", this);
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameShape(QFrame::Panel);
  Panel1->setFrameShadow(QFrame::Sunken);
  // Needed for the swatch to show: the frame then paints its background in the palette's Window
  // colour, which paint_swatch sets and swatch() reads back.
  Panel1->setAutoFillBackground(true);
  Panel1->setMinimumSize(64, 40);
  Panel1->setToolTip(QStringLiteral("Double click to pick a colour"));
  // QFrame has no double-click signal, so eventFilter watches for it.
  Panel1->installEventFilter(this);
  JvXPButton3 = button(this, "JvXPButton3", "Assign color");
  Label2 = label(this, "Label2", "Banner to use:");
  ListBox1 = new click_list("ListBox1", this);
  JvImage1 = new QLabel(this);
  JvImage1->setObjectName(QStringLiteral("JvImage1"));
  JvImage1->setAlignment(Qt::AlignCenter);
  JvImage1->setMinimumHeight(banner_height_limit + 8);
  JvImage1->setFrameShape(QFrame::StyledPanel);
  JvXPButton5 = button(this, "JvXPButton5", "Add new banner");
  JvXPButton6 = button(this, "JvXPButton6", "Delete banner");
  JvXPButton1 = button(this, "JvXPButton1", "Cancel");
  JvXPButton2 = button(this, "JvXPButton2", "Apply changes");
  // Both stay off until there is something to do: a picked colour enables "Assign color"; an
  // assigned colour or a chosen banner enables "Apply changes".
  JvXPButton3->setEnabled(false);
  JvXPButton2->setEnabled(false);
  JvFullColorDialog1 = new QColorDialog(this);
  JvFullColorDialog1->setObjectName(QStringLiteral("JvFullColorDialog1"));
  JvFullColorDialog1->setOption(QColorDialog::DontUseNativeDialog);

  auto* colours = new QGridLayout;
  colours->addWidget(Label1, 0, 0, 1, 2);
  colours->addWidget(ListBox2, 1, 0, 2, 1);
  colours->addWidget(Panel1, 1, 1);
  colours->addWidget(JvXPButton3, 2, 1, Qt::AlignTop);
  colours->setColumnStretch(0, 1);

  auto* banner_buttons = new QVBoxLayout;
  banner_buttons->addWidget(JvXPButton5);
  banner_buttons->addWidget(JvXPButton6);
  banner_buttons->addStretch();
  auto* banners = new QGridLayout;
  banners->addWidget(Label2, 0, 0, 1, 2);
  banners->addWidget(ListBox1, 1, 0);
  banners->addLayout(banner_buttons, 1, 1);
  banners->addWidget(JvImage1, 2, 0, 1, 2);
  banners->setColumnStretch(0, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(JvXPButton1);
  bottom->addWidget(JvXPButton2);

  auto* all = new QVBoxLayout(this);
  all->addLayout(colours, 1);
  all->addSpacing(8);
  all->addLayout(banners, 1);
  all->addLayout(bottom);

  // The lists call plain callbacks instead of a signal, so that setting a row from code, as
  // FormShow does, does not run the click handlers.
  ListBox1->clicked = [this] { ListBox1Click(); };
  ListBox2->clicked = [this] { ListBox2Click(); };
  connect(ListBox2, &QListWidget::itemDoubleClicked, this, [this] { ListBox2DblClick(); });
  connect(JvXPButton3, &QPushButton::clicked, this, [this] { JvXPButton3Click(); });
  connect(JvXPButton5, &QPushButton::clicked, this, [this] { JvXPButton5Click(); });
  connect(JvXPButton6, &QPushButton::clicked, this, [this] { JvXPButton6Click(); });
  connect(JvXPButton1, &QPushButton::clicked, this, [this] { JvXPButton1Click(); });
  connect(JvXPButton2, &QPushButton::clicked, this, [this] { JvXPButton2Click(); });
}

std::string TlayoutOptionsFrame::folder() const { return settings ? settings->program_folder() : std::string(); }

QColor TlayoutOptionsFrame::swatch() const { return Panel1->palette().color(QPalette::Window); }

void TlayoutOptionsFrame::paint_swatch(const QColor& c) {
  QPalette p = Panel1->palette();
  p.setColor(QPalette::Window, c);
  Panel1->setPalette(p);
}

bool TlayoutOptionsFrame::show_banner_file(const std::string& path) {
  if (path.empty()) return false;
  // The preview takes the label's width less 4, but at least 64, in case the label is still very
  // narrow.
  QImage image = read_picture(QFile::decodeName(QByteArray::fromStdString(path)),
                              QSize(std::max(JvImage1->width() - 4, 64), banner_height_limit));
  // On failure the label keeps its picture; a caller that wants none must clear it first, as
  // FormShow does.
  if (image.isNull()) return false;
  JvImage1->setPixmap(QPixmap::fromImage(image));
  return true;
}

void TlayoutOptionsFrame::show_for(int index) {
  // Must come before show(), whose show event runs FormShow, which reads it.
  chosen = index;
  show();
  raise();
  activateWindow();
}

void TlayoutOptionsFrame::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Spontaneous show events come from the window system, for example when a minimized window is
  // restored. Loading again then would throw away changes not yet applied.
  if (!e->spontaneous()) FormShow();
}

void TlayoutOptionsFrame::FormShow() {
  if (!settings || chosen < 0 || chosen >= static_cast<int>(settings->layouts().size())) return;
  const std::vector<std::string>& pool = settings->banners();
  // A copy, so that Cancel needs to undo nothing in the layout.
  working = settings->layouts()[static_cast<std::size_t>(chosen)];
  const std::string path = banner_path(folder(), working.banner);
  // A layout whose banner has no usable path or no file falls back to the first banner of the
  // list. This changes only working and leaves Apply disabled, so it is saved only along with
  // another change.
  if ((path.empty() || !QFile::exists(QFile::decodeName(QByteArray::fromStdString(path)))) && !pool.empty())
    working.banner = pool.front();
  JvImage1->clear();
  show_banner_file(banner_path(folder(), working.banner));

  ListBox1->clear();
  for (const std::string& b : pool) ListBox1->addItem(platform::from_cp1252(b));
  // Stays at no selection when the layout's banner is not in the list; a name listed twice selects
  // its first row.
  ListBox1->setCurrentRow(-1);
  for (std::size_t i = 0; i < pool.size(); ++i)
    if (pool[i] == working.banner) {
      ListBox1->setCurrentRow(static_cast<int>(i));
      break;
    }
  ListBox2->clear();
  for (const layoutOpt& o : working.options) ListBox2->addItem(platform::from_cp1252(o.desc));
  ListBox2->setCurrentRow(-1);

  paint_swatch(Qt::white);
  JvXPButton2->setEnabled(false);
  JvXPButton3->setEnabled(false);
}

void TlayoutOptionsFrame::ListBox1Click() {
  const int row = ListBox1->currentRow();
  if (!settings || row < 0 || row >= static_cast<int>(settings->banners().size())) return;
  const std::string name = settings->banners()[static_cast<std::size_t>(row)];
  // Loaded before it is chosen, so a banner that cannot be read never gets into the layout.
  if (!show_banner_file(banner_path(folder(), name))) {
    platform::show_error(this, "The banner picture \"" + name + "\" cannot be loaded.");
    return;
  }
  working.banner = name;
  JvXPButton2->setEnabled(true);
}

void TlayoutOptionsFrame::ListBox2Click() {
  const int row = ListBox2->currentRow();
  if (row < 0 || row >= static_cast<int>(working.options.size())) return;
  // The code is stored with a leading "#", which set_hex does not take: "#1A2B3C" is passed on as
  // "1A2B3C".
  colorTransform.set_hex(platform::from_cp1252(working.options[static_cast<std::size_t>(row)].code).mid(1));
  paint_swatch(colorTransform.colour);
  // The swatch now comes from the row itself, and a colour picked before but not assigned is
  // dropped.
  JvXPButton3->setEnabled(false);
}

void TlayoutOptionsFrame::ListBox2DblClick() {
  // Run first so that the dialog opens with the colour of this row.
  ListBox2Click();
  pick_colour();
}

void TlayoutOptionsFrame::Panel1DblClick() { pick_colour(); }

void TlayoutOptionsFrame::pick_colour() {
  JvFullColorDialog1->setCurrentColor(swatch());
  // Cancelling the dialog leaves swatch and buttons as they were.
  if (JvFullColorDialog1->exec() != QDialog::Accepted) return;
  paint_swatch(JvFullColorDialog1->selectedColor());
  JvXPButton3->setEnabled(true);
}

void TlayoutOptionsFrame::JvXPButton3Click() {
  const int row = ListBox2->currentRow();
  if (row < 0 || row >= static_cast<int>(working.options.size())) return;
  colorTransform.colour = swatch();
  // Written in the form ListBox2Click reads back, "#" and six upper-case digits; it reaches the
  // settings only with Apply.
  working.options[static_cast<std::size_t>(row)].code = "#" + colorTransform.hex().toStdString();
  JvXPButton2->setEnabled(true);
  JvXPButton3->setEnabled(false);
}

void TlayoutOptionsFrame::JvXPButton5Click() {
  if (!settings) return;
  platform::file_dialog_setup setup;
  setup.title = picture_dialog_title;
  setup.filter = QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif);;All files (*)");
  std::optional<QString> chosen_file = platform::choose_file_to_open(this, setup);
  if (!chosen_file) return;
  QSize size;
  QImage image = read_picture(*chosen_file, QSize(std::max(JvImage1->width() - 4, 64), banner_height_limit), &size);
  if (image.isNull()) {
    platform::show_system_error(
        this, "The file \"" + chosen_file->toStdString() + "\" is no picture that can be read.\nNo banner was added.");
    return;
  }
  JvImage1->setPixmap(QPixmap::fromImage(image));
  // The full height is tested, not that of the image, which read_picture has already shrunk to fit
  // the limit.
  if (size.height() > banner_height_limit) {
    // The refused picture is already in the preview; running the click again puts the selected
    // banner back.
    if (ListBox1->currentRow() >= 0) ListBox1Click();
    platform::show_warning(this, settings->texts()[32]);
    return;
  }
  std::vector<std::string> pool = settings->banners();
  banner_add_result r = add_banner_file(folder(), platform::path_from_display(*chosen_file), pool);
  // add_banner_file works on a copy of the list, so every other outcome leaves the settings
  // untouched.
  if (r.status == banner_add_status::added) settings->set_banners(std::move(pool));
  switch (r.status) {
    case banner_add_status::listed_already:
      platform::show_warning(this, "A banner named \"" + r.name + "\" is in the list already.\nNo banner was added.");
      return;
    case banner_add_status::other_file:
      platform::show_warning(
          this, "The banner folder holds another picture named \"" + r.name + "\" already.\nNo banner was added.");
      return;
    case banner_add_status::failed:
      platform::show_system_error(this, "The banner could not be added:\n" + r.error);
      return;
    case banner_add_status::added:
      break;
  }
  ListBox1->addItem(platform::from_cp1252(r.name));
  // Selects the new row without calling clicked: working.banner changes only when the user clicks
  // a banner.
  ListBox1->setCurrentRow(ListBox1->count() - 1);
}

void TlayoutOptionsFrame::JvXPButton6Click() {
  if (!settings) return;
  if (platform::ask_ok_no(this, settings->texts()[30]) == platform::box_answer::no) return;
  std::vector<std::string> pool = settings->banners();
  // The last banner cannot be deleted, which leaves FormShow one to fall back on.
  if (pool.size() < 2) {
    platform::show_error(this, settings->texts()[39]);
    return;
  }
  const int row = ListBox1->currentRow();
  if (row < 0 || row >= static_cast<int>(pool.size())) return;
  // Copied before the erase, because the file is removed by this name further down.
  const std::string name = pool[static_cast<std::size_t>(row)];
  pool.erase(pool.begin() + row);
  settings->set_banners(std::move(pool));
  // takeItem hands the item over to the caller, which must delete it. The row goes from list and
  // settings together, so later rows keep matching.
  delete ListBox1->takeItem(row);
  const bool keep = settings->options().keep_local;
  // a name that is no plain file name would point outside the banner folder: its file stays
  if (const std::string path = banner_path(folder(), name); !keep && !path.empty())
    QFile::remove(QFile::decodeName(QByteArray::fromStdString(path)));
}

void TlayoutOptionsFrame::JvXPButton2Click() {
  if (!settings) return;
  if (chosen >= 0 && chosen < static_cast<int>(settings->layouts().size())) {
    // The type needs its full name because QWidget::layout() hides it inside this class.
    std::vector<::kelvbook::layout> layouts = settings->layouts();
    layouts[static_cast<std::size_t>(chosen)] = working;
    settings->set_layouts(std::move(layouts));
  }
  // the changed layout is saved at once as well, so that no later failure can lose it
  std::string failed = settings->write_banners(settings->path("banners.xml"));
  // Both files are written even if the first fails. An empty string means success, and two
  // messages are joined by a line break.
  if (std::string layouts = settings->write_layouts(settings->path("layouts.xml")); !layouts.empty())
    failed += (failed.empty() ? "" : "\n") + layouts;
  if (!failed.empty()) {
    // the window stays open, so that Apply can be tried again
    platform::show_system_error(this, "The changes could not be saved:\n" + failed);
    return;
  }
  close();
}

void TlayoutOptionsFrame::JvXPButton1Click() { close(); }

// Cancel, a successful Apply and the window's own close button all end here, so closed() is
// emitted for each of them.
void TlayoutOptionsFrame::closeEvent(QCloseEvent* e) {
  QWidget::closeEvent(e);
  emit closed();
}

bool TlayoutOptionsFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Panel1 && event->type() == QEvent::MouseButtonDblClick) {
    Panel1DblClick();
    // True ends the handling of the double click here; other events go on to the base class.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace kelvbook
