/*
 * Builds the main window out of menus, tool buttons, status panels and stacked pages, and keeps
 * its command states and its closing in order. The constructor runs the builders in sequence,
 * since the speed bar takes its pictures from the menu actions and the constructor's last steps
 * use the pages. The commands_ methods switch menu entries and tool buttons together as a list is
 * read, changed, written or closed. A close request ends in one of three ways: hidden to the tray,
 * refused, or granted with program_ends.
 */
#include "kelvbook/ui/main_form/main.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QProgressDialog>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>

#include "kelvbook/platform/program_folder.h"
#include "kelvbook/platform/web_address.h"
#include "kelvbook/ui/intake/add_files.h"
#include "kelvbook/ui/conversion/conversion_frame.h"
#include "kelvbook/ui/conversion/listmaker.h"
#include "kelvbook/ui/lending/desktop_alert.h"
#include "kelvbook/ui/list_view/display_frame.h"
#include "kelvbook/ui/intake/folder_select_frame.h"
#include "kelvbook/ui/lending/frame1.h"
#include "kelvbook/ui/main_form/home.h"
#include "kelvbook/ui/publishing/layout_select_frame.h"
#include "kelvbook/ui/options/list_display_options.h"
#include "kelvbook/ui/main_form/other_forms.h"
#include "kelvbook/ui/editor/single_display.h"
#include "kelvbook/ui/main_form/speed_button.h"
#include "kelvbook/ui/languages/ui_text_qt.h"

namespace kelvbook {

// Held as a replaceable function and called at each close, so the answer is current at that
// moment. It is static: a replacement applies to every TForm1.
std::function<bool()> TForm1::tray_available_ = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };

void TForm1::set_tray_check(std::function<bool()> check) { tray_available_ = std::move(check); }

namespace {

QIcon standard_icon(QStyle::StandardPixmap p) { return QApplication::style()->standardIcon(p); }

// The greyed look: the picture without colour and faint, so that it is told apart at a
// glance from the available look also where the theme's picture is grey already.
QIcon greyed_icon(const QIcon& icon) {
  // ARGB32 gives one QRgb per pixel with colour not multiplied by alpha, which the direct writes
  // below rely on. An icon without a picture gives an empty image, and the loops then do nothing.
  QImage img = icon.pixmap(QSize(24, 24)).toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      int g = qGray(line[x]);
      // Squeezes the grey into 160 to 240: black 0 becomes 160, 128 becomes 160 + 40 = 200, white
      // 255 becomes 240.
      g = 160 + g * 80 / 255;  // light grey
      // Keeps two fifths of the opacity: 255 becomes 102, and a fully transparent pixel stays at
      // 0.
      line[x] = qRgba(g, g, g, qAlpha(line[x]) * 2 / 5);
    }
  }
  return QIcon(QPixmap::fromImage(img));
}

// Pictures of our own for the commands whose theme pictures have no colour.
QIcon edit_picture() {
  QPixmap p(24, 24);
  // A new pixmap holds undefined pixels until it is filled.
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(QColor(90, 90, 90), 1));
  g.setBrush(Qt::white);
  // The half-pixel corners centre the one-pixel pen on whole pixels, so antialiasing does not blur
  // the outline.
  g.drawRect(QRectF(3.5, 2.5, 13, 18));
  g.setPen(QPen(QColor(150, 150, 150), 1));
  // Three text lines, at y = 7, 11 and 15.
  for (int y = 7; y <= 15; y += 4) g.drawLine(6, y, 14, y);
  // the pencil
  g.setPen(QPen(QColor(230, 140, 20), 4, Qt::SolidLine, Qt::FlatCap));
  g.drawLine(QPointF(20, 5), QPointF(10, 17));
  g.setPen(QPen(QColor(40, 80, 170), 2, Qt::SolidLine, Qt::RoundCap));
  g.drawLine(QPointF(10, 17), QPointF(8.5, 20));
  return QIcon(p);
}

QIcon delete_picture() {
  QPixmap p(24, 24);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(QColor(90, 90, 90), 1));
  g.setBrush(Qt::white);
  g.drawRect(QRectF(3.5, 2.5, 13, 18));
  g.setPen(QPen(QColor(210, 30, 30), 3.5, Qt::SolidLine, Qt::RoundCap));
  g.drawLine(QPointF(11, 10), QPointF(20, 19));
  g.drawLine(QPointF(20, 10), QPointF(11, 19));
  return QIcon(p);
}

