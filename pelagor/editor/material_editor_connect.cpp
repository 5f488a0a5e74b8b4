/*
 * Wires the material editor to the rest of the program by filling callback slots: the frame's
 * window maker, the editor's links, the texture viewer hook, the layers' page hooks and a scene
 * hook. None of the lambdas captures anything. Those that need the editor, the frame material
 * panel or the viewer look it up on each call and do nothing, or return null, when it is absent.
 * So windows may come and go after the one call that installs the slots.
 */
#include "editor/material_editor_connect.h"

#include "editor/frame_material_panel.h"
#include "editor/main_frame.h"
#include "editor/material_editor.h"
#include "editor/properties_wnd.h"
#include "editor/texture_stage_panel.h"
#include "editor/texture_viewer.h"
#include "engine/materials/material_effect.h"
#include "engine/materials/material_hooks.h"
#include "engine/materials/material_scene.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"
#include "engine/textures/texture_library.h"

namespace {

// Null when there is no properties window, or when the page found under the template is missing or
// of another class; callers test for it.
CFrameMaterialPanel* FramePanel() {
  CPropertiesWnd* properties = ThePropertiesWnd();
  return properties ? dynamic_cast<CFrameMaterialPanel*>(
                          properties->PageByTemplate(CFrameMaterialPanel::kTemplate))
                    : nullptr;
}

}  // namespace

void AddMaterialEditorMakers(FrameWindowMakers& makers) {
  makers.material_editor = [](QWidget* parent) -> QWidget* {
    auto* editor = new CMaterialEditorDlg(parent);
    // A scene that already exists hands its list over here; later ones arrive through the
    // material_editor_list hook set below.
    if (CScene* scene = TheCurrentScene()) editor->SetMaterialList(&MaterialListOf(*scene));
    // Set here, once every maker has run: the frame material panel's "Edit" selects the
    // material's item and shows the editor.
    TheFrameMaterialHooks().edit_material = [](int materialId) {
      CMaterialEditorDlg* shown = TheMaterialEditor();
      if (!shown) return;
      shown->SelectMaterial(materialId);
      shown->show();
      shown->raise();
    };
    return editor;
  };
  MaterialEditorLinks& links = TheMaterialEditorLinks();
  links.make_stage_panel = [](QWidget* parent) -> QWidget* {
    return new CTextureStagePanel(parent);
  };
  links.load_stage_panel = [](QWidget* panel, CTextureShader& shader) {
    // The link passes a plain QWidget, so a null or differently typed panel fails the cast and is
    // left unfilled.
    if (auto* stages = qobject_cast<CTextureStagePanel*>(panel)) stages->LoadFromMaterial(&shader);
  };
  // The stage panel's "Show" puts the library texture in the frame's texture viewer.
  CTextureStagePanel::TextureViewerHook() = [](int texture_id) {
    CTextureViewer* viewer = TheTextureViewer();
    // An id without an entry, or an entry without a texture, leaves the viewer showing what it
    // had.
    const CTextureEntry* entry = TheTextureLibrary().Entry(texture_id);
    if (viewer && entry && entry->m_texture) viewer->ShowTexture(entry->m_texture);
  };
  links.refresh_frame_materials = [] {
    if (CFrameMaterialPanel* panel = FramePanel()) panel->RefreshMaterialList();
  };
  links.fill_frame_panel = [](CFrame& frame) {
    if (CFrameMaterialPanel* panel = FramePanel()) panel->Bind(&frame);
  };
  MaterialHooks& hooks = TheMaterialHooks();
  hooks.page_parent = []() -> QWidget* {
    CMaterialEditorDlg* editor = TheMaterialEditor();
    return editor ? editor->PageArea() : nullptr;
  };
  // Only the layer's kind code goes to the editor, so the page is made for the kind and filled
  // from a particular layer later, by show_page.
  hooks.make_page = [](CMaterialEffect& layer, QWidget* parent) -> QWidget* {
    CMaterialEditorDlg* editor = TheMaterialEditor();
    return editor ? editor->MakeKindPage(layer.GetKind(), parent) : nullptr;
  };
  hooks.show_page = [](CMaterialEffect& layer) {
    if (CMaterialEditorDlg* editor = TheMaterialEditor()) editor->ShowLayerPages(layer);
  };
  TheSceneHooks().editor.material_editor_list = [](CScene& scene) {
    if (CMaterialEditorDlg* editor = TheMaterialEditor())
      editor->SetMaterialList(&MaterialListOf(scene));
  };
}
