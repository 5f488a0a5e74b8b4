/*
 * Lays out the track view and its two scroll bars and routes their values. The vertical bar moves
 * the whole view widget inside a clipping viewport, while the horizontal bar passes a frame number
 * to the view and moves no widget itself. A resize runs Layout first, so that the view's
 * FitHorizontalScroll works with the new geometry.
 */
#include <QResizeEvent>
#include <QScrollBar>

#include "editor/track_view.h"

CTrackViewHost::CTrackViewHost(QWidget* parent) : QWidget(parent) {
  setObjectName("166");
  m_viewport = new QWidget(this);
  m_view = new CTrackViewDlg(m_viewport);
  m_view->m_host = this;
  m_hbar = new QScrollBar(Qt::Horizontal, this);
  m_hbar->setObjectName("hscroll");
  m_vbar = new QScrollBar(Qt::Vertical, this);
  m_vbar->setObjectName("vscroll");
  m_vbar->setSingleStep(track_view::kRowHeight / 3);
  m_hbar->setSingleStep(2);
  // Line and page steps move by 2 frames, a thumb drag goes straight to its position.
  connect(m_hbar, &QScrollBar::valueChanged, this,
          [this](int value) { m_view->ScrollToFrame(value); });
  connect(m_vbar, &QScrollBar::valueChanged, this, [this](int value) { m_view->move(0, -value); });
  Layout();
}

int CTrackViewHost::ClientWidth() const {
  return width() - (m_vbar->isVisibleTo(this) ? m_vbar->sizeHint().width() : 0);
}

void CTrackViewHost::Layout() {
  const int vw = m_vbar->sizeHint().width();
  const int hh = m_hbar->isVisibleTo(this) ? m_hbar->sizeHint().height() : 0;
  const int clientHeight = std::max(0, height() - hh);
  const bool vertical = clientHeight < kContentHeight;
  m_vbar->setVisible(vertical);
  const int clientWidth = width() - (vertical ? vw : 0);
  m_viewport->setGeometry(0, 0, clientWidth, clientHeight);
  // The bar's value may still lie above the range set below; setRange then clamps it and
  // valueChanged moves the view again. A client height of 300 gives offsets from 0 to 50.
  m_view->setGeometry(0, -m_vbar->value(), clientWidth, std::max(clientHeight, kContentHeight));
  m_vbar->setGeometry(clientWidth, 0, vw, clientHeight);
  m_vbar->setRange(0, std::max(0, kContentHeight - clientHeight));
  m_vbar->setPageStep(std::max(1, clientHeight));
  m_hbar->setGeometry(0, clientHeight, clientWidth, hh);
}

void CTrackViewHost::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
  m_view->FitHorizontalScroll();
}
