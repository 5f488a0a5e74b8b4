#pragma once
// The folder choice before extras are taken in: an existing folder of the series or a new one.
#include "kelvbook/ui/widgets/pages.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kelvbook {

class Tfolder_select : public page_frame {
  Q_OBJECT
 public:
  explicit Tfolder_select(QWidget* parent);

  void RadioButton1Click();
  void RadioButton2Click();
  // Resets the choice and hides the frame.
  void cancelClick();

  // The numbered controls: RadioButton1 chooses an existing folder (from folder_selecter),
  // RadioButton2 a new one (named in folder_create).
  QRadioButton* RadioButton1;
  QComboBox* folder_selecter;
  QRadioButton* RadioButton2;
  QLineEdit* folder_create;
  QPushButton* go;
  QPushButton* cancel;
};

}  // namespace kelvbook
