// Tells a parent process that the program is up: when the environment variable
// PELAGOR_READY_FD names an open descriptor (a pipe the parent made), the line "ready" is
// written to it once the main window is shown on the screen and the event loop runs, and the
// descriptor is closed. The variable is removed at start-up so that no child inherits it.
#pragma once

class QWidget;

// Reads and clears the variable; call before anything else starts a process.
void TakeReadyDescriptor();
// Writes the notice once the window is exposed (polled from the event loop).
void NotifyReadyWhenShown(QWidget* window);
