/*
 * Registers one maker for each of four page templates. Nothing is built here: each lambda captures
 * nothing and creates its page only when it is run, under the parent handed to it at that moment.
 */
#include "editor/object_pages_connect.h"

#include "editor/lens_flare_page.h"
#include "editor/properties_wnd.h"
#include "editor/scene_object_page.h"
#include "editor/skinned_mesh_page.h"
#include "editor/text3d_page.h"

void AddObjectPageMakers() {
  CPropertiesWnd::SetPageMaker(C3DTextPage::kTemplate,
                               [](QWidget* parent) -> QWidget* { return new C3DTextPage(parent); });
  CPropertiesWnd::SetPageMaker(CLensFlarePage::kTemplate, [](QWidget* parent) -> QWidget* {
    return new CLensFlarePage(parent);
  });
  CPropertiesWnd::SetPageMaker(CSkinnedMeshPage::kTemplate, [](QWidget* parent) -> QWidget* {
    return new CSkinnedMeshPage(parent);
  });
  CPropertiesWnd::SetPageMaker(CSceneObjectPage::kTemplate, [](QWidget* parent) -> QWidget* {
    return new CSceneObjectPage(parent);
  });
}
