#pragma once
// The lending utility page: which series of the open list are lent, to whom, until when
// and with which remarks. It works directly on the lending state of the open list.
#include "kelvbook/ui/widgets/pages.h"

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

  // The numbered controls: TabSheet1 is the page of lent series (list_lent), TabSheet2 that of
  // all series (list_all). The lending entry of the chosen series: JvLabel1 "To:" over JvEdit1,
  // the borrower; JvLabel2 "Until" over date1; JvLabel3 "No return date", the caption of
  // setReturn; JvLabel4 "Comments" over Memo1, the note. JvXPButton1 applies the entry,
  // JvXPButton3 clears it (the series came back), JvXPButton2 and the title row's
  // JvXPToolButton1 close the frame.
  QLabel* label1;
  QTabWidget* pages;
  QWidget* TabSheet1;
  QWidget* TabSheet2;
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
  QPushButton* JvXPButton1;
  QPushButton* JvXPButton3;
  QPushButton* JvXPButton2;
  QToolButton* JvXPToolButton1;
};

}  // namespace kelvbook