// The menu owns the returned action. Both texts are copied into QStrings, so a caller may pass a
// buffer that lives just for the call, as the Recent entries do.
QAction* entry(QMenu* menu, const char* name, const char* caption, const QIcon& icon = {}) {
  auto* a = menu->addAction(icon, QString::fromLatin1(caption));
  a->setObjectName(QString::fromLatin1(name));
  return a;
}

}  // namespace

TForm1::TForm1(startup_setup setup) : arguments_(std::move(setup.arguments)) {
  // The settings owner gets its folder before any page is built with its texts and colours.
  settings_.set_program_folder(std::move(setup.program_folder));
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromLatin1(program_caption));
  resize(870, 546);
  setMinimumSize(704, 546);
  // files are dropped only while the adding frame is open
  setAcceptDrops(false);

  // The menu comes first because build_speed_bar reads the icons of its actions. build_pages has
  // to run before the end of this constructor, which uses display_single1.
  build_menu();
  build_speed_bar();
  build_status_bar();
  build_pages();
  build_tray_menu();
  // File > Recent follows the recent files
  connect(&settings_, &settings_owner::recent_files_changed, this, &TForm1::show_recent_menu);

  JvTimer1 = new QTimer(this);
  JvTimer1->setObjectName(QStringLiteral("JvTimer1"));
  JvTimer1->setInterval(15000);
  // A coarse timer may be off by 5 percent, which is 750 ms of these 15 seconds.
  JvTimer1->setTimerType(Qt::PreciseTimer);
  connect(JvTimer1, &QTimer::timeout, this, &TForm1::JvTimer1Timer);
  JvTimer2 = new QTimer(this);
  JvTimer2->setObjectName(QStringLiteral("JvTimer2"));
  JvTimer2->setInterval(1000);
  JvTimer2->setSingleShot(true);
  connect(JvTimer2, &QTimer::timeout, this, &TForm1::JvTimer2Timer);
  JvTimer3 = new QTimer(this);
  JvTimer3->setObjectName(QStringLiteral("JvTimer3"));
  JvTimer3->setInterval(5000);
  connect(JvTimer3, &QTimer::timeout, this, &TForm1::JvTimer3Timer);
  // The one timer of the three that runs from construction on; it ticks every 5 seconds.
  JvTimer3->start();

  // Created without a parent, so the destructor has to delete it.
  JvDesktopAlert1 = new desktop_alert(QStringLiteral("JvDesktopAlert1"));
  connect(JvDesktopAlert1, &desktop_alert::message_clicked, this, &TForm1::JvDesktopAlert1MessageClick);

  // the editor's picture fields start empty
  display_single1->screenshot->clear();
  display_single1->image->clear();
}

// The join must come before the members go: destroying a std::thread that is still joinable
// terminates the program. Closing can therefore wait for a running check.
TForm1::~TForm1() {
  // a check still running ends within its time-outs; its answer is dropped with the window
  if (version_thread_.joinable()) version_thread_.join();
  delete JvDesktopAlert1;
}

// Any of the forms may be null and is then left unconnected. They are not deleted by this window.
// Call this once, as a second call with the same forms would connect their closed signals twice.
void TForm1::attach_forms(Tdisplay_options* options, TlayoutOptionsFrame* layout_options, Tabout* about_box) {
  display_options = options;
  layoutOptionsFrame = layout_options;
  about = about_box;
  if (display_options)
    connect(display_options, &Tdisplay_options::closed, this, [this] {
      // Closing a separate form makes the main window usable again. After the options form the
      // grids are also repainted, without asking whether anything was changed.
      setEnabled(true);
      display_list1->repaint_grids();
    });
  if (layoutOptionsFrame) {
    layoutOptionsFrame->settings = &settings_;
    connect(layoutOptionsFrame, &TlayoutOptionsFrame::closed, this, [this] { setEnabled(true); });
  }
  if (display_options) connect_options();
  if (about) connect(about, &Tabout::closed, this, [this] { setEnabled(true); });
}

