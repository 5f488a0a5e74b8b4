// The program's two message routines: MessageF shows a formatted text in a box
// titled "Message" with an OK button; FormatMessageOnly formats the same way
// and shows nothing (the silent path of the player).
#pragma once

#include <functional>
#include <string>
#include <string_view>

inline constexpr int kMessageOk = 1;   // the OK button's result
inline constexpr int kMessageYes = 6;  // the Yes button of a question
inline constexpr int kMessageNo = 7;   // the No button of a question, or the question closed

// Formats into 1024 bytes (CR LF and the terminator included; longer texts are
// cut), appends CR LF and shows it. Returns the button pressed.
int MessageF(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats as MessageF does and asks it in a box titled "Question" with Yes and No buttons.
// Returns kMessageYes only when Yes was pressed: a closed box, any other answer of a hook
// and a run where no box can be shown all give kMessageNo.
int AskYesNo(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats exactly as MessageF does and returns the text; shows nothing.
std::string FormatMessageOnly(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A box answerer: receives the title and the text (with its CR LF) and returns
// the button. Tests install one to read and answer boxes; the default shows a
// Qt message box, or writes the text to standard error where no screen can
// show one (offscreen runs, no application object).
using MessageBoxHook = std::function<int(std::string_view title, std::string_view text)>;

// Installs a hook (an empty function restores the default) and returns the old one.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);
