// Menu 128 and accelerator table 128 of the editor frame, built from the command table's
// lists. Every item and key runs its command through the frame's routing; an item's key
// label is only a label (the keys are the accelerators).
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <vector>

#include "editor/command_table.h"
#include "editor/main_frame.h"

namespace {

// Items stored disabled carry this property: they stay disabled whatever the table says.
constexpr const char* kGrayed = "grayed";

}  // namespace

void CMainFrame::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->clear();
  bar->setObjectName(QString::number(frame_ids::kMenu));
  std::vector<QMenu*> open;  // the popups being filled, innermost last
  for (const MenuEntry& entry : MainMenu()) {
    switch (entry.kind) {
      case MenuEntryKind::kPopup: {
        QMenu* menu = open.empty() ? bar->addMenu(QString::fromUtf8(entry.text))
                                   : open.back()->addMenu(QString::fromUtf8(entry.text));
        menu->setObjectName(QString::fromUtf8(entry.text).remove(u'&'));
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
          for (QAction* action : menu->actions()) UpdateAction(action);
        });
        open.push_back(menu);
        break;
      }
      case MenuEntryKind::kEndPopup:
        if (!open.empty()) open.pop_back();
        break;
      case MenuEntryKind::kSeparator:
        if (!open.empty()) open.back()->addSeparator();
        break;
      case MenuEntryKind::kItem: {
        if (open.empty()) break;
        QAction* action = open.back()->addAction(QString::fromUtf8(entry.text));
        const int id = static_cast<int>(entry.id);
        action->setObjectName(QString::number(id));
        action->setData(id);
        action->setProperty(kGrayed, entry.grayed);
        connect(action, &QAction::triggered, this, [this, id] { OnCmdMsg(id); });
        UpdateAction(action);
        break;
      }
    }
  }
  // The accelerators: actions of the frame, reachable from every bar docked in it.
  for (const Accelerator& key : MainAccelerators()) {
    if (!key.key || !*key.key) continue;  // the middle button has no key
    auto* action = new QAction(this);
    const int id = static_cast<int>(key.id);
    action->setObjectName(QString("key-%1").arg(id));
    action->setData(id);
    action->setShortcut(QKeySequence(QString::fromUtf8(key.key)));
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, id] { OnCmdMsg(id); });
    addAction(action);
  }
}

void CMainFrame::UpdateAction(QAction* action) {
  if (action->isSeparator() || action->menu() || !action->data().isValid()) return;
  const CommandState state = TheCommandTable().State(action->data().toUInt());
  action->setEnabled(state.enabled && !action->property(kGrayed).toBool());
  action->setCheckable(state.checked);
  action->setChecked(state.checked);
}

void CMainFrame::UpdateCommandStates() {
  for (QAction* action : menuBar()->findChildren<QAction*>()) UpdateAction(action);
  if (m_animToolBar)
    for (QAction* action : m_animToolBar->actions()) UpdateAction(action);
}
