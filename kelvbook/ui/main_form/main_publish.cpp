// The layout choice page: showing it, the chosen layout's details, Create HTML, the preview
// and the layout options.
#include <QBuffer>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

#include "kelvbook/platform/codepage.h"
#include "kelvbook/platform/file_dialogs.h"
#include "kelvbook/platform/message_box.h"
#include "kelvbook/platform/web_address.h"
#include "kelvbook/publish/publish_steps.h"
#include "kelvbook/ui/editor/single_display.h"
#include "kelvbook/ui/list_view/display_frame.h"
#include "kelvbook/ui/list_view/grid_pictures.h"
#include "kelvbook/ui/main_form/main.h"
#include "kelvbook/ui/main_form/other_forms.h"
#include "kelvbook/ui/main_form/speed_button.h"
#include "kelvbook/ui/publishing/layout_select_frame.h"
#include "kelvbook/ui/widgets/link_label.h"

namespace kelvbook {

namespace {

std::vector<std::string> item_texts(const QListWidget* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->count(); ++i) out.push_back(platform::to_cp1252(list->item(i)->text()));
  return out;
}

std::string joined_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += "\n" + l;
  return out;
}

// The window's side of publishing: the progress display and the flag pictures.
class form_publish_host : public publish_host {
 public:
  explicit form_publish_host(std::function<void(int)> show, std::function<void(int)> position,
                             std::function<void()> hide)
      : show_(std::move(show)), position_(std::move(position)), hide_(std::move(hide)) {}

