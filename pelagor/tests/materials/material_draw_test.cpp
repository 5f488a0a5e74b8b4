// Layers applied through the frame tree, the states they set and the defaults put back.
#include <gtest/gtest.h>

#include <map>

#include "engine/objects/engine_context.h"
#include "engine/scene/frame.h"
#include "engine/materials/material.h"
#include "engine/materials/material_effect.h"
#include "engine/materials/material_hooks.h"
#include "engine/materials/material_list.h"
#include "engine/materials/material_scene.h"
#include "engine/materials/material_states.h"
#include "tests/objects/recording_device.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"
#include "engine/textures/texture_mapping_table.h"

namespace {

// Keeps the last texture set on each stage, next to the states the base class records, so a test
// can tell a stage set to null from one that was never touched.
class TextureRecordingDevice : public RecordingDevice {
 public:
  // The pointer is only stored, never dereferenced or reference-counted, which lets a test pass
  // any address as a marker.
  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override {
    textures[stage] = texture;
    return D3D_OK;
  }
  DWORD State(D3DRENDERSTATETYPE state) const {
    // A state nobody has set reads as a value none of the tests expects, so a forgotten call
    // cannot pass for a state set to 0.
    auto it = renderStates.find(state);
    return it == renderStates.end() ? 0xdeadbeefu : it->second;
  }
  std::map<DWORD, IDirect3DBaseTexture8*> textures;
};

class MaterialDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    savedScene_ = TheSceneHooks();
    savedEngine_ = TheEngineContext();
    savedMaterials_ = TheMaterialHooks();
    TheEngineContext().device = &device_;
  }
  // The engine context points at device_, a member of this fixture, so the old context must be
  // back before the fixture is destroyed.
  void TearDown() override {
    TheSceneHooks() = savedScene_;
    TheEngineContext() = savedEngine_;
    TheMaterialHooks() = savedMaterials_;
  }
  TextureRecordingDevice device_;
  SceneEngineHooks savedScene_;
  EngineContext savedEngine_;
  MaterialHooks savedMaterials_;
};

TEST_F(MaterialDraw, DefaultStatesFollowTheMirrorAndTheSceneFog) {
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored);
    TheMaterialHooks().mirrored = [mirrored] { return mirrored; };
    TheMaterialHooks().scene_fog = [mirrored] { return mirrored; };
    ResetMaterialStates(&device_);
    // A mirror reverses the winding of triangles on screen, so the culled side has to change with
    // it.
    EXPECT_EQ(device_.State(D3DRS_CULLMODE), mirrored ? D3DCULL_CW : D3DCULL_CCW);
    EXPECT_EQ(device_.State(D3DRS_FOGENABLE), mirrored ? 1u : 0u);
  }
  const std::pair<D3DRENDERSTATETYPE, DWORD> states[] = {
      {D3DRS_LIGHTING, 1},         {D3DRS_DITHERENABLE, 1},        {D3DRS_FILLMODE, D3DFILL_SOLID},
      {D3DRS_SPECULARENABLE, 1},   {D3DRS_ALPHABLENDENABLE, 0},    {D3DRS_ZWRITEENABLE, 1},
      {D3DRS_ZENABLE, D3DZB_TRUE}, {D3DRS_ZFUNC, D3DCMP_LESSEQUAL}};
  for (const auto& [state, value] : states) EXPECT_EQ(device_.State(state), value) << state;
  for (DWORD s = 0; s < 4; ++s) {
    SCOPED_TRACE(s);
    // at() throws for a stage that was never set, so this demands an explicit SetTexture with null
    // on all four stages.
    EXPECT_EQ(device_.textures.at(s), nullptr);
    EXPECT_EQ(device_.Stage(s, D3DTSS_COLOROP), s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE);
    EXPECT_EQ(device_.Stage(s, D3DTSS_ALPHAOP), D3DTOP_DISABLE);
    EXPECT_EQ(device_.Stage(s, D3DTSS_COLORARG1), D3DTA_TEXTURE);
    EXPECT_EQ(device_.Stage(s, D3DTSS_ALPHAARG2), D3DTA_CURRENT);
    EXPECT_EQ(device_.Stage(s, D3DTSS_TEXCOORDINDEX), 0u);
    EXPECT_EQ(device_.Stage(s, D3DTSS_TEXTURETRANSFORMFLAGS), D3DTTFF_DISABLE);
    EXPECT_EQ(device_.Stage(s, D3DTSS_MINFILTER), D3DTEXF_LINEAR);
    EXPECT_EQ(device_.Stage(s, D3DTSS_MIPFILTER), D3DTEXF_NONE);
    // One diagonal element stands for the whole matrix: it is 1 in an identity texture transform.
    EXPECT_EQ(device_.transforms.at(D3DTS_TEXTURE0 + static_cast<int>(s))._22, 1.0f);
  }
}

