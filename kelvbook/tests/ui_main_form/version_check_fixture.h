#pragma once
// The program's forms with the version check turned on, and the check run through the
// form's timers.
#include "kelvbook/platform/version_server.h"
#include "kelvbook/tests/ui_main_form/form_fixture.h"

namespace kelvbook::testing {

class version_form_test : public form_test {
 protected:
  // The shipped language files and options that turn the check on.
  void turn_check_on() {
    install_english();
    write_bytes(root + "src/options.xml", "<options>\r\n\t<updateCheck>true</updateCheck>\r\n</options>\r\n");
  }
  // Runs the check through the form's timers and waits for the answer.
  TForm1& check(const platform::version_server_settings& s) {
    turn_check_on();
    TForm1& f = start();
    settings_of(f).set_version_server(s);
    EXPECT_TRUE(controls_of(f).JvTimer2->isActive());
    controls_of(f).JvTimer2->setInterval(10);
    controls_of(f).JvTimer2->start();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !controls_of(f).JvTimer2->isActive() && !f.version_check_running(); }, 20000));
    return f;
  }
};

}  // namespace kelvbook::testing