void TForm1::build_menu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("JvMainMenu1"));
  auto menu = [bar](const char* name, const char* caption) {
    QMenu* m = bar->addMenu(QString::fromLatin1(caption));
    m->setObjectName(QString::fromLatin1(name));
    return m;
  };
  File1 = menu("File1", "File");
  New1 = entry(File1, "New1", "New", standard_icon(QStyle::SP_FileIcon));
  Open1 = entry(File1, "Open1", "Open", standard_icon(QStyle::SP_DialogOpenButton));
  Save1 = entry(File1, "Save1", "Save", standard_icon(QStyle::SP_DialogSaveButton));
  Saveas1 = entry(File1, "Saveas1", "Save as");
  Close1 = entry(File1, "Close1", "Close", standard_icon(QStyle::SP_DialogCloseButton));
  File1->addSeparator();
  Createhtml1 = entry(File1, "Createhtml1", "Create html", standard_icon(QStyle::SP_DriveNetIcon));
  File1->addSeparator();
  Recent1 = File1->addMenu(QStringLiteral("Recent "));
  Recent1->setObjectName(QStringLiteral("Recent1"));
  // The five entries are made once, hidden and without a caption, so that the recent files can be
  // filled into existing slots.
  for (int k = 0; k < 5; ++k) {
    // Slot number followed by a 1: k = 0 gives N11, k = 4 gives N51. The handler passes k + 1, so
    // open_recent counts from 1.
    QByteArray name = "N" + QByteArray::number(k + 1) + "1";
    QAction* a = entry(Recent1, name.constData(), "");
    a->setVisible(false);
    connect(a, &QAction::triggered, this, [this, k] { open_recent(k + 1); });
    recent_entries[static_cast<std::size_t>(k)] = a;
  }
  File1->addSeparator();
  Exit1 = entry(File1, "Exit1", "Exit");

  Actions1 = menu("Actions1", "Actions");
  Addelement1 = entry(Actions1, "Addelement1", "Add element", standard_icon(QStyle::SP_FileDialogNewFolder));
  Editelement1 = entry(Actions1, "Editelement1", "Edit element", edit_picture());
  Deleteelement1 = entry(Actions1, "Deleteelement1", "Delete element", delete_picture());

  Output1 = menu("Output1", "Output");
  HTML1 = entry(Output1, "HTML1", "HTML", standard_icon(QStyle::SP_DriveNetIcon));
  TXT1 = entry(Output1, "TXT1", "TXT");
  XML1 = entry(Output1, "XML1", "XML");

  Tools1 = menu("Tools1", "Tools");
  Viewsummary1 = entry(Tools1, "Viewsummary1", "View summary");
  Conversiontool1 = entry(Tools1, "Conversiontool1", "Conversion tool");
  ListMakerimport1 = entry(Tools1, "ListMakerimport1", "List Maker import");
  Lendingutility1 = entry(Tools1, "Lendingutility1", "Lending utility");
  Tools1->addSeparator();
  Languages1 = entry(Tools1, "Languages1", "Languages");
  Options1 = entry(Tools1, "Options1", "Options", standard_icon(QStyle::SP_FileDialogListView));

  Help1 = menu("Help1", "Help");
  Index1 = entry(Help1, "Index1", "Index", standard_icon(QStyle::SP_DialogHelpButton));
  About1 = entry(Help1, "About1", "About ...");

  connect(New1, &QAction::triggered, this, &TForm1::New1Click);
  connect(Open1, &QAction::triggered, this, &TForm1::JvSpeedButton2Click);
  connect(Save1, &QAction::triggered, this, &TForm1::Save1Click);
  connect(Saveas1, &QAction::triggered, this, &TForm1::SavelistClick);
  connect(Close1, &QAction::triggered, this, &TForm1::Close1Click);
  connect(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
  connect(TXT1, &QAction::triggered, this, &TForm1::TXT1Click);
  connect(XML1, &QAction::triggered, this, &TForm1::XML1Click);
  connect(Viewsummary1, &QAction::triggered, this, &TForm1::Viewsummary1Click);
  connect(Conversiontool1, &QAction::triggered, this, &TForm1::Conversiontoolv1v2v31Click);
  connect(ListMakerimport1, &QAction::triggered, this, &TForm1::ListMakerimport1Click);
  connect(Lendingutility1, &QAction::triggered, this, &TForm1::Lendingutility1Click);
  connect(Languages1, &QAction::triggered, this, &TForm1::Languages1Click);
  connect(Options1, &QAction::triggered, this, &TForm1::Options1Click);
  connect(About1, &QAction::triggered, this, &TForm1::About1Click);
}