TEST_F(MaterialDraw, TextureShaderApply) {
  CTextureShader shader;
  // The fifth value, 7, comes out as the colour operation and the seventh, 3, as its first
  // argument; the third is the texture id.
  shader.m_stages[1] = {1, 0, CTextureShader::kDefaultTextureId, 0, 7, 2, 3, 0, 2, 1};
  shader.m_minFilter = shader.m_magFilter = 1;  // point
  shader.m_cullMode = 9;
  shader.m_alphaTest = 1;
  shader.m_alphaRef = 100.7f;
  // A non-null marker on stage 0, so that the null found after Apply must have been written by it.
  device_.textures[0] = reinterpret_cast<IDirect3DBaseTexture8*>(&shader);
  shader.Apply(0.0f);
  // Stage 0 disabled: no texture and both operations off. Stage 1 shows the mesh's textures.
  EXPECT_EQ(device_.textures.at(0), nullptr);
  EXPECT_EQ(device_.Stage(0, D3DTSS_COLOROP), D3DTOP_DISABLE);
  EXPECT_EQ(device_.Stage(0, D3DTSS_ALPHAOP), D3DTOP_DISABLE);
  EXPECT_EQ(device_.textures.count(1), 0u);
  // Apply sets no texture on stage 1 and raises this flag instead, leaving the choice to the mesh.
  EXPECT_EQ(shader.use_mesh_textures, 1);
  EXPECT_EQ(device_.Stage(1, D3DTSS_COLOROP), 7u);
  EXPECT_EQ(device_.Stage(1, D3DTSS_COLORARG1), 3u);
  // Tank mode 0 and no display width: linear filtering whatever the layer says.
  EXPECT_EQ(device_.Stage(1, D3DTSS_MINFILTER), D3DTEXF_LINEAR);
  EXPECT_EQ(device_.Stage(1, D3DTSS_MAGFILTER), D3DTEXF_LINEAR);
  // With a display width known, the layer's own point filter (1) gets through.
  TheMaterialHooks().display_width = [] { return 1024; };
  shader.Apply(0.0f);
  EXPECT_EQ(device_.Stage(1, D3DTSS_MINFILTER), 1u);
  EXPECT_EQ(device_.State(D3DRS_CULLMODE), 3u);  // out of range: counter-clockwise
  // The reference is stored as a float and cut to an integer for the device: 100.7 becomes 100.
  EXPECT_EQ(device_.State(D3DRS_ALPHAREF), 100u);
  EXPECT_EQ(device_.State(D3DRS_ALPHATESTENABLE), 1u);
  // Alpha testing alone does not make a layer transparent, and a keyed material whose state is 0
  // is not used.
  EXPECT_EQ(shader.transparent, 0);
  EXPECT_EQ(shader.own_material, 0);

  // Mirrored passes swap the culling; blending and a keyed material below full alpha make
  // the layer transparent.
  TheMaterialHooks().mirrored = [] { return true; };
  // 2 is D3DCULL_CW, which the mirror turns into 3, D3DCULL_CCW. The blend flag stays off; the
  // keyed alpha of 0.5 is enough to switch blending on.
  shader.m_cullMode = 2;
  shader.m_keyed.m_state = 1;
  shader.m_keyed.SetColor(1, 1, 1, 0.5f);
  device_.calls.clear();
  shader.Apply(1.0f);
  EXPECT_EQ(device_.State(D3DRS_CULLMODE), 3u);
  EXPECT_EQ(shader.own_material, 1);
  EXPECT_EQ(shader.transparent, 1);
  EXPECT_EQ(device_.State(D3DRS_ALPHABLENDENABLE), 1u);
  EXPECT_FLOAT_EQ(device_.material.Diffuse.a, 0.5f);

  // A stage showing a camera picture whose state is negative stops the frame.
  shader.m_stages[0] = {1, 0, 2103, 0, 4, 4, 2, 1, 2, 1};
  // Texture id 2103 reaches the hook as camera 3, the one camera given a negative state here.
  TheMaterialHooks().camera_picture_state = [](int camera) { return camera == 3 ? -1 : 0; };
  shader.Apply(2.0f);
  EXPECT_EQ(shader.stop, 1);
  TheMaterialHooks().camera_picture_state = [](int) { return 0; };
  shader.Apply(3.0f);
  // The stop flag is worked out anew by each Apply, so a picture that becomes ready lets the layer
  // draw again.
  EXPECT_EQ(shader.stop, 0);
}

