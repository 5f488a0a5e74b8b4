/*
 * Carries out the series commands by taking the selected series' list position from the page and
 * handing it to the editor or the list owner. Edit, add and delete do nothing while the editor's
 * page is showing. Signals tell the holder about each step, and their place among the calls
 * matters to whoever listens.
 */
#include "kelvbook/ui/list_view/series_commands.h"

#include "kelvbook/platform/message_box.h"
#include "kelvbook/settings/settings_owner.h"
#include "kelvbook/ui/editor/series_editor.h"
#include "kelvbook/ui/editor/single_display.h"
#include "kelvbook/ui/list_view/display_frame.h"
#include "kelvbook/ui/list_view/series_list_owner.h"
#include "kelvbook/ui/widgets/link_label.h"

namespace kelvbook {

series_commands::series_commands(series_list_owner& list, const settings_owner& settings, Tdisplay_list& page,
                                 series_editor& editor, QWidget& window, std::function<bool()> list_open,
                                 QObject* parent)
    : QObject(parent),
      list_(list),
      settings_(settings),
      page_(page),
      editor_(editor),
      window_(window),
      list_open_(std::move(list_open)) {
  connect(page_.JvLabel1, &link_label::clicked, this, &series_commands::JvLabel1Click);
  connect(page_.JvLabel2, &link_label::clicked, this, &series_commands::JvLabel2Click);
  connect(page_.JvLabel3, &link_label::clicked, this, &series_commands::JvLabel3Click);
  connect(&page_, &Tdisplay_list::grid_double_clicked, this, &series_commands::JvLabel2Click);
  connect(&page_, &Tdisplay_list::options_requested, this, &series_commands::JvLabel4Click);
}

// isHidden reports the page's own hidden state, so the editor still counts as open when only a
// parent window is not visible.
bool series_commands::editor_open() const { return !editor_.page()->isHidden(); }

// ---- Edit series ----

void series_commands::JvLabel2Click() {
  if (editor_open()) return;
  std::optional<std::size_t> k = page_.selected_series();
  if (!k) return;
  emit editing(list_.list()[*k].get_title());
  editor_.edit(*k);
}

// ---- Add series ----

void series_commands::JvLabel1Click() {
  // Add needs no selected series, so it must ask whether a list is open; an open but empty list
  // passes.
  if (!list_open_() || editor_open()) return;
  page_.JvXPToolButton1Click();
  // The list page stops taking input before the editor's page opens; no command here enables it
  // again.
  page_.setEnabled(false);
  editor_.page()->open_page();
  emit adding();
  editor_.start_new();
}

// ---- Delete series ----

void series_commands::JvLabel3Click() {
  if (list_.list().empty() || editor_open()) return;
  // with the results shown and nothing matched, no row names a series: nothing to delete
  std::optional<std::size_t> k = page_.selected_series();
  if (!k) return;
  // Any answer but OK leaves the list as it was. The position was read before the question and is
  // an index into the list, not a grid row.
  if (platform::ask_ok_no(&window_, settings_.texts()[27]) != platform::box_answer::ok) return;
  list_.remove(*k);  // the grids follow, shown results found again in the shorter list
  // Sent after the removal, so listeners already find the shorter list.
  emit deleted();
}

void series_commands::JvLabel4Click() { emit options_requested(); }

}  // namespace kelvbook
