// The 3D view and its host as windows: the 4:3 rule and the back buffer, keys through the
// widgets, the frame hosting them, and picking a model with Ctrl and the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <memory>
#include <utility>
#include <vector>

#include "render/d3dx/d3dx_matrix.h"
#include "editor/main_frame.h"
#include "editor/view_3d.h"
#include "editor/view_host.h"
#include "tests/kinds/kinds_test_support.h"
#include "tests/support/qt_test_application.h"
#include "engine/scene/scene_picking.h"
#include "tests/platform/temp_env.h"

namespace {

const auto* const kApp = AddQtTestApplication<QApplication>();

using Sizes = std::vector<std::pair<int, int>>;

// Records what the windows ask of the back buffer while it lives.
class BackBufferLog {
 public:
  BackBufferLog() : saved_(BackBufferResizer()) {
    BackBufferResizer() = [this](int w, int h) { sizes.emplace_back(w, h); };
  }
  ~BackBufferLog() { BackBufferResizer() = saved_; }
  Sizes sizes;

 private:
  std::function<void(int, int)> saved_;
};

TEST(ViewHost, KeepsTheViewAtFourToThreeAndSizesTheBackBuffer) {
  struct Case {
    int host_w, host_h, view_w, view_h;
  };
  const Case cases[] = {
      {800, 400, 522, 392}, {30, 20, 39, 29}, {400, 800, 392, 294}, {640, 480, 627, 470}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.host_w) + " x " + std::to_string(c.host_h));
    const ViewSize size = ViewSizeForHost(c.host_w, c.host_h);
    EXPECT_EQ(size.width, c.view_w);
    EXPECT_EQ(size.height, c.view_h);

    BackBufferLog log;
    CViewHostWnd host;
    EXPECT_EQ(host.objectName(), "59648");
    host.resize(c.host_w, c.host_h);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // Without the view the host still sizes the back buffer.
    ASSERT_FALSE(log.sizes.empty());
    EXPECT_EQ(log.sizes.back(), std::make_pair(c.view_w, c.view_h));
    log.sizes.clear();

    C3DViewDlg* view = host.Create3DView();
    ASSERT_EQ(view, host.View());
    EXPECT_EQ(view->objectName(), "131");
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->size() == QSize(c.view_w, c.view_h); }));
    const QRect client = host.contentsRect();
    EXPECT_LE(std::abs(view->geometry().center().x() - client.center().x()), 1) << "centred";
    EXPECT_LE(std::abs(view->geometry().center().y() - client.center().y()), 1);
    // The host asks for its rule's size, the view for its client size: the same here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.sizes.size() >= 2u; }));
    for (const auto& s : log.sizes) EXPECT_EQ(s, std::make_pair(c.view_w, c.view_h));
  }
}

TEST(ViewKeys, VirtualKeysOfKeyMessages) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    int vk;
  };
  const Case cases[] = {
      {Qt::Key_Left, Qt::NoModifier, vk::kLeft},
      {Qt::Key_Down, Qt::KeypadModifier, vk::kDown},  // the keypad's arrow without Num Lock
      {Qt::Key_0, Qt::KeypadModifier, vk::kNumpad0},
      {Qt::Key_9, Qt::KeypadModifier, vk::kNumpad0 + 9},
      {Qt::Key_8, Qt::NoModifier, '8'},
      {Qt::Key_W, Qt::ShiftModifier, 'W'},
      {Qt::Key_Plus, Qt::KeypadModifier, vk::kAdd},
      {Qt::Key_Minus, Qt::KeypadModifier, vk::kSubtract},
      {Qt::Key_Period, Qt::KeypadModifier, vk::kDecimal},
      {Qt::Key_Comma, Qt::KeypadModifier, vk::kDecimal},
      {Qt::Key_Plus, Qt::NoModifier, 0},  // the main keyboard's + is not the keypad's
      {Qt::Key_Insert, Qt::KeypadModifier, 0},
      {Qt::Key_F3, Qt::NoModifier, 0},
  };
  for (const Case& c : cases) {
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
    EXPECT_EQ(VirtualKeyOf(event), c.vk) << std::hex << c.key;
  }
}

void ExpectVelocityX(const CCamera& camera, float x) {
  EXPECT_EQ(camera.m_velocityOn, 1);
  EXPECT_FLOAT_EQ(camera.m_velocity.x, x);
}

class ViewWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.NewScene();
    TheCurrentScene() = &scene;
    host.resize(640, 480);
    view = host.Create3DView();
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  }
  void TearDown() override { TheCurrentScene() = nullptr; }

  BackBufferLog log;
  CScene scene;
  CViewHostWnd host;
  C3DViewDlg* view = nullptr;
};

TEST_F(ViewWindow, KeysReachTheNavigationThroughViewAndHost) {
  CCamera& camera = *scene.CurrentCamera();
  // Keys of the host (where a mouse move puts the focus) and of the view alike.
  QTest::keyPress(&host, Qt::Key_Left);
  ExpectVelocityX(camera, -15.0f);
  // A held key repeats its press and its release; only the real release stops it.
  QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(&host, &repeat);
  EXPECT_EQ(camera.m_velocityOn, 1);
  QTest::keyRelease(&host, Qt::Key_Left);
  EXPECT_EQ(camera.m_velocityOn, 0);

  QTest::keyClick(view, Qt::Key_3);  // move step 10, once (not again through the host)
  QTest::keyPress(view, Qt::Key_Right);
  ExpectVelocityX(camera, 10.0f);
  QTest::keyRelease(view, Qt::Key_Right);

  QTest::keyPress(view, Qt::Key_8, Qt::KeypadModifier);
  EXPECT_FLOAT_EQ(camera.m_worldRotation.x, -1.0f);
  QTest::keyRelease(view, Qt::Key_8, Qt::KeypadModifier);
  EXPECT_EQ(camera.m_worldRotationOn, 0);

  // The transport letters play the scene.
  QTest::keyClick(&host, Qt::Key_O);
  EXPECT_EQ(scene.m_playMode, CTimelineClock::kPlayPingPong);
  QTest::keyClick(view, Qt::Key_I);
  EXPECT_EQ(scene.m_playMode, CTimelineClock::kPlayLoop);
  QTest::keyClick(view, Qt::Key_Y);
  EXPECT_EQ(scene.m_direction, 0);
}

TEST_F(ViewWindow, CapsLockHeldTurnsTheTargetToThePickedMeshFrame) {
  auto root = std::make_unique<CObj>();
  auto part = std::make_unique<CFrame>("part");
  CFrame* mesh_frame = part.get();
  root->AddChild(std::move(part));
  scene.m_objects[0] = std::move(root);
  scene.m_selectedTransform = &scene.m_objects[0]->m_transform;
  scene.m_pickedMeshFrame = mesh_frame;
  ViewNavigation& navigation = TheViewNavigation();
  ASSERT_EQ(navigation.Target(scene), scene.m_selectedTransform);  // the display's lock is off
  QTest::keyPress(&host, Qt::Key_CapsLock);
  EXPECT_EQ(navigation.Target(scene), &mesh_frame->m_transform);
  QTest::keyPress(view, Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_FLOAT_EQ(mesh_frame->m_transform.m_scale.x, 1.03f);
  QTest::keyRelease(&host, Qt::Key_CapsLock);
  EXPECT_EQ(navigation.Target(scene), scene.m_selectedTransform);
}

TEST_F(ViewWindow, ADragHidesAndCapturesTheCursorAndPutsItBack) {
  const QPoint pressed = view->mapToGlobal(QPoint(40, 30));
  QCursor::setPos(pressed);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == pressed; }));
  QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, QPoint(40, 30));
  EXPECT_EQ(QWidget::mouseGrabber(), view);
  EXPECT_EQ(view->cursor().shape(), Qt::BlankCursor);
  EXPECT_TRUE(TheViewNavigation().m_rightDrag);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QPoint centre(screen.width() / 2, screen.height() / 2);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == centre; }));
  const auto* recentre = QCoreApplication::instance()->findChild<QTimer*>("recentreTimer");
  ASSERT_NE(recentre, nullptr);
  EXPECT_TRUE(recentre->isActive());
  QTest::mouseRelease(view, Qt::RightButton, Qt::NoModifier, QPoint(40, 30));
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_NE(view->cursor().shape(), Qt::BlankCursor);
  EXPECT_FALSE(TheViewNavigation().m_rightDrag);
  // The 1 ms timer stops with the drag: the idle editor is not woken every millisecond.
  EXPECT_FALSE(recentre->isActive());
  EXPECT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == pressed; }));
  QTest::qWait(20);
  EXPECT_EQ(QCursor::pos(), pressed);
}

