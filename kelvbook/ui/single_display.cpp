/*
 * Builds the series editor page as a form of labelled fields and keeps the names offered while
 * typing a group. The completer reads from group_names_model, so names added later through
 * add_group_completion become available without touching the completer.
 */
#include "kelvbook/ui/single_display.h"

#include <QCompleter>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace kelvbook {

// The widgets get this page as parent, which makes Qt delete them with it. The model is a member
// and already constructed here, so the completer can take its address. Rows appear from top to
// bottom in the order of the addRow calls.
Tdisplay_single::Tdisplay_single(QWidget* parent)
    : page_frame(QStringLiteral("display_single1"), parent) {
  auto* l = new QFormLayout(this);
  JvXPToolButton1 = new QToolButton(this);
  JvXPToolButton1->setObjectName(QStringLiteral("JvXPToolButton1"));
  JvXPToolButton1->setText(QStringLiteral("X"));
  l->addRow(JvXPToolButton1);
  group = new QLineEdit(this);
  group->setObjectName(QStringLiteral("group"));
  JvLookupAutoComplete1 = new QCompleter(&group_names_model, this);
  JvLookupAutoComplete1->setObjectName(QStringLiteral("JvLookupAutoComplete1"));
  group->setCompleter(JvLookupAutoComplete1);
  l->addRow(QStringLiteral("Group"), group);
  screenshot = new QLabel(QStringLiteral("screenshot"), this);
  screenshot->setObjectName(QStringLiteral("screenshot"));
  image = new QLabel(QStringLiteral("image"), this);
  image->setObjectName(QStringLiteral("image"));
  l->addRow(screenshot);
  l->addRow(image);
  auto list = [this](const char* name) {
    auto* w = new QListWidget(this);
    w->setObjectName(QString::fromLatin1(name));
    return w;
  };
  genres = list("genres");
  dubs = list("dubs");
  subs = list("subs");
  l->addRow(QStringLiteral("Genres"), genres);
  l->addRow(QStringLiteral("Dubs"), dubs);
  l->addRow(QStringLiteral("Subs"), subs);
}

// Inserts an empty row at the end and then fills it; setData needs an existing row. Names are not
// compared, so adding one twice lists it twice.
void Tdisplay_single::add_group_completion(const QString& name) {
  int row = group_names_model.rowCount();
  group_names_model.insertRows(row, 1);
  group_names_model.setData(group_names_model.index(row), name);
}

}  // namespace kelvbook
