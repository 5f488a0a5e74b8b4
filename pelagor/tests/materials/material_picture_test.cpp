// Models bound to a material drawn on the off-screen device through its layers.
#include <gtest/gtest.h>

#include "render/d3dx/d3dx_math.h"
#include "engine/materials/material.h"
#include "engine/materials/material_effect.h"
#include "engine/materials/material_hooks.h"
#include "engine/materials/material_list.h"
#include "tests/scene/scene_test_support.h"
#include "engine/textures/texture_mapping_table.h"

namespace {

class MaterialPicture : public SceneDeviceTest {
 protected:
  // Draws the tree at the origin seen from z = -5 with every layer's states.
  void DrawTree(CObj& root) {
    D3DXMATRIX view, projection, identity;
    const D3DXVECTOR3 eye(0, 0, -5), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 0.8f, float(kWidth) / kHeight, 0.1f, 100.0f);
    D3DXMatrixIdentity(&identity);
    dev_->SetTransform(D3DTS_VIEW, &view);
    dev_->SetTransform(D3DTS_PROJECTION, &projection);
    dev_->SetRenderState(D3DRS_LIGHTING, 0);
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000u, 1.0f, 0);
    ASSERT_EQ(dev_->BeginScene(), D3D_OK);
    root.UpdateMatrices(0.0f, identity, 1);
    root.RenderPass(0.0f, 0);
    dev_->EndScene();
  }
  static void FactorOnly(CTextureShader& shader, D3DCOLOR factor) {
    shader.m_stages[0] = {
        1, 0, 0, 0, D3DTOP_SELECTARG1, D3DTOP_SELECTARG1, D3DTA_TFACTOR, 1, D3DTA_TFACTOR, 1};
    shader.m_textureFactor = factor;
    shader.m_lighting = 0;
  }
};

TEST_F(MaterialPicture, LayersColourTheModelsBoundToTheirMaterial) {
  CMaterialList list;
  InstallMaterialHooks([&list] { return &list; });
  FactorOnly(*static_cast<CTextureShader*>(list.AddMaterial()->AddEffect(101, nullptr)),
             0xff00ff00u);
  // A toon layer draws its own copy of the mesh with the toon program: its stages are its
  // own (the band and edge pictures, not found here, read white) and each subset takes its
  // material's colour.
  auto* toon = static_cast<CShaderEffect*>(list.AddMaterial()->AddEffect(103, nullptr));
  FactorOnly(toon->m_shader, 0xff0000ffu);

  struct Case {
    int material;
    std::array<int, 3> centre;
    const char* png;
  };
  // Unbound, the unlit mesh without vertex colours draws white.
  const Case cases[] = {{0, {255, 255, 255}, "material_none.png"},
                        {1, {0, 255, 0}, "material_texture_shader.png"},
                        {2, {255, 0, 0}, "material_toon.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.png);
    CObj root;
    root.m_mesh = MakeSphereModel(dev_, 1.5f, 24, 12, ColourMaterial(1, 0, 0));
    ASSERT_NE(root.m_mesh, nullptr);
    root.RestoreTree(dev_);
    root.Binding().m_materialId = c.material;
    root.Binding().m_materialFlag = 1;
    DrawTree(root);
    const auto pixels = ReadTarget();
    const auto centre = Pixel(pixels, kWidth / 2, kHeight / 2);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(centre[i], c.centre[i], 2) << i;
    const auto corner = Pixel(pixels, 4, 4);
    EXPECT_EQ(corner, (std::array<int, 3>{0, 0, 0}));
    SavePng(c.png);
    root.ReleaseTree();
    root.DestroyTree();
  }
}

}  // namespace