TEST_F(MaterialDraw, TextureRemapTakesEachStageOnce) {
  CTextureShader shader;
  for (int s = 0; s < 4; ++s) shader.m_stages[s].texture = s == 3 ? 9 : 5;
  // The pairs form a chain, so the order of replacement matters. Applied one after another, 5
  // would go to 6 and then on to 7; each stage must take one step only, 5 to 6 and 9 to 5.
  shader.RemapTextures({{5, 6}, {6, 7}, {9, 5}});
  EXPECT_EQ(shader.m_stages[0].texture, 6);
  EXPECT_EQ(shader.m_stages[2].texture, 6);
  EXPECT_EQ(shader.m_stages[3].texture, 5);
}

TEST_F(MaterialDraw, FramesDrawThroughTheirMaterialAndStartTheNextWithTheDefaults) {
  CMaterialList list;
  // The hook refers to the local list, so it must not be called once this test has returned;
  // TearDown removes it.
  InstallMaterialHooks([&list] { return &list; });
  CMaterial* material = list.AddMaterial();
  auto* first = static_cast<CTextureShader*>(material->AddEffect(101, nullptr));
  // No culling and wireframe fill differ from the defaults, as does the second layer's blending,
  // so any of them left behind by the pass would show in the checks below.
  first->m_cullMode = 1;
  first->m_fillMode = 2;
  auto* second = static_cast<CTextureShader*>(material->AddEffect(101, nullptr));
  second->m_alphaBlend = 1;

  CObj root;
  // Material ids count from 1; id 0 means no material, as the checks at the end show.
  root.Binding().m_materialId = 1;
  root.Binding().m_materialFlag = 1;
  root.RenderPass(0.0f, 0);
  EXPECT_EQ(device_.State(D3DRS_ALPHABLENDENABLE), 0u);
  EXPECT_EQ(device_.State(D3DRS_CULLMODE), D3DCULL_CCW);
  EXPECT_EQ(device_.State(D3DRS_FILLMODE), D3DFILL_SOLID);
  // The flag proves that the second layer was applied, although the device states are back at
  // their defaults.
  EXPECT_EQ(second->transparent, 1);

  // Keyed colours of a binding are set while their state is on.
  CMaterialColors colors;
  colors.SetColor(0.25f, 0.5f, 0.75f, 1.0f);
  root.Binding().m_materialColors = &colors;
  device_.calls.clear();
  root.RenderPass(0.5f, 0);
  EXPECT_FLOAT_EQ(device_.material.Diffuse.g, 0.5f);
  EXPECT_FLOAT_EQ(device_.material.Ambient.b, 0.75f);
  colors.m_state = 0;
  // Cleared so that the 0.5 of the previous pass cannot be mistaken for a colour set by this one.
  device_.material = {};
  root.RenderPass(1.0f, 0);
  EXPECT_FLOAT_EQ(device_.material.Diffuse.g, 0.0f);
  // colors is declared after root and therefore destroyed first, so the binding lets go of it
  // here.
  root.Binding().m_materialColors = nullptr;

  // No material at the index: nothing of the list is asked.
  EXPECT_TRUE(TheSceneHooks().material_layers(2).empty());
  EXPECT_TRUE(TheSceneHooks().material_layers(0).empty());
  EXPECT_EQ(TheSceneHooks().material_layers(1).size(), 2u);
  root.DestroyTree();
}

TEST_F(MaterialDraw, EachSceneKeepsItsListAndANewSceneEmptiesIt) {
  ConnectSceneMaterials();
  CScene a, b;
  a.NewScene();
  b.NewScene();
  MaterialListOf(a).AddMaterial()->AddEffect(101, nullptr);
  TheCurrentScene() = &a;
  // The hook looks up id 1 in the list of whichever scene is current: the same call finds one
  // layer for a and none for b.
  EXPECT_EQ(TheSceneHooks().material_layers(1).size(), 1u);
  TheCurrentScene() = &b;
  EXPECT_TRUE(TheSceneHooks().material_layers(1).empty());

  // The list stays the same object (the material editor holds it) and is emptied.
  CMaterialList* held = &MaterialListOf(a);
  a.NewScene();
  EXPECT_EQ(&MaterialListOf(a), held);
  EXPECT_EQ(held->Count(), 0);

  // Fog and mirror now come from fields of the current scene through the connected hooks, not from
  // lambdas of the test.
  a.m_fogOn = 1;
  a.m_mirrorPass = 1;
  TheCurrentScene() = &a;
  ResetMaterialStates(&device_);
  EXPECT_EQ(device_.State(D3DRS_FOGENABLE), 1u);
  EXPECT_EQ(device_.State(D3DRS_CULLMODE), D3DCULL_CW);
  // Without a current scene the fog hook answers false. TearDown does not reset this pointer, so
  // it must not be left on a scene that is about to be destroyed.
  TheCurrentScene() = nullptr;
  EXPECT_FALSE(TheMaterialHooks().scene_fog());
}

}  // namespace
