/*
 * Builds the editor's main window from a set of maker functions and routes its commands. OnCreate
 * makes the view, the dock bars with their panels and the hidden tool windows in a fixed order,
 * then loads the stored layout; a window that cannot be made ends it with a message. Commands from
 * the toolbar go through OnCmdMsg, which tries the view host, then the run command, then a router
 * or the command table. An application-wide event filter tracks the material editor's key. The
 * layout is saved on closing, or in the destructor if no close came first.
 */
#include "editor/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QShowEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QPainter>
#include <QPixmap>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "editor/command_table.h"
#include "editor/main_frame_fullscreen.h"
#include "editor/panel_bar.h"
#include "editor/view_3d.h"
#include "platform/messages.h"
#include "render/framework/render_framework.h"
#include "saver/app/gl_render_widget.h"
#include "saver/app/scene_app.h"

namespace {

// Set by the constructor and cleared by the destructor, so MainFrame() can return null.
CMainFrame* g_mainFrame = nullptr;

// The static inside the function is made on first use, so a maker can be set at any time, even
// before main starts.
CMainFrame::MissingWindowMaker& MissingWindowMakerFn() {
  static CMainFrame::MissingWindowMaker maker;
  return maker;
}

// The record button's picture while recording is on (not a command id).
constexpr int kRecordingMark = -1;

// The animation toolbar's images (bitmap 132): one 24 x 24 picture per button.
QIcon ToolImage(int command) {
  QPixmap pixmap(24, 24);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 30, 30));
  // Draws a triangle 9 wide and 14 high, centred on y 12. x is its left edge in both directions:
  // triangle(9, false) has its tip at 9 and its upright side at 18, just right of the bar drawn
  // from 5.
  auto triangle = [&p](int x, bool right) {
    const QPolygon shape = right ? QPolygon({QPoint(x, 5), QPoint(x + 9, 12), QPoint(x, 19)})
                                 : QPolygon({QPoint(x + 9, 5), QPoint(x, 12), QPoint(x + 9, 19)});
    p.drawPolygon(shape);
  };
  switch (command) {
    case 32782:  // first key
      p.drawRect(5, 5, 3, 14);
      triangle(9, false);
      break;
    case 32783:  // previous key
      triangle(7, false);
      break;
    case 32786:  // play once
      triangle(8, true);
      break;
    case 32789:  // stop / continue
      p.drawRect(6, 6, 12, 12);
      break;
    case 32784:  // next key
      triangle(8, true);
      p.drawRect(17, 5, 2, 14);
      break;
    case 32785:  // last key
      triangle(6, true);
      p.drawRect(16, 5, 3, 14);
      break;
    // Also takes the recording mark, which differs from the record command only in the filled
    // ring. The pen is set here because the other pictures are drawn without one.
    default:  // record: a ring, filled red while recording
      p.setPen(QPen(QColor(200, 30, 30), 2));
      p.setBrush(command == kRecordingMark ? QColor(200, 30, 30) : QColor(Qt::transparent));
      p.drawEllipse(5, 5, 14, 14);
      break;
  }
  return QIcon(pixmap);
}

}  // namespace

CMainFrame* MainFrame() { return g_mainFrame; }

// Has to be called before OnCreate, which asks for this maker when a panel has none of its own.
void CMainFrame::SetMissingWindowMaker(MissingWindowMaker maker) {
  MissingWindowMakerFn() = std::move(maker);
}

CMainFrame::CMainFrame(FrameWindowMakers makers) : makers_(std::move(makers)) {
  setObjectName(QString::number(frame_ids::kMenu));
  setWindowTitle("Pelagor 3D");
  g_mainFrame = this;
  // The material editor's key is read as a held key, wherever the focus is.
  qApp->installEventFilter(this);
}

CMainFrame::~CMainFrame() {
  // Once closed, the frame's floating bars go away with it and would be saved as hidden:
  // the layout saved at the close stays.
  if (created_ && !layout_saved_) SaveBarLayout(*this, "default");
  DisconnectEditorCommands(*this);
  // A later frame may have taken the pointer over; then it is left alone.
  if (g_mainFrame == this) g_mainFrame = nullptr;
}

