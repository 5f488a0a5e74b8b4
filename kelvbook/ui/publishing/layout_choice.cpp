/*
 * Drives the layout choice page: clicks on its controls show a layout's details, publish the open
 * list with it, preview it or install another from a package. A row of the list box doubles as the
 * index into settings_.layouts(), so the two must keep the same order. Publishing reports back
 * through a host object, while an installation runs on a worker thread as a local event loop keeps
 * the window alive. Both change a copy of the layouts, hand it over with set_layouts and then
 * write layouts.xml.
 */
#include "kelvbook/ui/publishing/layout_choice.h"

#include <QBuffer>
#include <QEventLoop>
#include <QLabel>
#include <QListWidget>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <thread>

#include "kelvbook/platform/codepage.h"
#include "kelvbook/platform/file_dialogs.h"
#include "kelvbook/platform/message_box.h"
#include "kelvbook/platform/web_address.h"
#include "kelvbook/publish/layout_install.h"
#include "kelvbook/publish/publish_steps.h"
#include "kelvbook/settings/settings_owner.h"
#include "kelvbook/ui/list_view/grid_pictures.h"
#include "kelvbook/ui/list_view/series_list_owner.h"
#include "kelvbook/ui/publishing/layout_select_frame.h"

namespace kelvbook {

namespace {

// Each entry brings its own leading line break, so the result can follow a heading directly: "a"
// and "b" give "\na\nb", and no entries give an empty text.
std::string joined_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += "\n" + l;
  return out;
}

// The window's side of publishing: the progress display and the flag pictures.
class form_publish_host : public publish_host {
 public:
  // All three functions must be set: the overrides call them without a test, and an empty
  // std::function throws.
  explicit form_publish_host(std::function<void(int)> show, std::function<void(int)> position,
                             std::function<void()> hide)
      : show_(std::move(show)), position_(std::move(position)), hide_(std::move(hide)) {}

