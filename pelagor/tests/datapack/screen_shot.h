// The whole screen of an X display as a picture, for tests of programs drawing on it.
#pragma once

#include <QImage>
#include <string>

// The display's screen, or a null image.
QImage Screenshot(const std::string& display_name);
// How many distinct colours the picture holds on a coarse grid: a drawn tank holds many, a
// cleared or black window one or two.
int Colours(const QImage& shot);
