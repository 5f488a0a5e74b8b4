#pragma once
// The start screen: the page at the bottom of the main form, shown from creation on and never
// hidden. The version check writes its answer under the logo.
#include <string>

#include "kelvbook/ui/widgets/pages.h"

class QLabel;

namespace kelvbook {

class link_label;

class Tinit_screen : public page_frame {
  Q_OBJECT
 public:
  explicit Tinit_screen(QWidget* parent);

  // Opens the maker's web page with the desktop.
  void JvLabel1Click();

  std::string maker_web_page = "http://kelvara.example/";

  // The numbered controls: JvImage1 is the logo, JvImage2 the title banner, JvLabel1 the link to
  // the maker's web page, JvLabel2 the small line under it, Label1 the version check's answer.
  QLabel* JvImage1;
  QLabel* JvImage2;
  link_label* JvLabel1;
  QLabel* JvLabel2;
  QLabel* Label1;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void place_controls();
};

}  // namespace kelvbook
