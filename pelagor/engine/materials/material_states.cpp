/*
 * Puts a device back to one fixed set of render and texture stage states, with the cull side and
 * the fog taken from the hooks at the time of the call. A null device is ignored.
 */
#include "engine/materials/material_states.h"

#include "engine/materials/material_hooks.h"

void ResetMaterialStates(IDirect3DDevice8* device) {
  if (!device) return;
  const MaterialHooks& hooks = TheMaterialHooks();
  device->SetRenderState(D3DRS_LIGHTING, 1);
  device->SetRenderState(D3DRS_DITHERENABLE, 1);
  device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
  // A mirror pass reverses the winding of triangles on screen, so the other side has to be culled.
  device->SetRenderState(D3DRS_CULLMODE, hooks.mirrored() ? D3DCULL_CW : D3DCULL_CCW);
  device->SetRenderState(D3DRS_SPECULARENABLE, 1);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
  device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  D3DMATRIX identity{};
  identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
  for (DWORD s = 0; s < 4; ++s) {
    device->SetTexture(s, nullptr);
    device->SetTextureStageState(s, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + s), &identity);
    // Each stage reads coordinate set 0, unlike the Direct3D default, where stage n reads set n.
    device->SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(s, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(s, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device->SetTextureStageState(s, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(s, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    device->SetTextureStageState(s, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(s, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetTextureStageState(s, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(s, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(s, D3DTSS_MIPFILTER, D3DTEXF_NONE);
  }
  // The loop has turned off the colour operation of all four stages. Stage 0 alone comes back, as
  // its texture times the current colour, which at stage 0 is the diffuse colour.
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device->SetRenderState(D3DRS_FOGENABLE, hooks.scene_fog() ? 1 : 0);
  device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
}
