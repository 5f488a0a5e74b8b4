#pragma once
// The controls that the keys of a language file name, section by section. A control is
// given as "scope/name": the object name of the form or frame holding it, then its own
// object name within that scope.
#include <initializer_list>
#include <span>

class QObject;
class QString;

namespace kelvbook {

enum class language_target_kind {
  caption,       // the visible text of a control (a menu's title, a group box's title)
  hint,          // the tool tip
  tab,           // the caption of the tab showing that page
  field_label,   // the caption of the label attached to that labelled edit box
  window_title,  // the title of the window itself
};

struct language_target {
  const char* section;
  const char* key;
  language_target_kind kind;
  std::initializer_list<const char*> controls;
};

std::span<const language_target> language_targets();

// A form or frame that targets name as the scope of their controls, by its object name.
struct language_scope {
  const char* name;
  QObject* form;  // null when that form is not there
};
// The control "scope/name" among `scopes`; null when that scope or control is not there.
QObject* language_control(std::span<const language_scope> scopes, const char* control);
// The text of `control` that a target of this kind sets.
QString language_target_text(QObject* control, language_target_kind kind);

}  // namespace kelvbook
