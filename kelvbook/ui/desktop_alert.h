#pragma once
// A small always-on-top note at the edge of the screen that stays until it is clicked or
// closed: the overdue-lending warning.
#include <QWidget>

class QLabel;

namespace kelvbook {

class desktop_alert : public QWidget {
  Q_OBJECT
 public:
  explicit desktop_alert(const QString& name);
  void set_header(const QString& text);
  QString header() const;
  // The message as given; shown word-wrapped, without the line breaks around it.
  void set_message(const QString& text);
  QString message() const;
  // Shows the note in the lower right corner of the screen.
  void show_alert();

 signals:
  void message_clicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* header_;
  QLabel* message_;
  QString message_text_;
};

}  // namespace kelvbook
