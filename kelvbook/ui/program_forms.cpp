/*
 * Starts the program, owns its four forms and ends it. run_program creates the application first,
 * since no widget may exist without one, then the forms, and runs the event loop until the main
 * form emits program_ends. Exceptions from event handlers are caught in notify and the loop goes
 * on; those from start-up are caught in run_program, which then returns 1.
 */
#include "kelvbook/ui/program_forms.h"

#include <QApplication>
#include <QIcon>
#include <exception>

#include "kelvbook/platform/message_box.h"
#include "kelvbook/ui/list_display_options.h"
#include "kelvbook/ui/other_forms.h"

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
  // The main form gets plain pointers, so this waits until the other three exist; ownership stays
  // with this struct.
  Form1->attach_forms(display_options.get(), layoutOptionsFrame.get(), about.get());
}

// The explicit resets fix the order whatever the order of the member declarations.
program_forms::~program_forms() {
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
  // Qt sends every event of the main thread through here, so one catch covers all handlers. False
  // reports the event as not handled.
  bool notify(QObject* receiver, QEvent* event) override {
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
    // The first argument is the program's own name and is dropped.
    setup.arguments = QApplication::arguments().mid(1);
    program_forms forms(std::move(setup));
    // Queued, so that quit runs from inside the event loop: called directly before exec() has
    // started, it would have no effect.
    QObject::connect(forms.Form1.get(), &TForm1::program_ends, &app, &QApplication::quit, Qt::QueuedConnection);
    // Without this, Qt would end the loop when the last visible window closes, even if the main
    // form has not emitted program_ends.
    QApplication::setQuitOnLastWindowClosed(false);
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
