// Ends the program through its own exit road when the system asks it to stop (SIGTERM,
// SIGINT): the signal handler only writes one byte into a pipe, and the event loop reads it
// and runs the exit action, so the usual shutdown (settings, music, device) takes place.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

class ExitSignals : public QObject {
 public:
  // Installs the handlers; one instance at a time. Without a pipe the signals keep their
  // default action.
  explicit ExitSignals(std::function<void()> on_exit);
  ~ExitSignals() override;
  ExitSignals(const ExitSignals&) = delete;
  ExitSignals& operator=(const ExitSignals&) = delete;

  bool Installed() const { return notifier_ != nullptr; }
  // True from the moment a stop request arrives, before the event loop has read it: what
  // must not start any more (a frame) can stop at once.
  static bool Requested();

 private:
  void Drain();

  std::function<void()> on_exit_;
  std::unique_ptr<QSocketNotifier> notifier_;
};