void TForm1::build_speed_bar() {
  JvSpeedBar1 = addToolBar(QStringLiteral("speed bar"));
  JvSpeedBar1->setObjectName(QStringLiteral("JvSpeedBar1"));
  JvSpeedBar1->setMovable(false);
  struct button {
    const char* hint;
    QAction* menu_entry;
  };
  // The order is fixed: the command state methods address the buttons by index, with 2 Save, 3
  // Add, 4 Edit, 5 Delete and 6 HTML. Object names count from 1, so index 3 is JvSpeedButton4.
  const button buttons[9] = {{"New", New1},
                             {"Open", Open1},
                             {"Save", Save1},
                             {"Add series", Addelement1},
                             {"Edit series", Editelement1},
                             {"Delete series", Deleteelement1},
                             {"Export to HTML", HTML1},
                             {"Options", Options1},
                             {"Help", Index1}};
  for (int i = 0; i < 9; ++i) {
    QIcon icon = buttons[i].menu_entry->icon();
    QByteArray name = "JvSpeedButton" + QByteArray::number(i + 1);
    // The greyed picture is made here once, from the same icon as the menu entry, and the button
    // then switches between the two.
    auto* b = new TJvSpeedButton(QString::fromLatin1(name), QString::fromLatin1(buttons[i].hint), icon,
                                 greyed_icon(icon), JvSpeedBar1);
    JvSpeedBar1->addWidget(b);
    speed_buttons[static_cast<std::size_t>(i)] = b;
  }
  TJvSpeedButton* html = speed_buttons[6];
  html->setText(QStringLiteral(" HTML"));
  html->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // These buttons share the slots of their menu entries, so both ways into a command behave alike.
  connect(speed_buttons[0], &TJvSpeedButton::activated, this, &TForm1::New1Click);
  connect(speed_buttons[1], &TJvSpeedButton::activated, this, &TForm1::JvSpeedButton2Click);
  connect(speed_buttons[2], &TJvSpeedButton::activated, this, &TForm1::Save1Click);
  connect(speed_buttons[7], &TJvSpeedButton::activated, this, &TForm1::Options1Click);
}

