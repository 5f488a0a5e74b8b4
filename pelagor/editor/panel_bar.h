// CPanelBar: a docking bar of the editor frame that hosts one dialog. The dialog sits in
// the bar's client area less 2 pixels on every side; a dialog larger than that is cut
// there, never moved outside the margin.
#pragma once

#include <QDockWidget>
#include <QPointer>
#include <QSize>

class CPanelBar : public QDockWidget {
  Q_OBJECT
 public:
  // The bar's id is its object name (the layout is stored under it).
  CPanelBar(const QString& title, int id, QSize default_size, QWidget* parent);

  // Attaches the dialog: the bar's size becomes the dialog's width + 7 and the given
  // height, or the dialog's height + 7 when the height is 0.
  void SetPanel(QWidget* dialog, int height);
  QWidget* Panel() const { return dialog_; }
  int Id() const { return id_; }
  // The size the bar asks for when docked or floating.
  QSize BarSize() const;
  void SetBarSize(QSize size);

  static constexpr int kInset = 2;

 private:
  class Client;
  int id_;
  Client* client_;
  QPointer<QWidget> dialog_;
};
