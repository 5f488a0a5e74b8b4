/*
 * Keeps four replaceable functions through which the framework reaches the program. Each lives in
 * its own accessor, the setters assign through it, and a null function puts the default back,
 * which is how ResetHooks works.
 */
#include "render/framework/framework_hooks.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <cstdio>

namespace framework {
namespace {

void DefaultMessageBox(const std::string& title, const std::string& text) {
  // A message box needs a QApplication; a plain QCoreApplication or none at all fails the cast and
  // the text goes to stderr.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
    QMessageBox::information(nullptr, QString::fromStdString(title), QString::fromStdString(text));
  } else {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
  }
}

void DefaultExit() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::exit(0);
}

// The function-local static is built at first use, so a hook can be set or called during static
// initialization of another source file.
MessageBoxFn& BoxFn() {
  static MessageBoxFn fn = DefaultMessageBox;
  return fn;
}
TextSinkFn& SinkFn() {
  static TextSinkFn fn = [](const std::string&) {};
  return fn;
}
ActionFn& ExitFn() {
  static ActionFn fn = DefaultExit;
  return fn;
}
FlagFn& PlayerFn() {
  static FlagFn fn = [] { return false; };
  return fn;
}

}  // namespace

void SetMessageBoxFn(MessageBoxFn fn) {
  // An empty std::function would throw when called, so it is never stored.
  BoxFn() = fn ? std::move(fn) : MessageBoxFn(DefaultMessageBox);
}
void ShowMessageBox(const std::string& title, const std::string& text) { BoxFn()(title, text); }

void SetFormatMessageOnlyFn(TextSinkFn fn) {
  SinkFn() = fn ? std::move(fn) : TextSinkFn([](const std::string&) {});
}
void FormatMessageOnly(const std::string& text) { SinkFn()(text); }

void SetRequestSaverExitFn(ActionFn fn) { ExitFn() = fn ? std::move(fn) : ActionFn(DefaultExit); }
void RequestSaverExit() { ExitFn()(); }

void SetPlayerModeFn(FlagFn fn) {
  PlayerFn() = fn ? std::move(fn) : FlagFn([] { return false; });
}
bool IsPlayerMode() { return PlayerFn()(); }

void ResetHooks() {
  SetMessageBoxFn(nullptr);
  SetFormatMessageOnlyFn(nullptr);
  SetRequestSaverExitFn(nullptr);
  SetPlayerModeFn(nullptr);
}

}  // namespace framework
