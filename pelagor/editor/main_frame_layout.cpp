// The bar layout of the editor frame in the application profile. Each bar keeps its own
// size under "<section>-SCBar-<n>"; the frame's arrangement of bars and toolbars is kept
// in "Bars-<n>" entries of the section (its saved state, in base64 pieces that fit the
// profile's value size), with "Bars" holding the number of pieces.
#include <QByteArray>
#include <QToolBar>
#include <cstdio>
#include <string>

#include "editor/main_frame.h"
#include "editor/panel_bar.h"
#include "platform/registry.h"

namespace {

constexpr int kPieceSize = 200;
constexpr int kMaxPieces = 200;

std::string BarKey(std::string_view section, int index) {
  return std::string(section) + "-SCBar-" + std::to_string(index);
}

}  // namespace

void SaveSizingBarStates(CMainFrame& frame, std::string_view section) {
  int index = 0;
  for (CPanelBar* bar : frame.Bars()) {
    const QSize size = bar->isFloating() ? bar->size() : bar->widget()->size();
    const std::string value = std::to_string(size.width()) + " " + std::to_string(size.height()) +
                              " " + (bar->isFloating() ? "1" : "0");
    WriteProfileString(section, BarKey(section, index++), value);
  }
}

void LoadSizingBarStates(CMainFrame& frame, std::string_view section) {
  int index = 0;
  for (CPanelBar* bar : frame.Bars()) {
    const std::string value = GetProfileString(section, BarKey(section, index++), "");
    int width = 0, height = 0, floating = 0;
    if (std::sscanf(value.c_str(), "%d %d %d", &width, &height, &floating) != 3) continue;
    if (width <= 0 || height <= 0 || width > 10000 || height > 10000) continue;
    bar->SetBarSize(QSize(width, height));
  }
}

void SaveFrameBarState(CMainFrame& frame, std::string_view section) {
  const QByteArray state = frame.saveState(frame_ids::kMenu).toBase64();
  int pieces = 0;
  for (qsizetype at = 0; at < state.size() && pieces < kMaxPieces; at += kPieceSize)
    WriteProfileString(section, "Bars-" + std::to_string(pieces++),
                       state.mid(at, kPieceSize).toStdString());
  WriteProfileInt(section, "Bars", pieces);
}

bool LoadFrameBarState(CMainFrame& frame, std::string_view section) {
  const int pieces = GetProfileInt(section, "Bars", 0);
  if (pieces <= 0 || pieces > kMaxPieces) return false;
  QByteArray state;
  for (int i = 0; i < pieces; ++i)
    state += QByteArray::fromStdString(GetProfileString(section, "Bars-" + std::to_string(i), ""));
  const bool restored = frame.restoreState(QByteArray::fromBase64(state), frame_ids::kMenu);
  // The timeline docks only at the top or the bottom, whatever a stored layout says.
  if (restored && frame.m_timelineBar && !frame.m_timelineBar->isFloating()) {
    const Qt::DockWidgetArea area = frame.dockWidgetArea(frame.m_timelineBar);
    if (area != Qt::TopDockWidgetArea && area != Qt::BottomDockWidgetArea)
      frame.addDockWidget(Qt::BottomDockWidgetArea, frame.m_timelineBar);
  }
  return restored;
}

void LoadBarLayout(CMainFrame& frame, std::string_view name) {
  LoadSizingBarStates(frame, "BarState");
  LoadFrameBarState(frame, name);
}

void SaveBarLayout(CMainFrame& frame, std::string_view name) {
  SaveSizingBarStates(frame, name);
  SaveFrameBarState(frame, name);
  SaveWindowPlacement(name, frame.m_colorPicker);
  SaveWindowPlacement(name, frame.m_materialEditor);
}

void SaveWindowPlacement(std::string_view section, const QWidget* window) {
  if (!window) return;
  const std::string caption = window->windowTitle().toStdString().substr(0, 255);
  const QPoint at = window->frameGeometry().topLeft();
  WriteProfileInt(section, caption + "X", at.x());
  WriteProfileInt(section, caption + "Y", at.y());
  WriteProfileInt(section, caption + "V", window->isVisible() ? 1 : 0);
}