// The result is false in every case, so a failing step in OnCreate can report and leave in one
// statement.
bool CMainFrame::Fail(const char* what) {
  MessageF("The editor could not create its %s.", what);
  return false;
}

QWidget* CMainFrame::Make(const FrameWindowMakers::Maker& maker, QWidget* parent, int id) {
  QWidget* window = maker ? maker(parent) : nullptr;
  // A name given by the maker is kept; otherwise the window is named by its id.
  if (window && window->objectName().isEmpty()) window->setObjectName(QString::number(id));
  return window;
}

CPanelBar* CMainFrame::MakeBar(const char* title, int id, QSize size) {
  auto* bar = new CPanelBar(QString::fromUtf8(title), id, size, this);
  bar->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                   QDockWidget::DockWidgetFloatable);
  bar->setAllowedAreas(Qt::AllDockWidgetAreas);
  return bar;
}

bool CMainFrame::OnCreate() {
  using namespace frame_ids;
  // The client window and the 3D view in it.
  FrameWindowMakers::Maker host_maker = makers_.view_host;
  // The default is put into a local copy, so makers_ stays as the caller supplied it.
  if (!host_maker)
    host_maker = [](QWidget* parent) {
      QWidget* host = new QWidget(parent);
      host->resize(640, 480);
      auto* layout = new QVBoxLayout(host);
      layout->setContentsMargins(0, 0, 0, 0);
      return host;
    };
  m_viewHost = Make(host_maker, this, kViewHost);
  if (!m_viewHost) return Fail("view window");
  setCentralWidget(m_viewHost);
  FrameWindowMakers::Maker view_maker = makers_.view_3d;
  if (!view_maker)
    view_maker = [](QWidget* parent) {
      auto* view = new GlRenderWidget(parent);
      view->setMinimumSize(100, 100);
      // The view joins the host's layout so that it grows and shrinks with the host.
      if (parent->layout()) parent->layout()->addWidget(view);
      return view;
    };
  m_3DView = Make(view_maker, m_viewHost, k3DView);
  if (!m_3DView) return Fail("3D view");

  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks |
                 QMainWindow::AllowTabbedDocks);

  // Scene tree, left.
  m_sceneBar = MakeBar("Scene Objects Window", kSceneBar, QSize(80, 150));
  // Uses the panel's own maker when there is one, else the shared placeholder maker. Without
  // either the result is null, which the callers treat as a failure. A maker that is set but
  // returns null gets no placeholder.
  auto make_or_placeholder = [this](const FrameWindowMakers::Maker& maker, QWidget* parent, int id,
                                    QSize size, bool popup, const char* caption) {
    if (maker) return Make(maker, parent, id);
    if (!MissingWindowMakerFn()) return static_cast<QWidget*>(nullptr);
    QWidget* window = MissingWindowMakerFn()(parent, size, popup, caption);
    if (window) window->setObjectName(QString::number(id));
    return window;
  };
  m_sceneTree = make_or_placeholder(makers_.scene_tree, m_sceneBar, kSceneTree, QSize(180, 300),
                                    false, nullptr);
  if (!m_sceneTree) return Fail("scene tree");
  m_sceneBar->SetPanel(m_sceneTree, 0);
  if (makers_.fill_tree) makers_.fill_tree(m_sceneTree);

  // Properties window, right.
  m_propertiesBar = MakeBar("Properties Window", kPropertiesBar, QSize(192, 200));
  addDockWidget(Qt::LeftDockWidgetArea, m_sceneBar);
  addDockWidget(Qt::RightDockWidgetArea, m_propertiesBar);
  m_properties = make_or_placeholder(makers_.properties, m_propertiesBar, kProperties,
                                     QSize(260, 400), false, nullptr);
  if (!m_properties) return Fail("properties window");
  m_propertiesBar->SetPanel(m_properties, 150);

  // Transformations, top.
  m_transformBar =
      MakeBar("T R A N S F O R M A T I O N S     [ x,y,z ]", kTransformBar, QSize(80, 80));
  addDockWidget(Qt::TopDockWidgetArea, m_transformBar);
  m_transformPanel = make_or_placeholder(makers_.transform_panel, m_transformBar, kTransformPanel,
                                         QSize(640, 56), false, nullptr);
  if (!m_transformPanel) return Fail("transform panel");
  m_transformBar->SetPanel(m_transformPanel, 0);

  // The modeless colour picker and material editor, hidden.
  m_colorPicker = make_or_placeholder(makers_.color_picker, this, kColorPicker, QSize(300, 260),
                                      true, "Palette   ");
  if (!m_colorPicker) return Fail("colour picker");
  // Created now but kept hidden, so the picker exists before anything asks to open it.
  m_colorPicker->hide();
  m_materialEditor = make_or_placeholder(makers_.material_editor, this, kMaterialEditor,
                                         QSize(420, 520), true, "Material Editor");
  if (!m_materialEditor) return Fail("material editor");
  m_materialEditor->hide();

  // Timeline, docking only at the top or the bottom.
  m_timelineBar = MakeBar("Timeline Window", kTimelineBar, QSize(80, 80));
  // Narrows the areas MakeBar allowed, before the bar is docked.
  m_timelineBar->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
  addDockWidget(Qt::BottomDockWidgetArea, m_timelineBar);

  MakeAnimationToolBar();

  m_textureViewer = make_or_placeholder(makers_.texture_viewer, this, kTextureViewer,
                                        QSize(256, 256), true, "View Texture");
  if (!m_textureViewer) return Fail("texture viewer");
  m_textureViewer->hide();

  m_timeline = make_or_placeholder(makers_.timeline, m_timelineBar, kTimeline, QSize(640, 130),
                                   false, nullptr);
  if (!m_timeline) return Fail("timeline");
  m_timelineBar->SetPanel(m_timeline, 130);

  BuildMenus();
  // The toolbar's buttons follow their commands' state while the frame is idle.
  auto* update_timer = new QTimer(this);
  connect(update_timer, &QTimer::timeout, this, [this] {
    if (m_animToolBar && m_animToolBar->isVisible())
      for (QAction* action : m_animToolBar->actions()) UpdateAction(action);
  });
  update_timer->start(250);
  statusBar()->showMessage("Ready");
  // Comes after all bars and the toolbar exist, since a stored layout can only be applied to bars
  // that are there.
  LoadBarLayout(*this, "default");
  // Set last: the destructor takes it as the sign of a complete frame.
  created_ = true;
  return true;
}

