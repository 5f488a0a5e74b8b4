#include "kelvbook/ui/editor/desktop_open.h"

#include <QDesktopServices>
#include <QString>

namespace kelvbook {

namespace {
std::function<bool(const QUrl&)>& opener() {
  static std::function<bool(const QUrl&)> f;
  return f;
}
}  // namespace

bool open_with_desktop(const std::filesystem::path& file) {
  // a local-file address: whatever the name holds, it is never read as a command
  QUrl url = QUrl::fromLocalFile(QString::fromStdString(file.string()));
  if (opener()) return opener()(url);
  return QDesktopServices::openUrl(url);
}

void set_desktop_opener(std::function<bool(const QUrl&)> f) { opener() = std::move(f); }

}  // namespace kelvbook
