#include "platform/messages.h"
#include "platform/log.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdarg>

#include "platform/c_format.h"

namespace {

constexpr std::size_t kMessageBufferBytes = 1024;
// Room for the text when CR, LF and the terminator share the buffer.
constexpr std::size_t kMaxMessageChars = kMessageBufferBytes - 3;

MessageBoxHook& MessageHook() {
  static MessageBoxHook hook;
  return hook;
}

bool CanShowBox() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) return false;
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// The window a box belongs to: the active one, else a visible top-level window of the
// program that stays on top (the saver), else any visible one.
QWidget* BoxOwner() {
  if (QWidget* active = QApplication::activeWindow()) return active;
  QWidget* owner = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || qobject_cast<QMessageBox*>(w)) continue;
    if (w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return w;
    if (!owner) owner = w;
  }
  return owner;
}

int DefaultBox(std::string_view title, std::string_view text) {
  if (!CanShowBox()) {
    qCInfo(lcPlatform, "%.*s: %.*s", static_cast<int>(title.size()), title.data(),
              static_cast<int>(text.size()), text.data());
    return kMessageOk;
  }
  QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(title.data(), qsizetype(title.size())),
                  QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed(),
                  QMessageBox::Ok, BoxOwner());
  // The full-screen saver stays above other windows: a box stays above it, belongs to it
  // and takes the keyboard, so that Space or Enter answers it. (The modality is set first:
  // setting it rewrites the window's flags.)
  box.setWindowModality(Qt::ApplicationModal);
  box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  QTimer::singleShot(0, &box, [&box] {
    box.raise();
    box.activateWindow();
  });
  box.exec();
  return kMessageOk;
}

int DefaultQuestion(std::string_view text) {
  if (!CanShowBox()) {
    qCInfo(lcPlatform, "Question (answered No): %.*s", static_cast<int>(text.size()),
           text.data());
    return kMessageNo;
  }
  QMessageBox box(QMessageBox::Question, QStringLiteral("Question"),
                  QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed(),
                  QMessageBox::Yes | QMessageBox::No);
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes ? kMessageYes : kMessageNo;
}

std::string FormatForBox(const char* format, va_list args) {
  std::string text = FormatCV(kMaxMessageChars, format, args);
  text += "\r\n";
  return text;
}

}  // namespace

int MessageF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = FormatForBox(format, args);
  va_end(args);
  if (MessageHook()) return MessageHook()("Message", text);
  return DefaultBox("Message", text);
}

int AskYesNo(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = FormatForBox(format, args);
  va_end(args);
  const int answer = MessageHook() ? MessageHook()("Question", text) : DefaultQuestion(text);
  return answer == kMessageYes ? kMessageYes : kMessageNo;
}

std::string FormatMessageOnly(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatForBox(format, args);
  va_end(args);
  return text;
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
  MessageBoxHook old = std::move(MessageHook());
  MessageHook() = std::move(hook);
  return old;
}
