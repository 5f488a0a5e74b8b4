#pragma once
// The conversion tool page for lists of the older versions; a file that is no current
// list is handed to it with its path in the input field.
#include "kelvbook/ui/pages.h"

class QLineEdit;
class QPushButton;

namespace kelvbook {

class Tframe_conversion : public page_frame {
  Q_OBJECT
 public:
  explicit Tframe_conversion(QWidget* parent);

  QLineEdit* Edit1;          // input file
  QPushButton* JvXPButton3;  // close
};

}  // namespace kelvbook
