/*
 * Builds the options window as a set of tabs holding tables, check boxes and colour samples, and
 * announces when it is closed. page() makes a tab with a vertical layout and box() appends check
 * boxes to it, so the order of the calls is the order on screen. Option values are neither loaded
 * nor saved here; the constructor only sets starting states.
 */
#include "kelvbook/ui/list_display_options.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "kelvbook/ui/colour_choice.h"
#include "kelvbook/ui/gauge.h"

namespace kelvbook {

namespace {
// The layout is installed on the new page here because box() and the constructor add to
// page->layout() without a check. The object name is what show_tab() looks for.
QWidget* page(QTabWidget* tabs, const char* name, const char* caption) {
  auto* w = new QWidget(tabs);
  w->setObjectName(QString::fromLatin1(name));
  new QVBoxLayout(w);
  tabs->addTab(w, QString::fromLatin1(caption));
  return w;
}

QCheckBox* box(QWidget* page, const char* name, const char* caption) {
  auto* b = new QCheckBox(QString::fromLatin1(caption), page);
  b->setObjectName(QString::fromLatin1(name));
  page->layout()->addWidget(b);
  return b;
}
}  // namespace

Tdisplay_options::Tdisplay_options() {
  setObjectName(QStringLiteral("display_options"));
  setWindowTitle(QStringLiteral("Options"));
  resize(520, 420);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  (new QVBoxLayout(this))->addWidget(PageControl1);

  TabSheet7 = page(PageControl1, "TabSheet7", " Users ");
  user_list = new QTableWidget(1, 3, TabSheet7);
  user_list->setObjectName(QStringLiteral("user_list"));
  TabSheet7->layout()->addWidget(user_list);

  TabSheet8 = page(PageControl1, "TabSheet8", " Language ");
  language_list = new QTableWidget(0, 2, TabSheet8);
  language_list->setObjectName(QStringLiteral("language_list"));
  TabSheet8->layout()->addWidget(language_list);

  TabSheet1 = page(PageControl1, "TabSheet1", " List Display ");
  for (int k = 0; k < 15; ++k) {
    // Names count from 1 and the array from 0: k = 0 makes JvXPCheckbox1 with "Column 1" in
    // column_boxes[0], and k = 14 makes JvXPCheckbox15 in column_boxes[14].
    QByteArray name = "JvXPCheckbox" + QByteArray::number(k + 1);
    column_boxes[static_cast<std::size_t>(k)] =
        box(TabSheet1, name.constData(), ("Column " + QByteArray::number(k + 1)).constData());
  }

  TabSheet2 = page(PageControl1, "TabSheet2", " Files ");
  techInfo = box(TabSheet2, "techInfo", "Technical information");
  crc32 = box(TabSheet2, "crc32", "CRC32");
  sha1 = box(TabSheet2, "sha1", "SHA1");
  md5 = box(TabSheet2, "md5", "MD5");
  oldStyle = box(TabSheet2, "oldStyle", "Old style");
  oldStyleColor = new colour_choice(QStringLiteral("oldStyleColor"), 0x800000, TabSheet2);
  // Matches oldStyle, which starts unchecked.
  oldStyleColor->setEnabled(false);
  TabSheet2->layout()->addWidget(oldStyleColor);
  winBlue = box(TabSheet2, "winBlue", "Windows blue");
  bluebar = new gradient_bar(QStringLiteral("bluebar"), TabSheet2);
  bluebar->set_colors(QColor(0, 40, 160), QColor(120, 170, 255));
  bluebar->set_position(100);
  TabSheet2->layout()->addWidget(bluebar);
  winGreen = box(TabSheet2, "winGreen", "Windows green");
  greenbar = new gradient_bar(QStringLiteral("greenbar"), TabSheet2);
  greenbar->set_colors(QColor(0, 120, 0), QColor(130, 230, 130));
  greenbar->set_position(100);
  TabSheet2->layout()->addWidget(greenbar);
  // Qt does not make check boxes exclusive by themselves, so this sets only the starting choice
  // among the three styles.
  winGreen->setChecked(true);

  TabSheet3 = page(PageControl1, "TabSheet3", " Program options ");
  minimize = box(TabSheet3, "minimize", "Minimize to system tray on Close");
  tips = box(TabSheet3, "tips", "Show tips on start-up");
  lendingWarn = box(TabSheet3, "lendingWarn", "Warn about overdue lendings");
  updateCheck = box(TabSheet3, "updateCheck", "Check for updates");
  localCopies = box(TabSheet3, "localCopies", "Keep local copies");
  // The stretch must follow the last control of each page: it pushes the controls to the top, and
  // anything added later would land below it. The cast holds because page() gives each of these
  // pages a QVBoxLayout.
  for (QWidget* p : {TabSheet7, TabSheet8, TabSheet1, TabSheet2, TabSheet3})
    static_cast<QVBoxLayout*>(p->layout())->addStretch();
}

void Tdisplay_options::show_tab(const QString& page_name) {
  // Takes an object name such as "TabSheet2", not a caption. The search goes through nested
  // children, which is needed because QTabWidget keeps its pages in an inner widget. An unknown
  // name leaves the current tab as it is.
  if (auto* w = PageControl1->findChild<QWidget*>(page_name)) PageControl1->setCurrentWidget(w);
}

void Tdisplay_options::closeEvent(QCloseEvent* e) {
  QWidget::closeEvent(e);
  // Qt hides the window only after this handler returns, so slots called directly by closed() run
  // while it is still showing and can read its controls.
  emit closed();
}

}  // namespace kelvbook
