// CShockwaveFlash: what the settings window asks of the control that plays its
// settings movie (control 1271 of dialog 196): load a movie, report how much of
// it is loaded, set and read its variables, and pass its FSCommand events to the
// dialog. The drag target is the window the movie's background moves.
#pragma once

#include <functional>
#include <string>

#include "saver/settings/movie_variables.h"

class QWidget;

class CShockwaveFlash {
 public:
  using FSCommandSink = std::function<void(const std::string& command, const std::string& args)>;

  virtual ~CShockwaveFlash() = default;

  // The control's window.
  virtual QWidget* Widget() = 0;
  // Starts loading the movie file (the control's Movie property).
  virtual void SetMovie(const std::string& path) = 0;
  // 0 ... 100.
  virtual long PercentLoaded() const = 0;

  void SetVariable(const std::string& name, const std::string& value) { vars_.Set(name, value); }
  std::string GetVariable(const std::string& name) const { return vars_.Get(name); }

  void SetFSCommandSink(FSCommandSink sink) { sink_ = std::move(sink); }
  void SetDragTarget(QWidget* target) { drag_target_ = target; }
  QWidget* DragTarget() const { return drag_target_; }

 protected:
  // The movie raises an FSCommand event.
  void FSCommand(const std::string& command, const std::string& args = std::string()) {
    if (sink_) sink_(command, args);
  }

 private:
  CMovieVariables vars_;
  FSCommandSink sink_;
  QWidget* drag_target_ = nullptr;
};
