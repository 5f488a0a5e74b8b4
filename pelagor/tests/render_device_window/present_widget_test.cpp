// A device presenting into a widget; the widget receives the window's input.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "tests/support/com_ptr.h"
#include "render/device/d3d8.h"
#include "render/device/qt_present_widget.h"
#include "render/device/qt_present_window.h"
#include "tests/support/qt_test_application.h"

namespace {

// Widgets need a QApplication; a QGuiApplication is enough only for plain windows.
const auto* const kApp = AddQtTestApplication<QApplication>();

class ClickCountingWidget : public QtPresentWidget {
 public:
  int presses = 0;

 protected:
  void mousePressEvent(QMouseEvent*) override { ++presses; }
};

TEST(PresentWidgetTest, DrawsAndForwardsInput) {
  ClickCountingWidget widget;
  widget.resize(80, 60);
  widget.show();
  ASSERT_TRUE(WaitUntilExposed(widget.presentWindow()));

  ComPtr<IDirect3D8> d3d(Direct3DCreate8(D3D_SDK_VERSION));
  ASSERT_NE(d3d, nullptr);
  // The back buffer size stays 0 here, so CreateDevice takes it from the widget and writes 80 x 60
  // back into this structure.
  D3DPRESENT_PARAMETERS pp{};
  pp.Windowed = TRUE;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.BackBufferFormat = D3DFMT_UNKNOWN;
  pp.hDeviceWindow = &widget;
  ComPtr<IDirect3DDevice8> dev;
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, &widget, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp,
                              dev.out()),
            D3D_OK);
  EXPECT_EQ(pp.BackBufferWidth, 80u);
  EXPECT_EQ(pp.BackBufferHeight, 60u);
  EXPECT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff00ff00, 1.0f, 0), D3D_OK);
  EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

  QPointF at(10, 10);
  QMouseEvent press(QEvent::MouseButtonPress, at, at, widget.mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  // The event goes to the inner window, not to the widget, so the counter reaches 1 only if the
  // window passes its input on.
  QCoreApplication::sendEvent(widget.presentWindow(), &press);
  EXPECT_EQ(widget.presses, 1);

  // reset() gives the references left on the device; 0 shows that nothing else holds it, and it is
  // released while the widget still exists.
  EXPECT_EQ(dev.reset(), 0u);
}

}  // namespace
