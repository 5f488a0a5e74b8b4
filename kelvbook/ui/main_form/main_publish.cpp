// The layout choice as the main form opens it: its menu entries, and the layout options
// window it asks for.
#include <QAction>
#include <QListWidget>

#include "kelvbook/ui/editor/single_display.h"
#include "kelvbook/ui/list_view/display_frame.h"
#include "kelvbook/ui/main_form/main.h"
#include "kelvbook/ui/main_form/other_forms.h"
#include "kelvbook/ui/main_form/speed_button.h"
#include "kelvbook/ui/publishing/layout_choice.h"
#include "kelvbook/ui/publishing/layout_select_frame.h"
#include "kelvbook/ui/widgets/link_label.h"

namespace kelvbook {

// Wires the menu entries, a speed button and a link to one action that opens the layout choice,
// and creates the layout_choice object that does the work. That object reaches the form through
// callbacks for progress and for the language and genre lists. The remaining methods pass calls on
// to it, so connect_publishing must run before any of them.
void TForm1::connect_publishing() {
  connect(Createhtml1, &QAction::triggered, this, &TForm1::Savejs1Click);
  connect(HTML1, &QAction::triggered, this, &TForm1::Savejs1Click);
  connect(speed_buttons[6], &TJvSpeedButton::activated, this, &TForm1::Savejs1Click);
  connect(display_list1->JvLabel10, &link_label::clicked, this, &TForm1::Savejs1Click);
  layouts_ = new layout_choice(series_owner_, settings_, *layout_select1,
                               {[this](int m) { progress_show(m); }, [this](int p) { progress_position(p); },
                                [this] { progress_hide(); }},
                               this);
  // Passed as functions, so the lists are read when asked for and reflect a language loaded later.
  layouts_->set_item_sources([this] { return Tdisplay_single::item_texts(display_single1->dubs); },
                             [this] { return Tdisplay_single::item_texts(display_single1->genres); });
  // The address is handed over, not the text: load_language may change the title afterwards.
  layouts_->set_package_dialog_title(&package_open_title);
  connect(layouts_, &layout_choice::options_requested, this, [this](int row) {
    if (!layoutOptionsFrame) return;
    layoutOptionsFrame->show_for(row);
    // The main form stays disabled from here on; this handler does not enable it again.
    setEnabled(false);
  });
}

void TForm1::Savejs1Click() {
  if (!list_open_) return;
  layouts_->open();
}

void TForm1::fill_layout_list() { layouts_->fill_layout_list(); }
void TForm1::layout_select1addClick() { layouts_->addClick(); }
void TForm1::install_layout(const std::string& path) { layouts_->install_layout(path); }
void TForm1::layout_select1JvXPToolButton1Click() { layouts_->JvXPToolButton1Click(); }

}  // namespace kelvbook