  bool flag_pictures(std::vector<std::string>& bmp_files, std::string& error) override {
    const auto& flags = flag_pictures_list();
    for (std::size_t n = 0; n < flags.size(); ++n) {
      QByteArray bytes;
      QBuffer out(&bytes);
      if (!out.open(QIODevice::WriteOnly) || !flags[n].save(&out, "BMP")) {
        error = "Cannot make the flag picture " + std::to_string(n) + ".bmp.";
        return false;
      }
      bmp_files.emplace_back(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    return true;
  }
  void progress_show(int maximum) override { show_(maximum); }
  void progress_position(int position) override { position_(position); }
  void progress_hide() override { hide_(); }

 private:
  std::function<void(int)> show_;
  std::function<void(int)> position_;
  std::function<void()> hide_;
};

}  // namespace

void TForm1::connect_publishing() {
  connect(Createhtml1, &QAction::triggered, this, &TForm1::Savejs1Click);
  connect(HTML1, &QAction::triggered, this, &TForm1::Savejs1Click);
  connect(speed_buttons[6], &TJvSpeedButton::activated, this, &TForm1::Savejs1Click);
  connect(display_list1->JvLabel10, &link_label::clicked, this, &TForm1::Savejs1Click);
  Tlayout_select* f = layout_select1;
  connect(f->ListBox1, &QListWidget::currentRowChanged, this, [this] { layout_select1ListBox1Click(); });
  connect(f->create, &QPushButton::clicked, this, &TForm1::layout_select1createClick);
  connect(f->preview, &QPushButton::clicked, this, &TForm1::layout_select1previewClick);
  connect(f->JvXPButton1, &QPushButton::clicked, this, &TForm1::layout_select1JvXPButton1Click);
  connect(f->add, &QPushButton::clicked, this, &TForm1::layout_select1addClick);
  connect(f->JvXPToolButton1, &QToolButton::clicked, this, &TForm1::layout_select1JvXPToolButton1Click);
}

const ::kelvbook::layout* TForm1::chosen_layout() const {
  const int row = layout_select1->ListBox1->currentRow();
  if (row < 0 || static_cast<std::size_t>(row) >= settings_.layouts().size()) return nullptr;
  return &settings_.layouts()[static_cast<std::size_t>(row)];
}

void TForm1::Savejs1Click() {
  if (!list_open_) return;
  layout_select1->open_page();
  for (std::size_t i = 0; i < settings_.layouts().size(); ++i)
    if (settings_.layouts()[i].selected && static_cast<int>(i) < layout_select1->ListBox1->count())
      layout_select1->ListBox1->setCurrentRow(static_cast<int>(i));
  layout_select1ListBox1Click();
}

void TForm1::layout_select1ListBox1Click() {
  const ::kelvbook::layout* l = chosen_layout();
  if (!l) return;
  Tlayout_select* f = layout_select1;
  f->name->setText(platform::from_cp1252(l->title));
  f->Memo1->clear();
  for (const auto& line : l->characteristic) f->Memo1->appendPlainText(platform::from_cp1252(line));
  f->author->setText(platform::from_cp1252(l->designer));
}

bool TForm1::write_list_js(const std::string& path, std::string& error) {
  const ::kelvbook::layout* l = chosen_layout();
  if (!l) {
    error = "No layout is chosen.";
    return false;
  }
  list_js_input in;
  in.list = &series_list();
  in.chosen = l;
  in.users = &settings_.users();
  in.languages = item_texts(display_single1->dubs);
  in.genres = item_texts(display_single1->genres);
  in.today = system_today();
  int position = 0;
  const list_js_result r = kelvbook::write_list_js(path, in, [this, &position] { progress_position(++position); });
  progress_hide();
  error = r.error;
  return r.ok;
}

void TForm1::layout_select1createClick() {
  const ::kelvbook::layout* l = chosen_layout();
  if (!l) {
    platform::show_error(this, settings_.texts()[37]);
    return;
  }
  const std::size_t chosen = static_cast<std::size_t>(layout_select1->ListBox1->currentRow());
  if (auto folder = platform::choose_folder(this, layout_select1->JvSelectDirectory1_title)) {
    publish_request request;
    request.program_folder = settings_.program_folder();
    request.target_folder = platform::path_from_display(*folder);
    request.data.list = &series_list();
    request.data.chosen = l;
    request.data.users = &settings_.users();
    request.data.languages = item_texts(display_single1->dubs);
    request.data.genres = item_texts(display_single1->genres);
    request.data.today = system_today();
    form_publish_host host([this](int m) { progress_show(m); }, [this](int p) { progress_position(p); },
                           [this] { progress_hide(); });
    const publish_result r = publish_web_page(request, host);
    progress_hide();
    switch (r.status) {
      case publish_status::layout_file_missing:
        platform::show_error(this, settings_.texts()[38]);
        return;
      case publish_status::flag_pictures_failed:
        platform::show_system_error(this, r.error);
        return;
      case publish_status::file_not_written:
      case publish_status::list_js_failed:
        platform::show_system_error(this, layout_select1->not_written_text + "\n" + r.error + joined_lines(r.failures));
        return;
      case publish_status::published:
        break;
    }
    if (!r.failures.empty()) {
      // the layout is not marked: what the page needs is not all there
      platform::show_system_warning(this, layout_select1->copy_failed_text + joined_lines(r.failures));
      return;
    }
  }
  std::vector<::kelvbook::layout> layouts = settings_.layouts();
  for (std::size_t i = 0; i < layouts.size(); ++i) layouts[i].selected = i == chosen;
  settings_.set_layouts(std::move(layouts));
  const std::string failed = write_layouts_xml(settings_path("layouts.xml"));
  if (!failed.empty()) platform::show_system_warning(this, failed);
  layout_select1JvXPToolButton1Click();
}

void TForm1::layout_select1previewClick() {
  const ::kelvbook::layout* l = chosen_layout();
  if (!l) {
    platform::show_error(this, settings_.texts()[37]);
    return;
  }
  // the name becomes one part of the address, whatever characters it holds
  const QByteArray part = QUrl::toPercentEncoding(platform::from_cp1252(l->name));
  platform::open_web_address(settings_.layout_preview_address() + part.toStdString());
}

void TForm1::layout_select1JvXPButton1Click() {
  if (!chosen_layout()) {
    platform::show_error(this, settings_.texts()[37]);
    return;
  }
  if (!layoutOptionsFrame) return;
  layoutOptionsFrame->show_for(layout_select1->ListBox1->currentRow());
  setEnabled(false);
}

}  // namespace kelvbook