void CMainFrame::MakeAnimationToolBar() {
  m_animToolBar = new QToolBar("Animation", this);
  m_animToolBar->setObjectName(QString::number(frame_ids::kAnimToolBar));
  m_animToolBar->setIconSize(QSize(24, 24));
  m_animToolBar->setAllowedAreas(Qt::AllToolBarAreas);
  for (const ToolbarButton& button : AnimToolbarButtons()) {
    const int id = static_cast<int>(button.id);
    QAction* action = m_animToolBar->addAction(ToolImage(id), button.text);
    // ShowRecording finds the record button by this name, so it must stay the plain command
    // number.
    action->setObjectName(QString::number(id));
    action->setToolTip(button.text);
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { OnCmdMsg(id); });
  }
  addToolBar(Qt::TopToolBarArea, m_animToolBar);
  m_animToolBar->hide();
}

std::vector<CPanelBar*> CMainFrame::Bars() const {
  std::vector<CPanelBar*> bars;
  // Skips bars that are still null, as they are before OnCreate or after it stopped early.
  for (CPanelBar* bar : {m_sceneBar, m_propertiesBar, m_transformBar, m_timelineBar})
    if (bar) bars.push_back(bar);
  return bars;
}

bool CMainFrame::OnCmdMsg(int id) {
  // The first handler to accept the command ends the search, so the view host can override any
  // command, the run command included. A router, when set, replaces the command table entirely;
  // its answer is final even when it is false.
  if (view_host_commands_ && view_host_commands_(id)) return true;
  if (id == frame_ids::kRun) {
    OnRun();
    return true;
  }
  if (command_router_) return command_router_(id);
  return TheCommandTable().Run(static_cast<unsigned>(id));
}

