/*
 * Imports a List Maker Pro database into a new list file while the page shows how far it has come.
 * The click on Convert runs the whole import on the window's thread and hands it a gauge_host,
 * through which progress and messages come back. As the event loop stands still meanwhile, the
 * host repaints the gauges itself. The status returned then decides what the user is told and
 * whether Convert stays enabled.
 */
#include "kelvbook/ui/conversion/listmaker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "kelvbook/document/import_listmaker.h"
#include "kelvbook/platform/codepage.h"
#include "kelvbook/platform/file_dialogs.h"
#include "kelvbook/platform/message_box.h"
#include "kelvbook/ui/widgets/gauge.h"

namespace kelvbook {

namespace {

// Moves the gauges while the import runs on the window's thread, and repaints them now
// and then so that the page shows how far it has come.
class gauge_host : public listmaker_import_host {
 public:
  gauge_host(QWidget* page, TCGauge* series, TCGauge* episodes) : page_(page), series_(series), episodes_(episodes) {
    // The timer must run before the first progress call, as elapsed() on a timer never started has
    // no defined value.
    clock_.start();
  }
  void series_progress(int position, int maximum) override {
    series_->set_maximum(maximum);
    series_->set_progress(position);
    repaint_now_and_then();
  }
  void episodes_progress(int position, int maximum) override {
    episodes_->set_maximum(maximum);
    episodes_->set_progress(position);
    repaint_now_and_then();
  }
  // The page is passed as parent, so the import can speak to the user without knowing any widget.
  void message(const std::string& text, const std::string& caption) override {
    platform::show_captioned(page_, text, caption);
  }

 private:
  void repaint_now_and_then() {
    // Painting on each step would slow the import, so at least 50 ms must lie between two
    // repaints. With calls at 10, 30 and 60 ms only the third paints, and the next can paint from
    // 110 ms on. The values are set each time, so a skipped repaint loses nothing but the picture.
    if (clock_.elapsed() < 50) return;
    clock_.restart();
    series_->repaint();
    episodes_->repaint();
    // Other waiting events are handled so that the window stays drawn, while clicks and keys are
    // held back: a click handled here would run its slot in the middle of the import.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  QWidget* page_;
  TCGauge* series_;
  TCGauge* episodes_;
  QElapsedTimer clock_;
};

}  // namespace

Tlistmaker_convert::Tlistmaker_convert(QWidget* parent)
    : conversion_page(QStringLiteral("listmaker_convert1"), QStringLiteral("Import Tool"),
                      QStringLiteral("  List Maker Pro File (*.awd) "), QStringLiteral(" Kelvara File (*.ostrig) "),
                      parent) {
  auto* gauges = new QGridLayout;
  Label3 = new QLabel(QStringLiteral("Series:"), this);
  Label3->setObjectName(QStringLiteral("Label3"));
  CGauge2 = new TCGauge(QStringLiteral("CGauge2"), this);
  // A maximum of 0 stands until the import reports the real one through gauge_host.
  CGauge2->set_maximum(0);
  Label4 = new QLabel(QStringLiteral("Episodes:"), this);
  Label4->setObjectName(QStringLiteral("Label4"));
  CGauge1 = new TCGauge(QStringLiteral("CGauge1"), this);
  CGauge1->set_maximum(0);
  gauges->addWidget(Label3, 0, 0);
  gauges->addWidget(CGauge2, 0, 1);
  gauges->addWidget(Label4, 1, 0);
  gauges->addWidget(CGauge1, 1, 1);
  gauges->setColumnStretch(1, 1);
  // The base constructor has already built the page, so Label2 exists and the gauges find their
  // place right under it.
  add_above_buttons(gauges);
}

void Tlistmaker_convert::JvXPButton1Click() {
  platform::file_dialog_setup setup{
      QStringLiteral("List Maker Pro AWD"),
      QStringLiteral("List Maker Pro (*.adw);;MS Access DB (*.mdb);;MS Access Workspace (*.mdw)"),
      QStringLiteral("adw"),
      {}};
  auto chosen = platform::choose_file_to_open(this, setup);
  if (!chosen) return;
  Edit1->setText(*chosen);
  paths_changed(Edit1);
}

void Tlistmaker_convert::JvXPButton2Click() {
  // Without a title from the main window the dialog gets an empty one.
  platform::file_dialog_setup setup{save_dialog_title ? *save_dialog_title : QString(),
                                    QStringLiteral("Kelvara (*.ostrig)"),
                                    QStringLiteral("ostrig"),
                                    {}};
  auto chosen = platform::choose_file_to_save(this, setup);
  if (!chosen) return;
  Edit2->setText(*chosen);
  paths_changed(Edit2);
}

void Tlistmaker_convert::JvXPButton4Click() {
  // The method is public and can be called without a click, so the button's state is checked
  // again; it stands for two chosen paths that differ.
  if (!JvXPButton4->isEnabled()) return;
  // Close would empty the paths and hide the page, so it is off for as long as the import runs.
  JvXPButton3->setEnabled(false);
  CGauge2->set_progress(0);
  CGauge1->set_progress(0);
  // The host lives on the stack and is used only during the call below, which returns when the
  // import has ended.
  gauge_host host(this, CGauge2, CGauge1);
  const listmaker_import_result r = import_listmaker_file(platform::path_from_display(Edit1->text()),
                                                          platform::path_from_display(Edit2->text()), today(), host);
  JvXPButton3->setEnabled(true);
  switch (r.status) {
    case listmaker_import_status::written:
      // The text is set directly and not through show_status, so the colour is set here as well.
      Label2->setStyleSheet(QStringLiteral("color: black;"));
      Label2->setText(QString::number(r.series) + slot_text(25));
      // The same import is not run twice: a path must be chosen again first. The other outcomes
      // leave the button enabled, so the user can retry with the same paths.
      JvXPButton4->setEnabled(false);
      if (imported) imported();
      break;
    case listmaker_import_status::no_database:
    case listmaker_import_status::not_saved:
      platform::show_system_error(this, r.reason);
      break;
    default:
      break;  // the import told its own message, or found no series
  }
}

}  // namespace kelvbook
