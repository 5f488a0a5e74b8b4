/*
 * Text is decoded, trimmed and passed to QUrl::fromUserInput, which gives a bare host name a
 * scheme. The result goes to the installed opener or, when none is set, to the desktop.
 */
#include "kelvbook/platform/web_address.h"

#include <QDesktopServices>

#include "kelvbook/platform/codepage.h"

namespace kelvbook::platform {
namespace {
std::function<bool(const QUrl&)>& opener() {
  static std::function<bool(const QUrl&)> f;
  return f;
}
}  // namespace

bool open_web_address(const std::string& address) {
  QUrl url = QUrl::fromUserInput(from_cp1252(address).trimmed());
  if (!url.isValid() || url.isEmpty()) return false;
  if (opener()) return opener()(url);
  return QDesktopServices::openUrl(url);
}

void set_web_opener(std::function<bool(const QUrl&)> f) { opener() = std::move(f); }

}  // namespace kelvbook::platform
