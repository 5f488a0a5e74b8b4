// The few services of the program that the render framework calls out to: the
// message box, the silent message sink, the request to end the program and the
// player-mode flag. Each is a settable function so that the program wires its own
// routines in and tests record what would be shown.
// Filled in by ConnectFramework (pelagor/app/framework_connection.cpp); the application
// object puts them back to their defaults when it goes.
#pragma once

#include <functional>
#include <string>

namespace framework {

using MessageBoxFn = std::function<void(const std::string& title, const std::string& text)>;
using TextSinkFn = std::function<void(const std::string& text)>;
using ActionFn = std::function<void()>;
using FlagFn = std::function<bool()>;

// Shows a box with an OK button; by default a Qt message box (stderr without a
// running application).
void SetMessageBoxFn(MessageBoxFn fn);
void ShowMessageBox(const std::string& title, const std::string& text);

// Formats a text without showing it (player mode); by default the text is dropped.
void SetFormatMessageOnlyFn(TextSinkFn fn);
void FormatMessageOnly(const std::string& text);

// Ends the program as the saver does; by default the Qt event loop is left.
void SetRequestSaverExitFn(ActionFn fn);
void RequestSaverExit();

// True while the program plays a screen saver; by default false.
void SetPlayerModeFn(FlagFn fn);
bool IsPlayerMode();

// Puts every hook back to its default.
void ResetHooks();

}  // namespace framework
