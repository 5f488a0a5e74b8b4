/*
 * Turns address texts into URLs for the desktop, or into nothing when the text is empty or of a
 * kind that is not allowed. Each function trims its text first, so blanks alone count as empty.
 */
#include "saver/settings/settings_addresses.h"

#include <QString>

#include "platform/native_path.h"

namespace {

QString Trimmed(const std::string& text) { return QString::fromUtf8(text.c_str()).trimmed(); }

bool IsWeb(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

}  // namespace

std::optional<QUrl> WebAddressUrl(const std::string& address) {
  const QString text = Trimmed(address);
  if (text.isEmpty()) return std::nullopt;
  QUrl url(text, QUrl::StrictMode);
  // Only a text without any scheme gets the prefix; one with another scheme keeps it and is
  // refused by IsWeb.
  if (url.scheme().isEmpty()) url = QUrl("http://" + text, QUrl::StrictMode);
  if (!IsWeb(url)) return std::nullopt;
  return url;
}

std::optional<QUrl> MailAddressUrl(const std::string& address) {
  QString text = Trimmed(address);
  if (text.startsWith("mailto:", Qt::CaseInsensitive)) text = text.mid(7);
  // In a mail URL these characters start and separate header fields such as a subject or a copy,
  // so only a bare address passes.
  if (text.isEmpty() || text.contains(QLatin1Char('?')) || text.contains(QLatin1Char('&')) ||
      !text.contains(QLatin1Char('@')))
    return std::nullopt;
  QUrl url;
  url.setScheme("mailto");
  url.setPath(text);
  if (!url.isValid()) return std::nullopt;
  return url;
}

std::optional<QUrl> HelpFileUrl(const std::string& help_file) {
  const QString text = Trimmed(help_file);
  if (text.isEmpty()) return std::nullopt;
  if (text.startsWith("http://", Qt::CaseInsensitive) ||
      text.startsWith("https://", Qt::CaseInsensitive))
    return WebAddressUrl(help_file);
  return QUrl::fromLocalFile(QString::fromStdString(NativePath(text.toStdString())));
}
