// Questions about a window of the X display that the program did not make (the window a saver
// or its preview is given to live in). Without an X display there is no answer: such a window
// counts as present, of no known size.
#pragma once

#include <QSize>

// False once the window is gone.
bool ForeignWindowExists(unsigned long window);
// Its size, or an empty size when it is not known.
QSize ForeignWindowSize(unsigned long window);