void TForm1::build_status_bar() {
  JvStatusBar1 = statusBar();
  JvStatusBar1->setObjectName(QStringLiteral("JvStatusBar1"));
  JvStatusBar1->setSizeGripEnabled(false);
  const int widths[3] = {200, 100, 500};
  for (int i = 0; i < 3; ++i) {
    auto* l = new QLabel(JvStatusBar1);
    l->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    l->setFixedWidth(widths[i]);
    // The last panel carries the changing messages and is aligned left; the two short ones are
    // centred.
    l->setAlignment(i == 2 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    l->setFrameShape(QFrame::StyledPanel);
    JvStatusBar1->addWidget(l);
    status_panels[static_cast<std::size_t>(i)] = l;
  }
  status_panels[0]->setText(QString::fromStdString(product_web_page));
  status_panels[2]->setText(QStringLiteral("   Checking for updates..."));
  // QStatusBar has no click signal, so mouse presses are caught in eventFilter. The plain labels
  // let a press pass on to the bar, so clicking a panel counts too.
  JvStatusBar1->installEventFilter(this);
}

// Every page is a child of page_area and gets the same rectangle, so what is seen depends on which
// pages are shown and on their stacking order.
void TForm1::build_pages() {
  page_area = new QWidget(this);
  page_area->setObjectName(QStringLiteral("page_area"));
  setCentralWidget(page_area);
  init_screen1 = new Tinit_screen(page_area);
  display_list1 =
      new Tdisplay_list(series_owner_, search_rows_, settings_.texts(), settings_.series_colours(), page_area);
  editor_ = new series_editor(series_owner_, settings_, page_area, this);
  display_single1 = editor_->page();
  adding_files1 = new Tadding_files(page_area);
  folder_select1 = new Tfolder_select(page_area);
  lending1 = new Tlending(page_area);
  layout_select1 = new Tlayout_select(page_area);
  frame_conversion1 = new Tframe_conversion(page_area);
  // A pointer to the owner's texts, so the frame reads them where they are kept instead of holding
  // its own copy.
  frame_conversion1->texts = &settings_.texts();
  // Text 46 stays in the message panel until the status timer fires and puts text 47 there.
  frame_conversion1->converted = [this] {
    set_status(2, ui_qtext(settings_.texts(), 46));
    start_status_timer();
  };
  listmaker_convert1 = new Tlistmaker_convert(page_area);
  listmaker_convert1->texts = &settings_.texts();
  listmaker_convert1->save_dialog_title = &conversion_save_title;
  listmaker_convert1->imported = [this] {
    set_status(2, ui_qtext(settings_.texts(), 46));
    start_status_timer();
  };
  // Keeps the start screen under its siblings: it is not hidden, so any page shown has to cover
  // it.
  init_screen1->lower();

  // Connected last, when all page pointers are set.
  connect_series_commands();
  connect_intake();
  connect_lending();
  connect_publishing();
}

// The menu belongs to the window, not to the tray icon, so it outlives the icons that FormClose
// creates and Restore1Click deletes.
void TForm1::build_tray_menu() {
  JvPopupMenu1 = new QMenu(this);
  JvPopupMenu1->setObjectName(QStringLiteral("JvPopupMenu1"));
  Restore1 = entry(JvPopupMenu1, "Restore1", "Restore");
  Showoptions1 = entry(JvPopupMenu1, "Showoptions1", "Show options");
  JvPopupMenu1->addSeparator();
  Exit2 = entry(JvPopupMenu1, "Exit2", "Exit");
  connect(Restore1, &QAction::triggered, this, &TForm1::Restore1Click);
  connect(Showoptions1, &QAction::triggered, this, &TForm1::Options1Click);
  connect(Exit2, &QAction::triggered, this, &TForm1::Exit2Click);
}

void TForm1::layout_pages() {
  const QRect r = page_area->rect();
  // Hidden pages are resized as well, so a page already has the right size when it is shown. The
  // cast skips children that are not widgets.
  for (QObject* child : page_area->children())
    if (auto* w = qobject_cast<QWidget*>(child)) w->setGeometry(r);
}

void TForm1::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  layout_pages();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // Any mouse button counts. Returning true ends the event here; everything else goes on to the
  // base class.
  if (watched == JvStatusBar1 && event->type() == QEvent::MouseButtonPress) {
    JvStatusBar1Click();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---- command states ----

namespace {
// The sense is turned round: available means not greyed.
void set_look(TJvSpeedButton* b, bool available) { b->set_greyed(!available); }
}  // namespace

void TForm1::commands_first_show() {
  for (QAction* a : {Save1, Saveas1, Close1, Createhtml1, Addelement1, Editelement1, Deleteelement1, HTML1, TXT1, XML1,
                     Lendingutility1})
    a->setEnabled(false);
  Viewsummary1->setVisible(false);
  // Save to HTML are greyed; New, Open, Options and Help keep their look.
  for (int i : {2, 3, 4, 5, 6}) set_look(speed_buttons[static_cast<std::size_t>(i)], false);
  speed_buttons[6]->setStyleSheet(QStringLiteral("color: #808080"));
}

// Save is not touched: a list just read has nothing to save until commands_list_changed switches
// it on.
void TForm1::commands_list_read() {
  for (QAction* a : {Saveas1, Close1, Createhtml1, Addelement1, HTML1, TXT1, XML1, Viewsummary1}) a->setEnabled(true);
  set_look(speed_buttons[3], true);
  set_look(speed_buttons[6], true);
  speed_buttons[6]->setStyleSheet(QStringLiteral("color: black"));
  // Editing, deleting and lending need a series. With an empty list these commands are left in the
  // state they had, not switched off.
  if (!series_list().empty()) {
    for (QAction* a : {Editelement1, Deleteelement1, Lendingutility1}) a->setEnabled(true);
    set_look(speed_buttons[4], true);
    set_look(speed_buttons[5], true);
  }
}

// Edit and Delete are left as they are; commands_editor_left enables them once the list holds a
// series.
void TForm1::commands_new() {
  for (QAction* a : {Saveas1, Close1, Createhtml1, Addelement1, HTML1, TXT1, XML1, Viewsummary1, Lendingutility1})
    a->setEnabled(true);
  set_look(speed_buttons[3], true);
  set_look(speed_buttons[6], true);
  speed_buttons[6]->setStyleSheet(QStringLiteral("color: black"));
}

void TForm1::commands_closed() {
  for (QAction* a : {Save1, Saveas1, Close1, Createhtml1, Addelement1, Editelement1, Deleteelement1, HTML1, TXT1, XML1,
                     Lendingutility1, Viewsummary1})
    a->setEnabled(false);
  for (int i : {2, 3, 4, 5, 6}) set_look(speed_buttons[static_cast<std::size_t>(i)], false);
  // The HTML button is given a caption besides its picture, so its text colour is set along with
  // the greyed look.
  speed_buttons[6]->setStyleSheet(QStringLiteral("color: #808080"));
}

// Save as stays available, so an unchanged list can still be written under another name.
void TForm1::commands_list_written() {
  Save1->setEnabled(false);
  set_look(speed_buttons[2], false);
}

void TForm1::commands_editor_opened() {
  for (QAction* a : {Addelement1, Editelement1, Deleteelement1}) a->setEnabled(false);
  for (int i : {3, 4, 5}) set_look(speed_buttons[static_cast<std::size_t>(i)], false);
}

void TForm1::commands_editor_left() {
  Addelement1->setEnabled(true);
  set_look(speed_buttons[3], true);
  // The editor can be left without a series having been added. With the list still empty, Edit and
  // Delete stay off as commands_editor_opened set them.
  if (!series_list().empty()) {
    Editelement1->setEnabled(true);
    Deleteelement1->setEnabled(true);
    set_look(speed_buttons[4], true);
    set_look(speed_buttons[5], true);
  }
}

// Switches the commands and nothing more; the modified flag is set separately through
// set_list_modified.
void TForm1::commands_list_changed() {
  Save1->setEnabled(true);
  set_look(speed_buttons[2], true);
}

// ---- status bar ----

void TForm1::set_status(int panel, const QString& text) {
  // A panel number outside 0 to 2 is ignored; status_text answers it with an empty text.
  if (panel >= 0 && panel < 3) status_panels[static_cast<std::size_t>(panel)]->setText(text);
}

QString TForm1::status_text(int panel) const {
  if (panel < 0 || panel >= 3) return {};
  return status_panels[static_cast<std::size_t>(panel)]->text();
}

void TForm1::start_status_timer() {
  // A running timer is not restarted: a message set 10 seconds into the 15 is replaced after the
  // remaining 5.
  if (!JvTimer1->isActive()) JvTimer1->start();
}

void TForm1::JvTimer1Timer() {
  set_status(2, ui_qtext(settings_.texts(), 47));
  // The timer repeats by itself, so stopping it here makes it fire once per start.
  JvTimer1->stop();
}

// ---- first show and close ----

void TForm1::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // Runs at every show, also on the return from the tray, so FormShow is called more than once in
  // a session.
  layout_pages();
  FormShow();
}

bool TForm1::event(QEvent* e) {
  // The base class goes first because it does the drawing. The zero timer then runs
  // first_show_list from the event loop, not inside this event.
  bool handled = QMainWindow::event(e);
  // the window has just been drawn: the first show goes on from the event loop
  if (e->type() == QEvent::UpdateRequest && start_list_pending_) QTimer::singleShot(0, this, &TForm1::first_show_list);
  return handled;
}

void TForm1::closeEvent(QCloseEvent* e) {
  // Ending from outside (end_without_question) wrote the settings and leaves the list file as
  // it is; the application's quit that follows closes the window without asking again.
  if (ending_) {
    e->accept();
    return;
  }
  // False covers both the tray and a list that was kept; ignoring the event keeps the window alive
  // in either case.
  if (FormClose()) {
    e->accept();
    emit program_ends();
  } else {
    e->ignore();
  }
}

bool TForm1::FormClose() {
  // The tray is used if the option is on, no quit was requested and the desktop has a tray. The
  // function is tested before the call because calling an empty std::function throws. On this path
  // the list stays open and no settings are written.
  if (settings_.options().to_tray && !quit_requested_ && tray_available_ && tray_available_()) {
    if (!tray_icon) {
      // A tray icon without a picture would not be visible, hence the standard one when the window
      // has none.
      QIcon icon = windowIcon().isNull() ? standard_icon(QStyle::SP_ComputerIcon) : windowIcon();
      tray_icon = new QSystemTrayIcon(icon, this);
      tray_icon->setObjectName(QStringLiteral("icon2"));
      tray_icon->setToolTip(QString::fromLatin1(program_caption));
      tray_icon->setContextMenu(JvPopupMenu1);
      connect(tray_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::DoubleClick) Restore1Click();
      });
    }
    // The icon is shown before the window goes, as its menu and double click are the way back.
    tray_icon->show();
    hide();
    return false;
  }
  Close1Click();
  // A list view still shown means that the list was not closed, so the program stays. isHidden
  // looks at the page's own state and also works while the main window is in the tray, where
  // isVisible would be false.
  if (!display_list1->isHidden()) return false;
  write_settings_files();
  return true;
}

void TForm1::Restore1Click() {
  show();
  if (tray_icon) {
    tray_icon->hide();
    // This can run inside the icon's own activated signal, so the icon is deleted later from the
    // event loop. Clearing the pointer makes FormClose build a new one next time.
    tray_icon->deleteLater();
    tray_icon = nullptr;
  }
}

std::string TForm1::settings_path(const char* name) const { return settings_.path(name); }

}  // namespace kelvbook
