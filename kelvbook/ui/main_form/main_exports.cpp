// Output > TXT and Output > XML: the list written for use outside the program.
#include <QListWidget>

#include "kelvbook/document/list_exports.h"
#include "kelvbook/platform/codepage.h"
#include "kelvbook/platform/file_dialogs.h"
#include "kelvbook/platform/message_box.h"
#include "kelvbook/ui/editor/single_display.h"
#include "kelvbook/ui/main_form/main.h"

namespace kelvbook {

namespace {

// Writes the open list to a text or XML file chosen in a save dialog. Both commands follow the
// same path: they ask for the file, wrap the form's progress functions in an export_progress, pass
// it with the series to the writer, and show the writer's message if it failed. The text export
// also needs the names of genres, dubs and subs, which are taken from the editor's check lists in
// their row order.
std::vector<std::string> check_list_items(const QListWidget* list) {
  std::vector<std::string> items;
  for (int i = 0; i < list->count(); ++i) items.push_back(platform::to_cp1252(list->item(i)->text()));
  return items;
}

// Lets the writers report progress without knowing the form. The functions capture the form, and
// all three must be set, since calling an empty one throws.
class export_progress : public list_write_host {
 public:
  explicit export_progress(std::function<void(int)> show, std::function<void(int)> move, std::function<void()> hide)
      : show_(std::move(show)), move_(std::move(move)), hide_(std::move(hide)) {}
  void progress_show(int maximum) override { show_(maximum); }
  void progress_position(int position) override { move_(position); }
  void progress_hide() override { hide_(); }

 private:
  std::function<void(int)> show_, move_;
  std::function<void()> hide_;
};

}  // namespace

void TForm1::TXT1Click() {
  if (!list_open_) return;
  platform::file_dialog_setup setup{SaveDialog1_title, QStringLiteral("Text File (*.txt)"), QStringLiteral("txt"), {}};
  auto chosen = platform::choose_file_to_save(this, setup);
  if (!chosen) return;
  export_names names{check_list_items(display_single1->genres), check_list_items(display_single1->dubs),
                     check_list_items(display_single1->subs)};
  export_progress host([this](int m) { progress_show(m); }, [this](int p) { progress_position(p); },
                       [this] { progress_hide(); });
  export_result r = write_txt_export(chosen->toStdString(), series_list(), names, host);
  // Hidden here as well as through the host, so that the progress is gone before an error is
  // shown, even if the writer stopped early.
  progress_hide();
  if (!r) platform::show_error(this, r.message);
}

void TForm1::XML1Click() {
  if (!list_open_) return;
  platform::file_dialog_setup setup{SaveDialog3_title, QStringLiteral("XML File (*.xml)"), QStringLiteral("xml"), {}};
  auto chosen = platform::choose_file_to_save(this, setup);
  if (!chosen) return;
  export_progress host([this](int m) { progress_show(m); }, [this](int p) { progress_position(p); },
                       [this] { progress_hide(); });
  export_result r = write_xml_export(chosen->toStdString(), series_list(), host);
  progress_hide();
  if (!r) platform::show_error(this, r.message);
}

}  // namespace kelvbook
