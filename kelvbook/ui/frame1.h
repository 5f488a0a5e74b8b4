#pragma once
// The lending utility page: which series of the open list are lent, to whom, until when
// and with which remarks. It works directly on the lending state of the open list.
#include "kelvbook/ui/pages.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace kelvbook {

class Tlending : public page_frame {
  Q_OBJECT
 public:
  explicit Tlending(QWidget* parent);

  QLabel* label1;
  QTabWidget* pages;
  QWidget* TabSheet1;  // " Lent series "
  QWidget* TabSheet2;  // " All series "
  QListWidget* list_lent;
  QListWidget* list_all;
  QLabel* JvLabel1;
  QLineEdit* JvEdit1;
  QLabel* JvLabel2;
  QDateEdit* date1;
  QLabel* JvLabel3;
  QCheckBox* setReturn;
  QLabel* JvLabel4;
  QPlainTextEdit* Memo1;
  QPushButton* JvXPButton1;  // Apply changes
  QPushButton* JvXPButton3;  // Clear entry, series returned
  QPushButton* JvXPButton2;  // Close
  QToolButton* JvXPToolButton1;
};

}  // namespace kelvbook
