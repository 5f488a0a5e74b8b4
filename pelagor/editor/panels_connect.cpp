/*
 * Three page makers are registered through CPropertiesWnd's static call, while the transform
 * panel's maker is written into the struct the caller passes. Only lambdas are stored, so each
 * widget is created later, under the parent its maker receives.
 */
#include "editor/panels_connect.h"

#include "editor/camera_page.h"
#include "editor/light_page.h"
#include "editor/main_frame.h"
#include "editor/properties_wnd.h"
#include "editor/render_target_page.h"
#include "editor/transform_panel.h"

void AddPanelMakers(FrameWindowMakers& makers) {
  CPropertiesWnd::SetPageMaker(CCameraPage::kTemplate,
                               [](QWidget* parent) -> QWidget* { return new CCameraPage(parent); });
  CPropertiesWnd::SetPageMaker(CLightPage::kTemplate,
                               [](QWidget* parent) -> QWidget* { return new CLightPage(parent); });
  CPropertiesWnd::SetPageMaker(CRenderTargetPage::kTemplate, [](QWidget* parent) -> QWidget* {
    return new CRenderTargetPage(parent);
  });
  makers.transform_panel = [](QWidget* parent) -> QWidget* { return new CTransformPanel(parent); };
}
