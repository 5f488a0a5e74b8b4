/*
 * Builds the options window and keeps its five tabs in step with a settings_owner. Data flows both
 * ways: the owner's change signals refill the widgets, and user input is copied into a fresh set
 * of options or users that is handed back whole. Most options are stored as soon as a box changes,
 * while the tips box and the series colours wait for Ok. Two flags, showing_options_ and filling_,
 * stop the window from taking its own refilling for user input. set_settings must be called before
 * the window shows or stores anything.
 */
#include "kelvbook/ui/options/list_display_options.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "kelvbook/platform/codepage.h"
#include "kelvbook/platform/file_dialogs.h"
#include "kelvbook/platform/message_box.h"
#include "kelvbook/platform/web_address.h"
#include "kelvbook/settings/settings_owner.h"
#include "kelvbook/ui/languages/ui_text_qt.h"
#include "kelvbook/ui/options/colour_choice.h"
#include "kelvbook/ui/widgets/gauge.h"
#include "kelvbook/ui/widgets/link_label.h"
#include "kelvbook/ui/widgets/product.h"
#include "kelvbook/ui/widgets/tcolor.h"

namespace kelvbook {

namespace {

// The bytes are blue F0, green CA, red A6, that is red 166, green 202, blue 240. Written in the
// usual web order it would be A6CAF0.
constexpr int sky_blue = 0xF0CAA6;  // in the settings' encoding, 0x00BBGGRR
// The grid's rows, its total height and the positions of the boxes over it all derive from this
// value, so they change together.
constexpr int grid_row_height = 19;
// Used for users that are not the default and for languages that are not selected.
const QColor grey_text(128, 128, 128);

// The object name matters beyond styling: show_tab finds a page by it. The tab widget becomes the
// owner of the page.
QWidget* page(QTabWidget* tabs, const char* name, const char* caption) {
  auto* w = new QWidget(tabs);
  w->setObjectName(QString::fromLatin1(name));
  tabs->addTab(w, QString::fromLatin1(caption));
  return w;
}

QCheckBox* box(QWidget* owner, const char* name, const char* caption) {
  auto* b = new QCheckBox(QString::fromLatin1(caption), owner);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

QPushButton* options_button(QWidget* owner, const char* name, const char* caption) {
  auto* b = new QPushButton(QString::fromLatin1(caption), owner);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

QLabel* options_label(QWidget* owner, const char* name, const char* caption) {
  auto* l = new QLabel(QString::fromLatin1(caption), owner);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

// A default QColor is invalid, so a call without a colour leaves the text in the view's own
// colour. The item belongs to the caller until setItem hands it to a table.
QTableWidgetItem* cell_item(const QString& text, const QColor& colour = {}) {
  auto* it = new QTableWidgetItem(text);
  if (colour.isValid()) it->setForeground(colour);
  return it;
}

}  // namespace

// Creates all widgets once; they are owned through their Qt parents, so nothing is deleted by
// hand. The texts of the grids and the current settings come later, from set_settings and
// FormShow.
Tdisplay_options::Tdisplay_options() {
  setObjectName(QStringLiteral("display_options"));
  setWindowTitle(QStringLiteral("List display options ..."));
  // a fixed border with a close button only
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::CustomizeWindowHint);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("JvgPageControl3"));
  (new QVBoxLayout(this))->addWidget(PageControl1);

  TabSheet7 = page(PageControl1, "TabSheet7", " User information ");
  TabSheet8 = page(PageControl1, "TabSheet8", " Language ");
  TabSheet1 = page(PageControl1, "TabSheet1", " List Display ");
  TabSheet2 = page(PageControl1, "TabSheet2", " Adding files ");
  TabSheet3 = page(PageControl1, "TabSheet3", " Program options ");

  // every tab ends with its own Ok and Cancel at the same place
  const char* ok_names[5] = {"JvXPButton7", "JvXPButton5", "JvXPButton1", "JvXPButton2", "JvXPButton10"};
  // The name arrays, tabs and bodies are parallel and share the index k: 0 users, 1 language, 2
  // list display, 3 adding files, 4 program options. The sections below use bodies[k] with the
  // same numbers, so a new order has to be applied to all of them.
  const char* cancel_names[5] = {"JvXPButton8", "JvXPButton6", "JvXPButton3", "JvXPButton4", "JvXPButton11"};
  QWidget* tabs[5] = {TabSheet7, TabSheet8, TabSheet1, TabSheet2, TabSheet3};
  std::array<QVBoxLayout*, 5> bodies{};
  for (int k = 0; k < 5; ++k) {
    auto* l = new QVBoxLayout(tabs[k]);
    bodies[static_cast<std::size_t>(k)] = new QVBoxLayout;
    // The stretch of 1 gives all spare height to the body, which keeps the button row at the
    // bottom of each tab.
    l->addLayout(bodies[static_cast<std::size_t>(k)], 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    QPushButton* ok = options_button(tabs[k], ok_names[k], "Ok");
    ok->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #2e8b3a; padding: 3px 18px; }"));
    QPushButton* cancel = options_button(tabs[k], cancel_names[k], " Cancel");
    cancel->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #c0392b; padding: 3px 12px; }"));
    row->addWidget(ok);
    row->addWidget(cancel);
    l->addLayout(row);
    ok_buttons[static_cast<std::size_t>(k)] = ok;
    cancel_buttons[static_cast<std::size_t>(k)] = cancel;
    // All five Ok buttons share one slot, and so do the Cancel buttons, so Ok on one tab also
    // applies what was changed on the others.
    connect(ok, &QPushButton::clicked, this, &Tdisplay_options::JvXPButton1Click);
    connect(cancel, &QPushButton::clicked, this, &Tdisplay_options::JvXPButton3Click);
  }

  // ---- users ----
  user_list = new QTableWidget(1, 3, TabSheet7);
  user_list->setObjectName(QStringLiteral("user_list"));
  user_list->verticalHeader()->hide();
  user_list->setColumnWidth(0, 113);
  user_list->setColumnWidth(1, 155);
  user_list->setColumnWidth(2, 236);
  user_list->setSelectionMode(QAbstractItemView::SingleSelection);
  // one line per user: a long nick is cut, not wrapped
  user_list->setWordWrap(false);
  bodies[0]->addWidget(user_list, 1);
  auto* user_buttons = new QHBoxLayout;
  select_user = options_button(TabSheet7, "select_user", "Make selected user default");
  delete_user = options_button(TabSheet7, "delete_user", "Delete user");
  add_new_user = options_button(TabSheet7, "add_new_user", "Add new user");
  for (QPushButton* b : {select_user, delete_user, add_new_user}) user_buttons->addWidget(b);
  user_buttons->addStretch();
  bodies[0]->addLayout(user_buttons);
  connect(select_user, &QPushButton::clicked, this, &Tdisplay_options::select_userClick);
  connect(delete_user, &QPushButton::clicked, this, &Tdisplay_options::delete_userClick);
  connect(add_new_user, &QPushButton::clicked, this, &Tdisplay_options::add_new_userClick);
  // cellChanged is also emitted when code replaces an item, not only after an edit. user_edited
  // uses filling_ to tell the two apart.
  connect(user_list, &QTableWidget::cellChanged, this, &Tdisplay_options::user_edited);

  // ---- language ----
  language_list = new QTableWidget(0, 2, TabSheet8);
  language_list->setObjectName(QStringLiteral("language_list"));
  language_list->verticalHeader()->hide();
  language_list->setColumnWidth(0, 92);
  language_list->setColumnWidth(1, 413);
  language_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  language_list->setSelectionMode(QAbstractItemView::SingleSelection);
  // The language rows are for choosing only. The chosen row is read through currentRow() when
  // Select is clicked.
  language_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  bodies[1]->addWidget(language_list, 1);
  auto* language_buttons = new QHBoxLayout;
  JvXPButton9 = options_button(TabSheet8, "JvXPButton9", "Select");
  add_language = options_button(TabSheet8, "add_language", "Add language");
  language_buttons->addWidget(JvXPButton9);
  language_buttons->addWidget(add_language);
  language_buttons->addStretch();
  bodies[1]->addLayout(language_buttons);
  JvLabel11 = options_label(TabSheet8, "JvLabel11", "For more languages, visit the official Kelvara page:");
  bodies[1]->addWidget(JvLabel11);
  JvLabel12 = new link_label(QStringLiteral("JvLabel12"), QStringLiteral("http://kelvara.example/"), TabSheet8);
  bodies[1]->addWidget(JvLabel12);
  connect(JvXPButton9, &QPushButton::clicked, this, &Tdisplay_options::JvXPButton9Click);
  connect(add_language, &QPushButton::clicked, this, &Tdisplay_options::add_languageClick);
  // The click opens product_web_page whatever the label says. FormShow puts the same address into
  // the label, replacing the text given above.
  connect(JvLabel12, &link_label::clicked, this, [] { platform::open_web_address(product_web_page); });

  // ---- list display ----
  bodies[2]->addWidget(options_label(TabSheet1, "JvLabel2", "Select the items that you want to be displayed."));
  auto* grid_box = new QWidget(TabSheet1);
  // The box has a fixed size and no layout, because the check boxes are placed on it by pixel. It
  // measures 96 + 421 + 2 = 519 by 17 * 19 + 2 = 325, enough for all 17 rows, so the scroll bars
  // can be switched off.
  grid_box->setFixedSize(96 + 421 + 2, 17 * grid_row_height + 2);
  JvDrawGrid1 = new QTableWidget(17, 2, grid_box);
  JvDrawGrid1->setObjectName(QStringLiteral("JvDrawGrid1"));
  JvDrawGrid1->setGeometry(0, 0, grid_box->width(), grid_box->height());
  JvDrawGrid1->horizontalHeader()->hide();
  JvDrawGrid1->verticalHeader()->hide();
  // The header's smallest section size is lowered to the row height as well. A larger minimum from
  // the style or font could make the rows taller than 19 pixels, and the boxes would no longer
  // line up with them.
  JvDrawGrid1->verticalHeader()->setMinimumSectionSize(grid_row_height);
  JvDrawGrid1->verticalHeader()->setDefaultSectionSize(grid_row_height);
  JvDrawGrid1->setColumnWidth(0, 96);
  JvDrawGrid1->setColumnWidth(1, 421);
  JvDrawGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  JvDrawGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // the grid takes no input (the boxes laid over it do) and shows no selected row
  JvDrawGrid1->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Keyboard focus is refused too, so the Tab key passes over the grid and goes to the boxes.
  JvDrawGrid1->setFocusPolicy(Qt::NoFocus);
  JvDrawGrid1->setSelectionMode(QAbstractItemView::NoSelection);
  JvDrawGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Row 0 is the heading, rows 1 to 15 hold the items and row 16 stays blank. The current cell is
  // parked in that blank row, away from the items.
  JvDrawGrid1->setCurrentCell(16, 0);
  for (int n = 1; n <= 15; ++n) {
    QByteArray name = "JvXPCheckbox" + QByteArray::number(n);
    // The boxes are children of grid_box and not of the grid: a widget that is transparent for
    // mouse events also keeps them from its children, so boxes inside the grid could not be
    // clicked.
    QCheckBox* b = box(grid_box, name.constData(), "");
    // Box n sits 2 pixels below the top of row n: box 1 at y = 21, box 15 at y = 287.
    b->move(4, n * grid_row_height + 2);
    b->raise();
    // The array counts from 0 while the names and rows count from 1, so box 1 is entry 0 and box
    // 15 is entry 14.
    column_boxes[static_cast<std::size_t>(n - 1)] = b;
  }
  bodies[2]->addWidget(grid_box);
  auto* colours = new QGridLayout;
  // In the 0x00BBGGRR encoding these three start values are green, red and blue. FormShow replaces
  // them with the stored series colours.
  complete_color = new colour_choice(QStringLiteral("complete_color"), 0x008000, TabSheet1);
  incomplete_color = new colour_choice(QStringLiteral("incomplete_color"), 0x0000FF, TabSheet1);
  ongoing_color = new colour_choice(QStringLiteral("ongoing_color"), 0xFF0000, TabSheet1);
  colours->addWidget(options_label(TabSheet1, "JvLabel1", "Complete series:"), 0, 0);
  colours->addWidget(complete_color, 0, 1);
  colours->addWidget(options_label(TabSheet1, "JvLabel3", "Incomplete series:"), 0, 2);
  colours->addWidget(incomplete_color, 0, 3);
  colours->addWidget(options_label(TabSheet1, "JvLabel4", "Ongoing series:"), 0, 4);
  colours->addWidget(ongoing_color, 0, 5);
  colours->setColumnStretch(6, 1);
  bodies[2]->addLayout(colours);
  bodies[2]->addStretch();

  // ---- adding files ----
  auto* group = new QGroupBox(QStringLiteral("  Tasks to be performed when adding new files  "), TabSheet2);
  group->setObjectName(QStringLiteral("JvGroupBox1"));
  auto* gl = new QGridLayout(group);
  techInfo = box(group, "techInfo", "Technical information");
  crc32 = box(group, "crc32", "CRC32 hash");
  sha1 = box(group, "sha1", "SHA1 hash");
  md5 = box(group, "md5", "md5 hash");
  const char* hints[4] = {"Very fast", "Medium", "Medium / Slow", "Medium / Slow"};
  QCheckBox* tasks[4] = {techInfo, crc32, sha1, md5};
  for (int k = 0; k < 4; ++k) {
    // The hints take the names JvLabel5 to JvLabel8, in the order of the tasks array.
    QByteArray name = "JvLabel" + QByteArray::number(k + 5);
    QLabel* hint = options_label(group, name.constData(), hints[k]);
    hint->setStyleSheet(QStringLiteral("color: #606060"));
    gl->addWidget(tasks[k], k, 0);
    gl->addWidget(hint, k, 1);
  }
  gl->addWidget(options_label(group, "JvLabel9", "NOTE:"), 0, 2, Qt::AlignTop);
  Memo1 = new QPlainTextEdit(group);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setPlainText(
      QStringLiteral("Checksums read the whole file: for large files they take a while. "
                     "Technical information is read from the file's headers only."));
  Memo1->setMaximumHeight(80);
  gl->addWidget(Memo1, 0, 3, 4, 1);
  gl->setColumnStretch(3, 1);
  bodies[3]->addWidget(group);
  bodies[3]->addWidget(options_label(TabSheet2, "Label1", "Select one of the following styles"));
  auto* styles = new QGridLayout;
  oldStyle = box(TabSheet2, "oldStyle", "Old style + Percentage");
  oldbar = new TCGauge(QStringLiteral("oldbar"), TabSheet2);
  oldbar->set_maximum(100);
  // The sample bars stand still at 66 and only show what each style looks like.
  oldbar->set_progress(66);
  oldStyleColor = new colour_choice(QStringLiteral("oldStyleColor"), sky_blue, TabSheet2);
  // The colour button works only while the old style is chosen; choose_style and show_options
  // switch it.
  oldStyleColor->setEnabled(false);
  oldbar->set_fore_color(color_from_tcolor(sky_blue));
  winBlue = box(TabSheet2, "winBlue", "Windows blue");
  bluebar = new gradient_bar(QStringLiteral("bluebar"), TabSheet2);
  // These colours are more than decoration: the main window reads them back from the sample when
  // it sets up the real progress bars. The same holds for greenbar.
  bluebar->set_colors(QColor(0, 40, 160), QColor(120, 170, 255));
  bluebar->set_position(66);
  winGreen = box(TabSheet2, "winGreen", "Windows green");
  greenbar = new gradient_bar(QStringLiteral("greenbar"), TabSheet2);
  greenbar->set_colors(QColor(0, 120, 0), QColor(130, 230, 130));
  greenbar->set_position(66);
  // Green is the style until stored options are shown. The box is ticked before its signals are
  // connected, so this does not reach store_options.
  winGreen->setChecked(true);
  styles->addWidget(oldStyle, 0, 0);
  styles->addWidget(oldbar, 0, 1);
  styles->addWidget(oldStyleColor, 0, 2);
  styles->addWidget(winBlue, 1, 0);
  styles->addWidget(bluebar, 1, 1);
  styles->addWidget(winGreen, 2, 0);
  styles->addWidget(greenbar, 2, 1);
  styles->setColumnStretch(1, 1);
  bodies[3]->addLayout(styles);
  bodies[3]->addStretch();
  // These use clicked, which setChecked does not emit. choose_style can therefore set the boxes
  // without calling itself again.
  connect(oldStyle, &QCheckBox::clicked, this, &Tdisplay_options::oldStyleClick);
  connect(winBlue, &QCheckBox::clicked, this, &Tdisplay_options::winBlueClick);
  connect(winGreen, &QCheckBox::clicked, this, &Tdisplay_options::winGreenClick);
  // Slots run in the order they are connected, so the sample bar is recoloured first and the
  // options are stored after it.
  connect(oldStyleColor, &colour_choice::value_changed, this, &Tdisplay_options::oldStyleColorChange);
  connect(oldStyleColor, &colour_choice::value_changed, this, &Tdisplay_options::store_options);

  // ---- program options ----
  minimize = box(TabSheet3, "minimize", "Minimize to system tray on Close");
  tips = box(TabSheet3, "tips", "Show Tips and Tricks on Start Up");
  lendingWarn = box(TabSheet3, "lendingWarn", "Display lending warnings when items are past due");
  updateCheck = box(TabSheet3, "updateCheck", "Automatically check for updates on Start Up");
  localCopies = box(TabSheet3, "localCopies", "Keep local copies for deleted banners");
  for (QCheckBox* b : {minimize, tips, lendingWarn, updateCheck, localCopies}) bodies[4]->addWidget(b);
  bodies[4]->addStretch();
  // these apply at once; the tips box and the list display page apply on Ok
  for (QCheckBox* b :
       {minimize, lendingWarn, updateCheck, localCopies, techInfo, crc32, sha1, md5, oldStyle, winBlue, winGreen})
    connect(b, &QCheckBox::toggled, this, &Tdisplay_options::store_options);

  resize(560, 500);
  // This comes last because the size hint depends on everything added above. expandedTo takes the
  // larger value per dimension, so a hint of 600x450 gives a fixed size of 600x500.
  setFixedSize(sizeHint().expandedTo(QSize(560, 500)));
}

void Tdisplay_options::set_settings(settings_owner* settings) {
  // Drops all connections from the former owner to this window, the lambda included, since it was
  // connected with this window as its context. Otherwise two owners would refill the same widgets.
  // A null pointer detaches the window.
  if (settings_) disconnect(settings_, nullptr, this, nullptr);
  settings_ = settings;
  if (!settings_) return;
  connect(settings_, &settings_owner::options_changed, this, &Tdisplay_options::show_options);
  // An edit in the grid comes back through this signal. While filling_ is set, the refill is
  // skipped.
  connect(settings_, &settings_owner::users_changed, this, [this] {
    if (!filling_) fill_user_list();
  });
  connect(settings_, &settings_owner::languages_changed, this, &Tdisplay_options::fill_language_list);
  connect(settings_, &settings_owner::texts_changed, this, &Tdisplay_options::repaint_grids);
  // Only the options are shown at this point. The grids are filled when the window is shown or
  // when the owner reports a change.
  show_options();
}

void Tdisplay_options::show_options() {
  if (!settings_) return;
  const settings::options_values& v = settings_->options();
  // Each setChecked below that changes a box emits toggled, which leads to store_options. Without
  // the flag the first change would store the boxes further down with their old states and
  // overwrite the very options being shown.
  showing_options_ = true;
  minimize->setChecked(v.to_tray);
  lendingWarn->setChecked(v.lending_warn);
  updateCheck->setChecked(v.update_check);
  localCopies->setChecked(v.keep_local);
  techInfo->setChecked(v.tech_info);
  crc32->setChecked(v.crc32);
  sha1->setChecked(v.sha1);
  md5->setChecked(v.md5);
  oldStyle->setChecked(v.old_style);
  winBlue->setChecked(v.win_blue);
  winGreen->setChecked(v.win_green);
  oldStyleColor->set_value(v.old_style_colour);
  // Set here as well because setChecked does not run the click handlers that normally do it.
  oldStyleColor->setEnabled(v.old_style);
  // the sample bar shows the colour the button holds
  oldStyleColorChange();
  showing_options_ = false;
}

void Tdisplay_options::store_options() {
  // Without an owner there is nowhere to store, and during show_options the change does not come
  // from the user.
  if (!settings_ || showing_options_) return;
  // Starts from a copy of the present options, so fields without a box here, such as the tip
  // switch and the series colours, pass through unchanged.
  settings::options_values v = settings_->options();
  v.to_tray = minimize->isChecked();
  v.lending_warn = lendingWarn->isChecked();
  v.update_check = updateCheck->isChecked();
  v.keep_local = localCopies->isChecked();
  v.tech_info = techInfo->isChecked();
  v.crc32 = crc32->isChecked();
  v.sha1 = sha1->isChecked();
  v.md5 = md5->isChecked();
  v.old_style = oldStyle->isChecked();
  v.win_blue = winBlue->isChecked();
  v.win_green = winGreen->isChecked();
  v.old_style_colour = oldStyleColor->value();
  settings_->set_options(v);
}

void Tdisplay_options::show_tab(const QString& page_name) {
  // Takes the object name given in the constructor, such as "TabSheet8" for the language page. An
  // unknown name leaves the current tab open.
  if (auto* w = PageControl1->findChild<QWidget*>(page_name)) PageControl1->setCurrentWidget(w);
}

// ---- showing and closing ----

void Tdisplay_options::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Spontaneous show events come from the window system, for example after the window was
  // minimised. Together with placed_ this centres the window once, and later openings keep the
  // place the user gave it.
  if (!e->spontaneous() && !placed_) {
    // opens centred on the screen
    placed_ = true;
    if (QScreen* s = screen()) {
      QRect r = frameGeometry();
      r.moveCenter(s->availableGeometry().center());
      move(r.topLeft());
    }
  }
  // Runs on every show, not only the first, because the window is kept and used again after it
  // closes.
  FormShow();
}

// Loads the fields that wait for Ok. Reading them from the owner each time means that choices left
// behind by Cancel are gone at the next opening.
void Tdisplay_options::FormShow() {
  if (!settings_) return;
  const std::array<int, 3>& colours = settings_->series_colours();
  complete_color->set_value(colours[0]);
  incomplete_color->set_value(colours[1]);
  ongoing_color->set_value(colours[2]);
  tips->setChecked(settings_->options().tip);
  JvLabel12->setText(QString::fromLatin1(product_web_page));
  repaint_grids();
}

void Tdisplay_options::closeEvent(QCloseEvent* e) {
  QWidget::closeEvent(e);
  // Ok, Cancel and the close button of the title bar all pass through here, so closed() follows
  // each of them.
  emit closed();
}

// Cancel restores nothing: the boxes that store at once have already been saved, and the fields
// that wait for Ok are simply not read.
void Tdisplay_options::JvXPButton3Click() { close(); }

void Tdisplay_options::JvXPButton1Click() {
  if (settings_) {
    // Only the four values that wait for Ok are written over the copy. The others are already up
    // to date in it through store_options.
    settings::options_values v = settings_->options();
    v.complete_colour = complete_color->value();
    v.incomplete_colour = incomplete_color->value();
    v.ongoing_colour = ongoing_color->value();
    v.tip = tips->isChecked();
    settings_->set_options(v);
    // Sent after the options are stored and while the window is still open, so a receiver finds
    // the new values, and applied() comes before closed().
    emit applied();
  }
  close();
}

// ---- progress styles ----

void Tdisplay_options::choose_style(QCheckBox* chosen) {
  // Makes three check boxes act like radio buttons. A click on the ticked box has already unticked
  // it by the time this runs, and here it is ticked again, so one style stays chosen. Each box
  // that changes also stores the options through its toggled signal.
  for (QCheckBox* b : {oldStyle, winBlue, winGreen}) b->setChecked(b == chosen);
  oldStyleColor->setEnabled(chosen == oldStyle);
}

void Tdisplay_options::oldStyleClick() { choose_style(oldStyle); }
void Tdisplay_options::winBlueClick() { choose_style(winBlue); }
void Tdisplay_options::winGreenClick() { choose_style(winGreen); }
void Tdisplay_options::oldStyleColorChange() { oldbar->set_fore_color(color_from_tcolor(oldStyleColor->value())); }

// ---- grids ----

void Tdisplay_options::repaint_grids() {
  fill_user_list();
  fill_language_list();
  fill_column_grid();
}

void Tdisplay_options::fill_user_list() {
  if (!settings_) return;
  // Replacing the items below emits cellChanged for them. The flag makes user_edited ignore these,
  // or the fill would be written back as edits.
  filling_ = true;
  const auto& users = settings_->users();
  const ui_text_table& t = settings_->texts();
  user_list->setHorizontalHeaderLabels({ui_qtext(t, 55), ui_qtext(t, 56), ui_qtext(t, 57)});
  // An empty list still shows one row. It is blank, and the grid is disabled below so that nobody
  // types into a row without a user behind it.
  user_list->setRowCount(users.empty() ? 1 : static_cast<int>(users.size()));
  const QColor complete = color_from_tcolor(settings_->series_colours()[0]);
  for (int r = 0; r < user_list->rowCount(); ++r) {
    const user* u = users.empty() ? nullptr : &users[static_cast<std::size_t>(r)];
    // The default user stands out in the colour chosen for complete series, the others are grey.
    const QColor c = u && u->default_ == 1 ? complete : grey_text;
    user_list->setItem(r, 0, cell_item(u ? platform::from_cp1252(u->nick) : QString(), c));
    user_list->setItem(r, 1, cell_item(u ? platform::from_cp1252(u->email) : QString(), c));
    user_list->setItem(r, 2, cell_item(u ? platform::from_cp1252(u->website) : QString(), c));
  }
  user_list->setEnabled(!users.empty());
  filling_ = false;
}

void Tdisplay_options::user_edited(int row, int column) {
  if (filling_ || !settings_) return;
  std::vector<user> users = settings_->users();
  // The single blank row of an empty list has no entry in users, so row 0 is refused when the size
  // is 0.
  if (row < 0 || static_cast<std::size_t>(row) >= users.size()) return;
  user& u = users[static_cast<std::size_t>(row)];
  // The users hold Windows-1252 bytes, so the text goes back through the reverse of the conversion
  // used for display.
  const std::string text = platform::to_cp1252(user_list->item(row, column)->text());
  if (column == 0) u.nick = text;
  if (column == 1) u.email = text;
  if (column == 2) u.website = text;
  // the grid already shows the edit: it is not filled again under the edited cell
  filling_ = true;
  settings_->set_users(std::move(users));
  filling_ = false;
}

void Tdisplay_options::select_userClick() {
  if (!settings_ || settings_->users().empty()) return;
  const int current = user_list->currentRow();
  std::vector<user> users = settings_->users();
  // Exactly the current row gets 1 and the others 0, which clears the former default in the same
  // pass. With four users and row 2 current the values become 0, 0, 1, 0.
  for (std::size_t r = 0; r < users.size(); ++r) users[r].default_ = static_cast<int>(r) == current ? 1 : 0;
  settings_->set_users(std::move(users));
}

void Tdisplay_options::delete_userClick() {
  if (!settings_ || settings_->users().empty()) return;
  if (platform::ask_ok_no(this, settings_->texts()[33]) != platform::box_answer::ok) return;
  // List and row are read after the question is answered, because events still run while the box
  // is open. Both are then from the same moment, and the check below covers a row that no longer
  // exists or was never chosen.
  std::vector<user> users = settings_->users();
  const int current = user_list->currentRow();
  if (current < 0 || static_cast<std::size_t>(current) >= users.size()) return;
  users.erase(users.begin() + current);
  settings_->set_users(std::move(users));
}

void Tdisplay_options::add_new_userClick() {
  if (!settings_) return;
  const std::string text = settings_->texts()[58];
  std::vector<user> users = settings_->users();
  // The same placeholder text goes into nick, email and website, and the 0 keeps the new entry
  // from being the default. The user then overwrites the cells in the grid, which user_edited
  // stores.
  users.push_back(user{text, text, text, 0});
  settings_->set_users(std::move(users));
}

void Tdisplay_options::fill_language_list() {
  if (!settings_) return;
  const auto& langs = settings_->languages();
  const ui_text_table& t = settings_->texts();
  language_list->setHorizontalHeaderLabels({ui_qtext(t, 59), ui_qtext(t, 60)});
  // The current row is remembered before the refill and selected again at the end if it still
  // exists, so a change of language or texts does not lose the user's place.
  const int current = language_list->currentRow();
  language_list->setRowCount(static_cast<int>(langs.size()));
  const QColor complete = color_from_tcolor(settings_->series_colours()[0]);
  for (std::size_t r = 0; r < langs.size(); ++r) {
    const QColor c = langs[r].selected == 1 ? complete : grey_text;
    const int row = static_cast<int>(r);
    // The first column shows the stored number itself, and the row with 1 is also coloured.
    language_list->setItem(row, 0, cell_item(QString::number(langs[r].selected), c));
    language_list->setItem(row, 1, cell_item(platform::from_cp1252(langs[r].title), c));
  }
  if (current >= 0 && current < language_list->rowCount()) language_list->selectRow(current);
}

void Tdisplay_options::fill_column_grid() {
  if (!settings_) return;
  const ui_text_table& t = settings_->texts();
  // The heading is an ordinary row 0 in bold, since the real header is hidden.
  QFont bold = JvDrawGrid1->font();
  bold.setBold(true);
  auto* h0 = cell_item(ui_qtext(t, 61));
  auto* h1 = cell_item(ui_qtext(t, 62));
  h0->setFont(bold);
  h1->setFont(bold);
  JvDrawGrid1->setItem(0, 0, h0);
  JvDrawGrid1->setItem(0, 1, h1);
  // Item n takes its name from text n and its description from text 62 + n: row 1 uses texts 1 and
  // 63, row 15 uses texts 15 and 77. The headings are texts 61 and 62, so the numbering of the
  // text table must keep these runs together.
  for (int n = 1; n <= 15; ++n) {
    // room on the left for the check box laid over the cell
    JvDrawGrid1->setItem(n, 0, cell_item(QStringLiteral("      ") + ui_qtext(t, n)));
    JvDrawGrid1->setItem(n, 1, cell_item(ui_qtext(t, 62 + n)));
  }
}

// ---- language ----

void Tdisplay_options::JvXPButton9Click() { emit language_chosen(language_list->currentRow()); }

// Adding a language is left to the receiver as well. The new entry appears here when the owner
// sends languages_changed.
void Tdisplay_options::add_languageClick() { emit language_add_requested(); }

}  // namespace kelvbook