void CMainFrame::OnRun() {
  if (m_fullscreen) return;  // the device's windows are made once
  QWidget* view = m_3DView;
  // Events of the full-screen window are handed on to the 3D view, so the view still gets its
  // input while that window covers it. A C3DViewDlg takes them through its own message hook, other
  // views through Qt.
  m_fullscreen = new CFullscreenWnd(window(), [view](QEvent* event) {
    if (auto* dialog = dynamic_cast<C3DViewDlg*>(view))
      dialog->PreTranslateMessage(event);
    else if (view)
      QCoreApplication::sendEvent(view, event);
  });
  auto* app = dynamic_cast<CSceneApp*>(CRenderFramework::Instance());
  if (!app) return;
  // The three windows are stored before CreateWindowAndDevice is called, so they are in place when
  // the device is made. Rendering starts in the docked view, which is also the window for windowed
  // mode.
  app->m_renderWindow = m_3DView;
  app->m_windowedRenderWindow = m_3DView;
  app->m_fullscreenRenderWindow = m_fullscreen;
  app->CreateWindowAndDevice();
}

void CMainFrame::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Spontaneous show events come from the window system, for example when the frame is restored
  // from minimized, and do not count as the first showing.
  if (shown_once_ || event->spontaneous()) return;
  shown_once_ = true;
  // The stored layout shows a floating bar before the frame's own window is up, and the
  // window manager then stacks the frame over it: shown again after the frame, the bar
  // stays above the frame as a window of the frame does.
  for (CPanelBar* bar : Bars()) {
    if (!bar->isFloating() || bar->isHidden()) continue;
    bar->hide();
    // The zero timer delays the show until the event loop runs again, after this show event is
    // done. With the bar as context the call is dropped if the bar is destroyed first.
    QTimer::singleShot(0, bar, [bar] { bar->show(); });
  }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  SaveSizingBarStates(*this, "BarState");
  SaveBarLayout(*this, "default");
  SaveFrameBarState(*this, "BarState");
  // Tells the destructor that the layout is already stored.
  layout_saved_ = true;
  event->accept();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto* key = static_cast<QKeyEvent*>(event);
      // Auto-repeat sends further presses while the key is held, so those are ignored. The down
      // flag follows the key, whereas the tapped flag stays set after the release, so that a press
      // and release between two reads is not lost.
      if (key->key() == Qt::Key_F12 && !key->isAutoRepeat()) {
        f12_down_ = event->type() == QEvent::KeyPress;
        material_key_tapped_ = material_key_tapped_ || f12_down_;
      }
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton) {
        // The middle mouse button acts as a second material key with its own down flag, so
        // releasing one does not end the other.
        middle_down_ = event->type() == QEvent::MouseButtonPress;
        material_key_tapped_ = material_key_tapped_ || middle_down_;
      }
      break;
    case QEvent::ApplicationDeactivate:
      // A release that happens in another program never arrives here; without this reset the key
      // would seem held after the user returns.
      f12_down_ = middle_down_ = material_key_tapped_ = false;
      break;
    default:
      break;
  }
  // The events are only watched; the widgets still receive them.
  return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::focusInEvent(QFocusEvent* event) {
  QMainWindow::focusInEvent(event);
  // The frame passes the focus on to the view host, so keys go there instead of staying with the
  // frame.
  if (m_viewHost) m_viewHost->setFocus();
}

void CMainFrame::ShowRecording(bool recording) {
  if (!m_animToolBar) return;
  // Looks for the name that MakeAnimationToolBar gave the record button and swaps only its
  // picture; the command stays the same.
  const QString name = QString::number(editor_cmd::kRecordAnimation);
  for (QAction* action : m_animToolBar->actions())
    if (action->objectName() == name)
      action->setIcon(ToolImage(recording ? kRecordingMark : editor_cmd::kRecordAnimation));
}
