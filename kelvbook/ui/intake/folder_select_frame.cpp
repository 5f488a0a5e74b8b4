/*
 * Builds a centred box that asks for a folder: each of two radio buttons has its own input, and
 * the input of the button not chosen is disabled. The click handlers swap the enabled input and
 * move the focus to it. The constructor connects only the radio buttons, not go and cancel.
 * cancelClick() brings the controls back to the state they start in and hides the frame.
 */
#include "kelvbook/ui/intake/folder_select_frame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kelvbook {

Tfolder_select::Tfolder_select(QWidget* parent) : page_frame(QStringLiteral("folder_select1"), parent) {
  auto* outer = new QVBoxLayout(this);
  outer->addStretch();
  auto* box = new QFrame(this);
  box->setFrameShape(QFrame::StyledPanel);
  box->setMaximumWidth(460);
  outer->addWidget(box, 0, Qt::AlignHCenter);
  outer->addStretch();

  auto* l = new QGridLayout(box);
  auto* text = new QLabel(QStringLiteral("Select the folder in which the new extras are to be included:"), box);
  text->setObjectName(QStringLiteral("Label1"));
  l->addWidget(text, 0, 0, 1, 2);
  RadioButton1 = new QRadioButton(QStringLiteral("Already existing folder"), box);
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton1->setChecked(true);
  folder_selecter = new QComboBox(box);
  folder_selecter->setObjectName(QStringLiteral("folder_selecter"));
  folder_selecter->setEditable(true);
  // The box is editable, and without NoInsert a typed name confirmed with Enter would be added to
  // the list as if it were an existing folder.
  folder_selecter->setInsertPolicy(QComboBox::NoInsert);
  RadioButton2 = new QRadioButton(QStringLiteral("Create a new folder"), box);
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  folder_create = new QLineEdit(box);
  folder_create->setObjectName(QStringLiteral("folder_create"));
  folder_create->setPlaceholderText(QStringLiteral("new folder"));
  folder_create->setEnabled(false);
  l->addWidget(RadioButton1, 1, 0);
  l->addWidget(folder_selecter, 1, 1);
  l->addWidget(RadioButton2, 2, 0);
  l->addWidget(folder_create, 2, 1);
  go = new QPushButton(QStringLiteral("Go"), box);
  go->setObjectName(QStringLiteral("go"));
  cancel = new QPushButton(QStringLiteral("Cancel"), box);
  cancel->setObjectName(QStringLiteral("cancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(go);
  buttons->addWidget(cancel);
  l->addLayout(buttons, 3, 0, 1, 2);
  l->setColumnStretch(1, 1);

  // clicked is not emitted by setChecked(), so code that changes the choice must also set the
  // enabled states of both inputs itself, as cancelClick() does.
  connect(RadioButton1, &QRadioButton::clicked, this, &Tfolder_select::RadioButton1Click);
  connect(RadioButton2, &QRadioButton::clicked, this, &Tfolder_select::RadioButton2Click);
}

void Tfolder_select::RadioButton1Click() {
  folder_create->setEnabled(false);
  folder_selecter->setEnabled(true);
  folder_selecter->setFocus();
}

void Tfolder_select::RadioButton2Click() {
  folder_selecter->setEnabled(false);
  folder_create->setEnabled(true);
  folder_create->setFocus();
}

void Tfolder_select::cancelClick() {
  folder_create->setEnabled(false);
  folder_create->clear();
  folder_selecter->setEnabled(true);
  // No method of this class disables RadioButton1, but the control is public and a user of the
  // frame may have done so.
  RadioButton1->setEnabled(true);
  RadioButton1->setChecked(true);
  // This drops the folder names too, so the list must be filled again before the next use.
  folder_selecter->clear();
  folder_selecter->clearEditText();
  hide();
}

}  // namespace kelvbook