  // Encodes the flags in memory in list order, so entry n of bmp_files is the picture n.bmp. On a
  // failure the pictures made before it stay in bmp_files.
  bool flag_pictures(std::vector<std::string>& bmp_files, std::string& error) override {
    const auto& flags = flag_pictures_list();
    for (std::size_t n = 0; n < flags.size(); ++n) {
      QByteArray bytes;
      QBuffer out(&bytes);
      if (!out.open(QIODevice::WriteOnly) || !flags[n].save(&out, "BMP")) {
        error = "Cannot make the flag picture " + std::to_string(n) + ".bmp.";
        return false;
      }
      // The length is passed because BMP data holds zero bytes, at which a plain C string would
      // end.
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

std::string lines_of(const std::vector<std::string>& entries) {
  std::string out;
  for (const auto& e : entries) out += "\n" + e;
  return out;
}

}  // namespace

// Keeps references to the list, the settings and the page, so these must outlive this object.
layout_choice::layout_choice(const series_list_owner& list, settings_owner& settings, Tlayout_select& page,
                             progress_display progress, QObject* parent)
    : QObject(parent), list_(list), settings_(settings), page_(page), progress_(std::move(progress)) {
  Tlayout_select* f = &page_;
  connect(f->ListBox1, &QListWidget::currentRowChanged, this, [this] { ListBox1Click(); });
  connect(f->create, &QPushButton::clicked, this, &layout_choice::createClick);
  connect(f->preview, &QPushButton::clicked, this, &layout_choice::previewClick);
  connect(f->JvXPButton1, &QPushButton::clicked, this, &layout_choice::JvXPButton1Click);
  connect(f->add, &QPushButton::clicked, this, &layout_choice::addClick);
  connect(f->JvXPToolButton1, &QToolButton::clicked, this, &layout_choice::JvXPToolButton1Click);
}

// The sources are kept as functions and called anew for each publication, so a change of language
// is picked up. Until they are set, both lists are empty.
void layout_choice::set_item_sources(std::function<std::vector<std::string>()> languages,
                                     std::function<std::vector<std::string>()> genres) {
  languages_ = std::move(languages);
  genres_ = std::move(genres);
}

// Null when no row is current (-1) or the row lies past the layouts. The pointer leads into the
// settings' own list, so don't use it after set_layouts.
const layout* layout_choice::chosen_layout() const {
  const int row = page_.ListBox1->currentRow();
  if (row < 0 || static_cast<std::size_t>(row) >= settings_.layouts().size()) return nullptr;
  return &settings_.layouts()[static_cast<std::size_t>(row)];
}

void layout_choice::open() {
  page_.open_page();
  // If several layouts are marked as selected, the last one wins.
  for (std::size_t i = 0; i < settings_.layouts().size(); ++i)
    if (settings_.layouts()[i].selected && static_cast<int>(i) < page_.ListBox1->count())
      page_.ListBox1->setCurrentRow(static_cast<int>(i));
  // Needed besides the signal: setCurrentRow on the row that is current already emits nothing, and
  // the details could be out of date.
  ListBox1Click();
}

// With no layout chosen the details keep what they showed. The stored texts are Windows-1252 and
// are converted only for display.
void layout_choice::ListBox1Click() {
  const layout* l = chosen_layout();
  if (!l) return;
  Tlayout_select* f = &page_;
  f->name->setText(platform::from_cp1252(l->title));
  f->Memo1->clear();
  for (const auto& line : l->characteristic) f->Memo1->appendPlainText(platform::from_cp1252(line));
  f->author->setText(platform::from_cp1252(l->designer));
}

bool layout_choice::write_list_js(const std::string& path, std::string& error) {
  const layout* l = chosen_layout();
  if (!l) {
    error = "No layout is chosen.";
    return false;
  }
  list_js_input in;
  in.list = &list_.list();
  in.chosen = l;
  in.users = &settings_.users();
  in.languages = languages_ ? languages_() : std::vector<std::string>{};
  in.genres = genres_ ? genres_() : std::vector<std::string>{};
  in.today = system_today();
  int position = 0;
  // The qualified name is required: inside the class, the member of the same name hides the free
  // function.
  const list_js_result r = kelvbook::write_list_js(path, in, [this, &position] { progress_.position(++position); });
  progress_.hide();
  error = r.error;
  return r.ok;
}

void layout_choice::createClick() {
  const layout* l = chosen_layout();
  if (!l) {
    platform::show_error(page_.window(), settings_.texts()[37]);
    return;
  }
  // Taken before the folder dialog opens, so the row marked below is the one the user clicked
  // Create for.
  const std::size_t chosen = static_cast<std::size_t>(page_.ListBox1->currentRow());
  if (auto folder = platform::choose_folder(page_.window(), page_.JvSelectDirectory1_title)) {
    publish_request request;
    request.program_folder = settings_.program_folder();
    request.target_folder = platform::path_from_display(*folder);
    request.data.list = &list_.list();
    request.data.chosen = l;
    request.data.users = &settings_.users();
    request.data.languages = languages_ ? languages_() : std::vector<std::string>{};
    request.data.genres = genres_ ? genres_() : std::vector<std::string>{};
    request.data.today = system_today();
    form_publish_host host([this](int m) { progress_.show(m); }, [this](int p) { progress_.position(p); },
                           [this] { progress_.hide(); });
    const publish_result r = publish_web_page(request, host);
    // Takes the progress display away whatever the status, before a message box opens.
    progress_.hide();
    // Each failing status returns from here, so the layout is not marked and the page stays open
    // for another try.
    switch (r.status) {
      case publish_status::layout_file_missing:
        platform::show_error(page_.window(), settings_.texts()[38]);
        return;
      case publish_status::flag_pictures_failed:
        platform::show_system_error(page_.window(), r.error);
        return;
      case publish_status::file_not_written:
      case publish_status::list_js_failed:
        platform::show_system_error(page_.window(), page_.not_written_text + "\n" + r.error + joined_lines(r.failures));
        return;
      case publish_status::published:
        break;
    }
    if (!r.failures.empty()) {
      // the layout is not marked: what the page needs is not all there
      platform::show_system_warning(page_.window(), page_.copy_failed_text + joined_lines(r.failures));
      return;
    }
  }
  // Leaves just the chosen layout marked: with three layouts and row 1 the marks become false,
  // true, false. After set_layouts the pointer `l` must not be used.
  std::vector<layout> layouts = settings_.layouts();
  for (std::size_t i = 0; i < layouts.size(); ++i) layouts[i].selected = i == chosen;
  settings_.set_layouts(std::move(layouts));
  const std::string failed = settings_.write_layouts(settings_.path("layouts.xml"));
  // A failed write is only a warning: the mark stays in memory and the page still closes.
  if (!failed.empty()) platform::show_system_warning(page_.window(), failed);
  JvXPToolButton1Click();
}

void layout_choice::previewClick() {
  const layout* l = chosen_layout();
  if (!l) {
    platform::show_error(page_.window(), settings_.texts()[37]);
    return;
  }
  // the name becomes one part of the address, whatever characters it holds
  const QByteArray part = QUrl::toPercentEncoding(platform::from_cp1252(l->name));
  // The encoding works on UTF-8, so an é, one byte in the stored name, becomes %C3%A9, and a space
  // becomes %20.
  platform::open_web_address(settings_.layout_preview_address() + part.toStdString());
}

void layout_choice::JvXPButton1Click() {
  if (!chosen_layout()) {
    platform::show_error(page_.window(), settings_.texts()[37]);
    return;
  }
  emit options_requested(page_.ListBox1->currentRow());
}

// Hides the page without deleting it, so open() can show it again.
void layout_choice::JvXPToolButton1Click() { page_.hide(); }

void layout_choice::fill_layout_list() {
  page_.ListBox1->clear();
  for (const auto& l : settings_.layouts()) page_.ListBox1->addItem(platform::from_cp1252(l.title));
}

void layout_choice::addClick() {
  platform::file_dialog_setup setup;
  // The title is read through the pointer at each click, so it follows the language; the QString
  // behind it must stay alive.
  if (package_dialog_title_) setup.title = *package_dialog_title_;
  setup.filter = QStringLiteral("Ostrig layout file (*.lyt)");
  setup.default_suffix = QStringLiteral("lyt");
  std::optional<QString> chosen = platform::choose_file_to_open(page_.window(), setup);
  if (!chosen) return;
  install_layout(platform::path_from_display(*chosen));
}

void layout_choice::install_layout(const std::string& path) {
  QWidget* const window = page_.window();  // the boxes' parent
  // A package may list thousands of files: they are copied beside the window, which keeps
  // drawing and shows the progress dialog; the installed layouts change only here, at the end.
  std::vector<layout> installed = settings_.layouts();
  // These are copies made on the window's thread, so the worker does not read settings_ while the
  // event loop below handles events.
  const std::string folder = settings_.program_folder();
  const std::vector<std::string> banners = settings_.banners();
  layout_install_result r;
  QEventLoop waiting;
  progress_.show(100);  // its modality keeps the user's clicks off the window meanwhile
  // Capturing the locals by reference works because join() below ends the thread before they go
  // out of scope.
  std::thread worker([&] {
    int shown = -1;
    r = install_layout_package(folder, path, installed, banners, [&](std::size_t done, std::size_t all) {
      // Whole percent, rounded down: 3 of 7 files give 300 / 7 = 42, and a package with no files
      // gives 100.
      const int step = all > 0 ? static_cast<int>(100 * done / all) : 100;
      // Posts a step only when the percentage changes: with 5000 files that is once in 50 files,
      // not once for each. `shown` starts at -1 so that step 0 is posted too.
      if (step == shown) return;
      shown = step;
      // The progress display belongs to the window's thread, so the worker queues the call there
      // instead of making it.
      QMetaObject::invokeMethod(this, [this, step] { progress_.position(step); }, Qt::QueuedConnection);
    });
    // Queued for a reason: if the worker ends before exec() starts, the event waits and ends the
    // loop then, whereas a direct quit() would be lost and the loop would wait on.
    QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
  });
  waiting.exec();
  // Must come before `r` and `installed` are read, since the worker writes both; destroying a
  // thread that was not joined would also end the program.
  worker.join();
  progress_.hide();
  if (r.status == layout_install_status::installed) {
    // Reads the layouts again and appends just the new one, the last entry of the worker's copy,
    // so changes made to the settings in the meantime are kept.
    std::vector<layout> layouts = settings_.layouts();
    layouts.push_back(std::move(installed.back()));
    settings_.set_layouts(std::move(layouts));
  }
  switch (r.status) {
    case layout_install_status::unreadable:
      platform::show_warning(window, settings_.texts()[36]);
      return;
    case layout_install_status::invalid:
      platform::show_warning(window, settings_.texts()[36] + "\n\n" + r.detail);
      return;
    case layout_install_status::missing_file:
      platform::show_error(window, settings_.texts()[40] + "\n\n" + r.detail);
      return;
    case layout_install_status::already_installed:
      platform::show_warning(window,
                             "A layout named \"" + r.detail + "\" is installed already.\nNothing was installed.");
      return;
    case layout_install_status::copy_failed:
      platform::show_error(window, "The layout could not be installed. These folders and files could not be made:" +
                                       lines_of(r.failed) + "\n\nNothing was installed.");
      return;
    case layout_install_status::installed:
      break;
  }
  const std::string failed = settings_.write_layouts(settings_.path("layouts.xml"));
  // No return here: the layout is in the settings already, so the list is refilled even when
  // layouts.xml could not be written.
  if (!failed.empty()) platform::show_system_error(window, failed);
  fill_layout_list();
  if (!r.kept.empty())
    platform::show_information(
        window, "These files were in the layout's folder already and were kept as they were:" + lines_of(r.kept));
}

}  // namespace kelvbook
