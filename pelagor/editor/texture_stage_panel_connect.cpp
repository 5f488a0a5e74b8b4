#include "editor/texture_stage_panel_connect.h"

#include "render/device/d3d8.h"
#include "editor/texture_stage_panel.h"
#include "editor/texture_viewer.h"
#include "engine/textures/texture_library.h"

void AddTextureStagePanelLinks() {
  CTextureStagePanel::TextureViewerHook() = [](int id) {
    CTextureViewer* viewer = TheTextureViewer();
    if (!viewer) return;
    // Only a plain texture has a top level to show; for anything else (no texture, a cube
    // target, the mesh's own textures) the viewer refuses and hides.
    IDirect3DBaseTexture8* base = TheTextureLibrary().GetTexture(id);
    auto* texture = base && base->GetType() == D3DRTYPE_TEXTURE
                        ? static_cast<IDirect3DTexture8*>(base)
                        : nullptr;
    viewer->ShowTexture(texture);
  };
}
