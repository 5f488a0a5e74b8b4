// The whole screen of an X display as a picture, for tests of programs drawing on it.
#pragma once

#include <QImage>
#include <string>

// The display's screen, or a null image.
QImage Screenshot(const std::string& display_name);
