#pragma once
// What tests and benchmarks reach in the main form beyond its public surface: its controls,
// to drive them as a user does and look at them, and its settings owner, to set up the
// settings a case starts from. The program's own windows are given the owners and their own
// controls instead; the form reads its settings files itself.
#include "kelvbook/settings/settings_owner.h"
#include "kelvbook/ui/main_form/main.h"
#include "kelvbook/ui/main_form/main_controls.h"

namespace kelvbook {

class form_test_access {
 public:
  static const main_form_controls& controls(const TForm1& f) { return f; }
  static settings_owner& settings(TForm1& f) { return f.settings_; }
};

inline const main_form_controls& controls_of(const TForm1& f) { return form_test_access::controls(f); }
inline settings_owner& settings_of(TForm1& f) { return form_test_access::settings(f); }

}  // namespace kelvbook
