// The version check: one question to the version server shortly after the first show,
// asked on a worker thread so that the window keeps answering; the answer comes back as
// a queued call on the window's thread.
#include <QLabel>
#include <QMetaObject>
#include <QTimer>

#include "kelvbook/platform/message_box.h"
#include "kelvbook/platform/web_address.h"
#include "kelvbook/ui/languages/ui_text_qt.h"
#include "kelvbook/ui/main_form/home.h"
#include "kelvbook/ui/main_form/main.h"

namespace kelvbook {

namespace {
constexpr const char* own_version = "3.0.4";
}

void TForm1::JvTimer2Timer() {
  JvTimer2->stop();
  JvTimer3->start();
  if (version_thread_.joinable()) return;  // one check per run
  version_check_running_ = true;
  platform::version_server_settings s = settings_.version_server();
  version_thread_ = std::thread([this, s] {
    platform::version_answer a = platform::ask_version_server(s);
    // posted to the window; a window already gone drops it with its other events
    QMetaObject::invokeMethod(
        this, [this, a] { version_answer_arrived(a); }, Qt::QueuedConnection);
  });
}

void TForm1::version_answer_arrived(const platform::version_answer& a) {
  version_check_running_ = false;
  if (version_thread_.joinable()) version_thread_.join();
  if (!a.connected) {
    // the text stays: the status timer is not started
    set_status(2, a.not_checked.empty() ? ui_qtext(settings_.texts(), 49)
                                        : QStringLiteral("   ") + QString::fromStdString(a.not_checked));
    return;
  }
  ZConnection1AfterConnect(a);
}

void TForm1::ZConnection1AfterConnect(const platform::version_answer& a) {
  if (a.answered) {
    int slot = a.released == own_version ? 51 : a.newest == own_version ? 52 : 0;
    if (slot) {
      if (init_screen1 && init_screen1->Label1) init_screen1->Label1->setText(ui_qtext(settings_.texts(), slot));
      set_status(2, QStringLiteral("   ") + ui_qtext(settings_.texts(), slot));
    } else {
      if (platform::ask_ok_no(this, settings_.texts()[53]) == platform::box_answer::ok)
        platform::open_web_address(product_web_page);
      set_status(2, QString());
    }
  }
  start_status_timer();
}

void TForm1::JvTimer3Timer() {
  // the worker closes its connection as soon as its queries end
  JvTimer3->stop();
}

void TForm1::JvStatusBar1Click() { platform::open_web_address(product_web_page); }

bool TForm1::version_check_running() const { return version_check_running_; }

}  // namespace kelvbook
