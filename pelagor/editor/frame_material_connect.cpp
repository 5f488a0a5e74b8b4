/*
 * Hands over factory lambdas rather than finished widgets: two go to CPropertiesWnd under their
 * template numbers, one into the caller's makers, and each builds its widget under the parent it
 * is given.
 */
#include "editor/frame_material_connect.h"

#include "editor/frame_material_panel.h"
#include "editor/main_frame.h"
#include "editor/properties_wnd.h"
#include "editor/texture_panel.h"
#include "editor/texture_viewer.h"

void AddFrameMaterialMakers(FrameWindowMakers& makers) {
  CPropertiesWnd::SetPageMaker(CFrameMaterialPanel::kTemplate, [](QWidget* parent) -> QWidget* {
    return new CFrameMaterialPanel(parent);
  });
  CPropertiesWnd::SetPageMaker(CTexturePanel::kTemplate, [](QWidget* parent) -> QWidget* {
    return new CTexturePanel(parent);
  });
  // Until the material editor selects the material itself, "Edit" shows the editor.
  TheFrameMaterialHooks().edit_material = [](int) {
    // Looked up on each call, because the main frame or its material editor may not exist; the
    // call then does nothing.
    CMainFrame* frame = MainFrame();
    if (frame && frame->m_materialEditor) {
      frame->m_materialEditor->show();
      frame->m_materialEditor->raise();
    }
  };
  makers.texture_viewer = [](QWidget* parent) -> QWidget* { return new CTextureViewer(parent); };
}
