// Gives a widget its object name (the name tests and the saved window settings find it by).
#pragma once

#include <QString>

namespace kelvbook {

template <class W>
W* named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

}  // namespace kelvbook