TEST(ViewInFrame, TheFrameHostsTheViewInItsClientWindow) {
  TempEnv env;
  BackBufferLog log;
  FrameWindowMakers makers;
  AddViewMakers(makers);
  CMainFrame frame(std::move(makers));
  ASSERT_TRUE(frame.OnCreate());
  frame.resize(1000, 760);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  auto* host = dynamic_cast<CViewHostWnd*>(frame.m_viewHost);
  ASSERT_TRUE(host);
  EXPECT_EQ(frame.centralWidget(), host);
  EXPECT_EQ(frame.m_3DView, host->View());
  EXPECT_EQ(The3DView(), host->View());
  const ViewSize size = ViewSizeForHost(host->width(), host->height());
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return frame.m_3DView->size() == QSize(size.width, size.height); }));
}

// Picking a model with Ctrl and a button, on the off-screen device the scene is drawn with.
class ViewPicking : public KindsSceneTest {
 protected:
  void SetUp() override {
    KindsSceneTest::SetUp();
    ResetFlareHits();
    view = std::make_unique<C3DViewDlg>();
    view->resize(kWidth, kHeight);  // the back buffer's size
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    Look(0.0f, 0.0f, -10.0f, 0.0f, 0.0f, 1.0f);
  }
  void TearDown() override {
    view.reset();
    ResetFlareHits();
    KindsSceneTest::TearDown();
  }

  // The back-buffer pixel of a world point.
  QPoint Aim(float x, float y, float z) {
    D3DVIEWPORT8 vp;
    dev_->GetViewport(&vp);
    D3DXMATRIX v, projection, world;
    dev_->GetTransform(D3DTS_VIEW, &v);
    dev_->GetTransform(D3DTS_PROJECTION, &projection);
    D3DXMatrixIdentity(&world);
    const D3DXVECTOR3 p(x, y, z);
    D3DXVECTOR3 s;
    D3DXVec3Project(&s, &p, &vp, &projection, &v, &world);
    return QPoint(static_cast<int>(s.x + 0.5f), static_cast<int>(s.y + 0.5f));
  }

  // Ctrl and the left button at the pixel; the real cursor stands there, as the pick reads
  // it. The display is shared with other tests: a cursor moved meanwhile is tried again.
  void CtrlClick(QPoint pixel) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      QCursor::setPos(view->mapToGlobal(pixel));
      if (!QTest::qWaitFor([&] { return QCursor::pos() == view->mapToGlobal(pixel); }, 500))
        continue;
      QTest::mousePress(view.get(), Qt::LeftButton, Qt::ControlModifier, pixel);
      QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, pixel);
      return;
    }
    ADD_FAILURE() << "the cursor would not stay";
  }

  std::unique_ptr<C3DViewDlg> view;
};

TEST_F(ViewPicking, CtrlAndAButtonPickTheModelUnderTheCursor) {
  AddModel(scene, Box(2, 2, 2, ColourMaterial(1, 1, 1)), -3.0f, 0.0f, 0.0f);
  AddModel(scene, Box(2, 2, 2, ColourMaterial(1, 1, 1)), 3.0f, 0.0f, 0.0f);
  DrawFrame(scene);
  CtrlClick(Aim(3.0f, 0.0f, -1.0f));
  EXPECT_EQ(scene.m_selectedSlot, 1);
  EXPECT_EQ(scene.m_selectedTransform, &scene.m_objects[1]->m_transform);
  CtrlClick(Aim(-3.0f, 0.0f, -1.0f));
  EXPECT_EQ(scene.m_selectedSlot, 0);

  // A click without Ctrl keeps the selection; a Ctrl click on nothing drops it.
  QCursor::setPos(view->mapToGlobal(Aim(3.0f, 0.0f, -1.0f)));
  QTest::mouseClick(view.get(), Qt::LeftButton);
  EXPECT_EQ(scene.m_selectedSlot, 0);
  CtrlClick(Aim(0.0f, 3.0f, 0.0f));
  EXPECT_EQ(scene.m_selectedTransform, nullptr);
}

}  // namespace
