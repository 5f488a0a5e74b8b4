// Taking files into the series in the editor, as the main form holds it: the drops on the
// window and the names tests and the page closing use. What the adding frame and the folder
// choice do is file_adding's.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "kelvbook/ui/intake/file_adding.h"
#include "kelvbook/ui/main_form/main.h"

namespace kelvbook {

void TForm1::connect_intake() {
  intake_ = new file_adding(settings_, *editor_, *adding_files1, *folder_select1, *this, this);
}

// ---- drops ----

void TForm1::dragEnterEvent(QDragEnterEvent* e) {
  if (acceptDrops() && e->mimeData()->hasUrls())
    e->acceptProposedAction();
  else
    e->ignore();
}

void TForm1::dragMoveEvent(QDragMoveEvent* e) {
  if (acceptDrops() && e->mimeData()->hasUrls())
    e->acceptProposedAction();
  else
    e->ignore();
}

void TForm1::dropEvent(QDropEvent* e) {
  if (!acceptDrops() || !e->mimeData()->hasUrls()) {
    e->ignore();
    return;
  }
  QStringList names;
  for (const QUrl& u : e->mimeData()->urls())
    if (u.isLocalFile()) names << u.toLocalFile();
  e->acceptProposedAction();
  if (!names.isEmpty()) intake_->drop_later(names);
}

const std::vector<item>& TForm1::files_to_add() const { return intake_->files(); }
int TForm1::add_files_target() const { return intake_->target(); }
int TForm1::extras_folder_index() const { return intake_->extras_folder_index(); }
bool TForm1::drops_accepted() const { return intake_->drops_accepted(); }
bool TForm1::intake_busy() const { return intake_->busy(); }
void TForm1::add_dropped_files(const QStringList& names) { intake_->add_dropped_files(names); }
void TForm1::display_single1file_addClick() { intake_->file_addClick(); }
void TForm1::display_single1extras_addClick() { intake_->extras_addClick(); }
void TForm1::folder_select1cancelClick() { intake_->folder_cancelClick(); }
void TForm1::adding_files1JvXPButton1Click() { intake_->JvXPButton1Click(); }
void TForm1::adding_files1JvXPToolButton1Click() { intake_->JvXPToolButton1Click(); }

}  // namespace kelvbook
