#pragma once
// A translated text as the windows show it.
#include <QString>

#include "kelvbook/platform/codepage.h"
#include "kelvbook/settings/ui_texts.h"

namespace kelvbook {

inline QString ui_qtext(const ui_text_table& texts, int slot) { return platform::from_cp1252(texts[slot]); }

}  // namespace kelvbook
