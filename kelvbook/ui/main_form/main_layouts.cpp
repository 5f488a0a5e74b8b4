// Installing layout packages from the layout choice page.
#include <QEventLoop>
#include <QMetaObject>
#include <thread>

#include "kelvbook/platform/codepage.h"
#include "kelvbook/platform/file_dialogs.h"
#include "kelvbook/platform/message_box.h"
#include "kelvbook/publish/layout_install.h"
#include "kelvbook/ui/main_form/main.h"

namespace kelvbook {

namespace {

// Lets the user pick a layout package and installs it on a worker thread while a local event loop
// keeps the window alive. The worker fills a result and a copy of the layout list; the form's
// settings change only after the thread is joined. The result's status then selects the message,
// and only a successful install goes on to write layouts.xml and refill the list.
std::string lines_of(const std::vector<std::string>& entries) {
  std::string out;
  for (const auto& e : entries) out += "\n" + e;
  return out;
}

}  // namespace

void TForm1::layout_select1addClick() {
  platform::file_dialog_setup setup;
  setup.title = package_open_title;
  setup.filter = QStringLiteral("Ostrig layout file (*.lyt)");
  setup.default_suffix = QStringLiteral("lyt");
  std::optional<QString> chosen = platform::choose_file_to_open(this, setup);
  if (!chosen) return;
  install_layout(platform::path_from_display(*chosen));
}

void TForm1::install_layout(const std::string& path) {
  // A package may list thousands of files: they are copied beside the window, which keeps
  // drawing and shows the progress dialog; the installed layouts change only here, at the end.
  std::vector<::kelvbook::layout> installed = settings_.layouts();
  // Folder and banners are copied before the thread starts, so the worker never reads the settings
  // itself.
  const std::string folder = settings_.program_folder();
  const std::vector<std::string> banners = settings_.banners();
  layout_install_result r;
  QEventLoop waiting;
  progress_show(100);  // its modality keeps the user's clicks off the window meanwhile
  std::thread worker([&] {
    int shown = -1;
    r = install_layout_package(folder, path, installed, banners, [&](std::size_t done, std::size_t all) {
      // With 3000 files, 1 to 29 done give step 0 and 30 give step 1, so repeated steps are
      // dropped and the window's queue is not flooded.
      const int step = all > 0 ? static_cast<int>(100 * done / all) : 100;
      if (step == shown) return;
      shown = step;
      QMetaObject::invokeMethod(this, [this, step] { progress_position(step); }, Qt::QueuedConnection);
    });
    // Queued, because a direct quit() before exec() has begun would be lost and the wait would
    // never end.
    QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
  });
  waiting.exec();
  // After the join the worker no longer touches r or installed, so both can be read here.
  worker.join();
  progress_hide();
  if (r.status == layout_install_status::installed) {
    std::vector<::kelvbook::layout> layouts = settings_.layouts();
    // Only the last entry, the one the installer appended, is taken over.
    layouts.push_back(std::move(installed.back()));
    settings_.set_layouts(std::move(layouts));
  }
  switch (r.status) {
    case layout_install_status::unreadable:
      platform::show_warning(this, settings_.texts()[36]);
      return;
    case layout_install_status::invalid:
      platform::show_warning(this, settings_.texts()[36] + "\n\n" + r.detail);
      return;
    case layout_install_status::missing_file:
      platform::show_error(this, settings_.texts()[40] + "\n\n" + r.detail);
      return;
    case layout_install_status::already_installed:
      platform::show_warning(this, "A layout named \"" + r.detail + "\" is installed already.\nNothing was installed.");
      return;
    case layout_install_status::copy_failed:
      platform::show_error(this, "The layout could not be installed. These folders and files could not be made:" +
                                     lines_of(r.failed) + "\n\nNothing was installed.");
      return;
    case layout_install_status::installed:
      break;
  }
  const std::string failed = write_layouts_xml(settings_path("layouts.xml"));
  if (!failed.empty()) platform::show_system_error(this, failed);
  fill_layout_list();
  if (!r.kept.empty())
    platform::show_information(
        this, "These files were in the layout's folder already and were kept as they were:" + lines_of(r.kept));
}

}  // namespace kelvbook
