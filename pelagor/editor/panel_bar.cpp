#include "editor/panel_bar.h"

#include <QPointer>
#include <QResizeEvent>

// The bar's client area: places the hosted dialog inside the margin on every resize.
class CPanelBar::Client : public QWidget {
 public:
  explicit Client(QSize size, QWidget* parent) : QWidget(parent), size_(size) {}
  QSize sizeHint() const override { return size_; }
  void SetSize(QSize size) {
    size_ = size;
    updateGeometry();
  }
  void Place(QWidget* dialog) {
    dialog_ = dialog;
    PlaceDialog();
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    PlaceDialog();
  }

 private:
  void PlaceDialog() {
    if (!dialog_) return;
    dialog_->setGeometry(kInset, kInset, std::max(0, width() - 2 * kInset),
                         std::max(0, height() - 2 * kInset));
    dialog_->update();
  }

  QSize size_;
  QPointer<QWidget> dialog_;
};

CPanelBar::CPanelBar(const QString& title, int id, QSize default_size, QWidget* parent)
    : QDockWidget(title, parent), id_(id), client_(new Client(default_size, this)) {
  setObjectName(QString::number(id));
  setWidget(client_);
}

void CPanelBar::SetPanel(QWidget* dialog, int height) {
  dialog_ = dialog;
  if (!dialog) return;
  dialog->setParent(client_);
  // The dialog's own size: the size it was given, else the size its layout asks for, else
  // (a dialog without either) what fills the bar's default size.
  QSize own = dialog->testAttribute(Qt::WA_Resized) ? dialog->size() : dialog->sizeHint();
  if (!own.isValid()) own = client_->sizeHint() - QSize(7, 7);
  SetBarSize(QSize(own.width() + 7, height != 0 ? height : own.height() + 7));
  client_->Place(dialog);
  dialog->show();
}

QSize CPanelBar::BarSize() const { return client_->sizeHint(); }

void CPanelBar::SetBarSize(QSize size) {
  client_->SetSize(size);
  if (isFloating()) resize(size);
}
