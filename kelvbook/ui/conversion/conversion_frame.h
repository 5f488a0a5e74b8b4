#pragma once
// The conversion tool page for lists of the older versions; a file that is no current
// list is handed to it with its path in the input field.
#include <functional>

#include "kelvbook/ui/conversion/conversion_page.h"

namespace kelvbook {

// JvNavPanelHeader1 reads "Conversion Tool", GroupBox1 takes the old list (v1 or v2),
// GroupBox2 the new one (v3).
class Tframe_conversion : public conversion_page {
  Q_OBJECT
 public:
  explicit Tframe_conversion(QWidget* parent);

  void JvXPButton1Click() override;  // input "Browse ..."
  void JvXPButton2Click() override;  // output "Browse ..."
  void JvXPButton4Click() override;  // "Convert"

  // Called after a conversion that wrote its output (the main window's status text).
  std::function<void()> converted;
};

}  // namespace kelvbook
