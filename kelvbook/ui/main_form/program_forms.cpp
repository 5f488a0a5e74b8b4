/*
 * Creates the program's windows, connects their endings and runs the event loop. run_program sets
 * up the application first, since widgets need it, and then the forms, whose constructor hands the
 * other windows to Form1. A session end or an end signal goes to Form1's own methods, and its
 * program_ends signal quits the loop. An exception thrown while an event is handled is shown by
 * notify and the loop goes on; one that reaches run_program is shown and gives exit code 1.
 */
#include "kelvbook/ui/main_form/program_forms.h"

#include <QApplication>
#include <QIcon>
#include <QSessionManager>
#include <exception>

#include "kelvbook/platform/end_signals.h"
#include "kelvbook/platform/message_box.h"
#include "kelvbook/ui/main_form/other_forms.h"
#include "kelvbook/ui/options/list_display_options.h"

namespace kelvbook {

program_forms::program_forms(startup_setup setup) {
  Form1 = std::make_unique<TForm1>(std::move(setup));
  creation_order << Form1->objectName();
  display_options = std::make_unique<Tdisplay_options>();
  creation_order << display_options->objectName();
  layoutOptionsFrame = std::make_unique<TlayoutOptionsFrame>();
  creation_order << layoutOptionsFrame->objectName();
  about = std::make_unique<Tabout>();
  creation_order << about->objectName();
  Form1->attach_forms(display_options.get(), layoutOptionsFrame.get(), about.get());
}

program_forms::~program_forms() {
  // display_options holds a pointer to Form1's settings_, so Form1 must go last.
  about.reset();
  layoutOptionsFrame.reset();
  display_options.reset();
  Form1.reset();
}

namespace {

// An exception that leaves a command is shown and the program goes on.
class guarded_application : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    // The try block covers a single event; false reports that event as not handled.
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
      platform::show_error(nullptr, e.what());
    } catch (...) {
      platform::show_error(nullptr, "");
    }
    return false;
  }
};

}  // namespace

void set_up_application() {
  QApplication::setApplicationName(QStringLiteral("Kelvara"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/kelvbook/kelvbook.png")));
}

int run_program(int argc, char** argv) {
  guarded_application app(argc, argv);
  set_up_application();
  try {
    startup_setup setup;
    // The first argument is the program itself.
    setup.arguments = QApplication::arguments().mid(1);
    program_forms forms(std::move(setup));
    // Queued, so quit runs from the event loop after the code that emitted the signal has
    // returned.
    QObject::connect(forms.Form1.get(), &TForm1::program_ends, &app, &QApplication::quit, Qt::QueuedConnection);
    // Otherwise Qt would quit by itself when the last window closes, without waiting for
    // program_ends.
    QApplication::setQuitOnLastWindowClosed(false);
    TForm1* form = forms.Form1.get();
    // logout and shutdown ask as Exit does; a refusal keeps the session going
    QObject::connect(&app, &QGuiApplication::commitDataRequest, form, [form](QSessionManager& manager) {
      const bool may_ask = manager.allowsInteraction();
      const bool ends = form->session_end_requested(may_ask);
      // release and cancel belong to a granted interaction, so they are skipped when none was
      // allowed.
      if (may_ask) {
        if (!ends) manager.cancel();
        manager.release();
      }
    });
    platform::watch_end_signals([form] { form->end_without_question(); });
    forms.Form1->show();
    return QApplication::exec();
  } catch (const std::exception& e) {
    platform::show_error(nullptr, e.what());
  } catch (...) {
    platform::show_error(nullptr, "");
  }
  return 1;
}

}  // namespace kelvbook
