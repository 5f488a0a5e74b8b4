#pragma once
// The series editor page. It opens over the list view, which stays visible but disabled.
#include <QStringListModel>

#include "kelvbook/ui/pages.h"

class QCompleter;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

namespace kelvbook {

class Tdisplay_single : public page_frame {
  Q_OBJECT
 public:
  explicit Tdisplay_single(QWidget* parent);

  // Adds a group name to the completion of the group field.
  void add_group_completion(const QString& name);

  QLineEdit* group;
  QCompleter* JvLookupAutoComplete1;
  QStringListModel group_names_model;
  QLabel* screenshot;
  QLabel* image;
  QListWidget* genres;
  QListWidget* dubs;
  QListWidget* subs;
  QToolButton* JvXPToolButton1;  // close
};

}  // namespace kelvbook
