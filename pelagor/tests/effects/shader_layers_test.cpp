// The BumpMap, Toon and Fur/Grass layers through a recording device: the states and
// constants their applies set, their draws, the toon stages, the conversions, and a layer
// whose shader cannot be made.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include "engine/materials/effect_constants.h"
#include "engine/materials/effect_kinds.h"
#include "engine/materials/effect_programs.h"
#include "engine/objects/engine_context.h"
#include "engine/objects/light.h"
#include "engine/materials/material_effect.h"
#include "tests/objects/recording_device.h"
#include "engine/scene/scene.h"
#include "tests/scene/scene_test_support.h"
#include "engine/materials/shader_effects.h"
#include "engine/textures/texture_library.h"
#include "engine/textures/texture_source.h"

namespace {

// Swaps the engine context's device for a recorder, so what a layer uploads and draws can be read
// back as plain values, while meshes and textures live on the base fixture's real device. Apply
// sends states and constants to the recorder and sets m_ready, ConvertMesh rewrites the instance's
// mesh to the layer's vertex format, and Draw then issues the passes the recorder copies. The
// tests share process-wide values (current scene, texture lookups, bump shift, wind angle), which
// the fixture saves and puts back. Programs are kept per device outside the layers, so they must
// be forgotten between devices and failure cases.
class ShaderRecordingDevice : public RecordingDevice {
 public:
  // A copy taken at the moment of the draw. The fur layer changes c15, c30 and the blend states
  // between its shells, so the recorder's final state would show just the last of them.
  struct DrawCall {
    DWORD shader;
    std::array<float, 4> c15, c30;
    DWORD alphaBlend, zWrite, textureFactor;
    UINT minIndex, vertices, startIndex, primitives;
  };
  // Counts the attempt before it may refuse, so creates includes failures. Handles come out odd (3
  // for the first attempt, 5 for the second), which tells them from even fixed-function vertex
  // format codes.
  HRESULT CreateVertexShader(const DWORD*, const DWORD* function, DWORD* handle, DWORD) override {
    ++creates;
    if (failCreate) return D3DERR_INVALIDCALL;
    *handle = static_cast<DWORD>(2 * creates + 1);
    // Reads a zero-terminated name that starts two DWORDs into the function, so the programs given
    // to this device must carry one there.
    std::string name(reinterpret_cast<const char*>(function + 2));
    names[*handle] = name;
    return D3D_OK;
  }
  HRESULT SetVertexShader(DWORD handle) override {
    shader = handle;
    return D3D_OK;
  }
  // The count is in registers of four floats, so one call can fill several neighbours: reg 0 with
  // count 4 copies 64 bytes into c0 to c3. The caller must keep reg + count within the 96
  // registers.
  HRESULT SetVertexShaderConstant(DWORD reg, const void* data, DWORD count) override {
    std::memcpy(c[reg].data(), data, 16 * count);
    for (DWORD i = 0; i < count; ++i) ++writes[reg + i];
    return D3D_OK;
  }
  // Records without passing the call on, so nothing is rasterised and the tests judge the
  // arguments and the state around them.
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE, UINT minIndex, UINT vertices, UINT startIndex,
                               UINT primitives) override {
    draws.push_back({shader, c[15], c[30], renderStates[D3DRS_ALPHABLENDENABLE],
                     renderStates[D3DRS_ZWRITEENABLE], renderStates[D3DRS_TEXTUREFACTOR], minIndex,
                     vertices, startIndex, primitives});
    return D3D_OK;
  }
  // The toon layer falls back to this material when it draws without the mesh's materials, so a
  // test can set its colour here.
  HRESULT GetMaterial(D3DMATERIAL8* m) override {
    *m = material;
    return D3D_OK;
  }
  // Setting this back to 0 makes the next handles repeat earlier ones, so the programs kept for
  // this device must be forgotten at the same time.
  int creates = 0;
  bool failCreate = false;
  DWORD shader = 0;
  std::map<DWORD, std::string> names;
  std::array<std::array<float, 4>, 96> c{};
  // Upload count for each register. An empty map proves that no constant was sent, which the zeros
  // in c could not.
  std::map<DWORD, int> writes;
  std::vector<DrawCall> draws;
};

void ExpectVec(const std::array<float, 4>& got, std::array<float, 4> want) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << "component " << i;
}

class ShaderLayers : public SceneDeviceTest {
 protected:
  void SetUp() override {
    SceneDeviceTest::SetUp();
    savedScene_ = TheCurrentScene();
    TheCurrentScene() = &scene_;
    savedShift_ = SharedBumpShift();
    savedAngle_ = SharedWindAngle();
    model_ = MakeSphereModel(dev_, 1.0f, 12, 6, ColourMaterial(1, 0, 0));
    ASSERT_NE(model_, nullptr);
    instance_.owner = model_.get();
    // The instance gets its own copy because ConvertMesh changes the instance's mesh to another
    // vertex format. The model's master must keep its format for later clones.
    ASSERT_EQ(model_->m_master->CloneMeshFVF(D3DXMESH_SYSTEMMEM, model_->m_master->GetFVF(), dev_,
                                             &instance_.mesh),
              D3D_OK);
    // The toon pictures come from the build tree's generated assets.
    savedLookups_ = TheTextureLookups();
    // Turns the engine's backslash paths into paths under the assets folder. An empty result means
    // the picture was not found.
    TheTextureLookups().find_on_disk = [](std::string_view name) {
      std::string path(name);
      for (char& ch : path)
        if (ch == '\\') ch = '/';
      path = std::string(PELAGOR_ASSETS_DIR) + "/" + path;
      return std::filesystem::is_regular_file(path) ? path : std::string();
    };
    TheTextureLibrary().SetDevice(dev_);
    // From here the layers talk to the recorder. The model and the texture library were given the
    // real device before, since they need working meshes and textures.
    TheEngineContext().device = &rec_;
  }
  void TearDown() override {
    // The recorder dies with the fixture and the next one may sit at the same address, where
    // programs kept for the old one would hold stale handles.
    ForgetEffectPrograms(&rec_);
    ForgetEffectPrograms(dev_);
    TheTextureLibrary().Clear();
    TheTextureLibrary().SetDevice(nullptr);
    TheTextureLookups() = savedLookups_;
    // The instance points to the model through a plain pointer, so its data goes first and the
    // model after it.
    instance_.DropData();
    model_.reset();
    TheCurrentScene() = savedScene_;
    SharedBumpShift() = savedShift_;
    SharedWindAngle() = savedAngle_;
    SceneDeviceTest::TearDown();
  }
  // Replaces whatever light the slot held, so a reference from an earlier call for the same slot
  // is no longer valid.
  CLight& Light(int slot, D3DLIGHTTYPE type, D3DVECTOR position, D3DVECTOR direction) {
    auto& l = scene_.m_lights[static_cast<std::size_t>(slot)];
    l = std::make_unique<CLight>();
    l->m_light.Type = type;
    l->m_light.Position = position;
    l->m_light.Direction = direction;
    return *l;
  }
  // The cast is not checked: Layer must be the class that CreateEffect makes for this code.
  // Ownership moves to the returned pointer.
  template <class Layer>
  std::unique_ptr<Layer> Make(int code) {
    std::unique_ptr<CMaterialEffect> e = CreateEffect(code);
    return std::unique_ptr<Layer>(static_cast<Layer*>(e.release()));
  }

  ShaderRecordingDevice rec_;
  CScene scene_;
  CScene* savedScene_ = nullptr;
  float savedShift_ = 0.0f, savedAngle_ = 0.0f;
  std::unique_ptr<CMeshObject> model_;
  EffectInstance instance_;
  TextureLookups savedLookups_;
};

TEST_F(ShaderLayers, FurAppliesItsConstantsAndDrawsSixteenTimes) {
  auto fur = Make<CFurGrassEffect>(CMaterialEffect::kFurGrass);
  Light(2, D3DLIGHT_DIRECTIONAL, {0, 0, 0}, {0, 0, 2});
  fur->m_lightIndex = 2;
  // Length 5, so the normalised position checked below is (3/5, 0, 4/5).
  TheEngineContext().frame.camera_position = {3, 0, 4};
  fur->Apply(0.0f);
  ASSERT_EQ(fur->m_ready, 1);
  EXPECT_EQ(rec_.creates, 1);
  // The light's direction (0, 0, 2) is both negated and brought to unit length.
  ExpectVec(rec_.c[4], {0, 0, -1, 0});
  ExpectVec(rec_.c[9], {0, 0.5f, 1, -1});
  ExpectVec(rec_.c[10], {0.6f, 0, 0.8f, 0});  // the camera position, normalised
  ExpectVec(rec_.c[0], {1, 0, 0, 0});
  ExpectVec(rec_.c[8], {0, 0, 0, 1});
  for (DWORD s = 0; s < 2; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(rec_.Stage(s, D3DTSS_TEXCOORDINDEX), s);
    EXPECT_EQ(rec_.Stage(s, D3DTSS_TEXTURETRANSFORMFLAGS), D3DTTFF_DISABLE);
    EXPECT_EQ(rec_.Stage(s, D3DTSS_ADDRESSU), D3DTADDRESS_CLAMP);
    EXPECT_EQ(rec_.Stage(s, D3DTSS_MAGFILTER), D3DTEXF_POINT);
    EXPECT_EQ(rec_.Stage(s, D3DTSS_MIPFILTER), s == 0 ? D3DTEXF_NONE : D3DTEXF_LINEAR);
  }

  ASSERT_EQ(fur->ConvertMesh(instance_), 1);
  EXPECT_EQ(instance_.converted_kind, CMaterialEffect::kFurGrass);
  EXPECT_EQ(instance_.mesh->GetFVF(), CFurGrassEffect::kConvertedFvf);
  // Draw advances the shared angle by 0.1 before it works out the wind, so a start at zero gives
  // the shells the angle 0.1, and a quarter of that, 0.025, is the turn expected below.
  SharedWindAngle() = 0.0f;
  fur->Draw(0.0f, instance_, 1, 1);
  ASSERT_EQ(rec_.draws.size(), 16u);
  EXPECT_EQ(rec_.names[rec_.draws[0].shader], "FurShade.nvv");
  // One opaque pass, then 15 blended shells moving out and fading, bent by the wind.
  EXPECT_EQ(rec_.draws[0].alphaBlend, 0u);
  // The opaque pass writes depth and the shells do not, so the body hides shells behind it while
  // the shells do not block one another.
  EXPECT_EQ(rec_.draws[0].zWrite, 1u);
  ExpectVec(rec_.draws[0].c15, {0, 0, 0, 0});
  const float a = 0.1f * 0.25f;
  for (int i = 0; i < 15; ++i) {
    SCOPED_TRACE(i);
    const auto& d = rec_.draws[static_cast<std::size_t>(i + 1)];
    EXPECT_EQ(d.alphaBlend, 1u);
    EXPECT_EQ(d.zWrite, 0u);
    // The first shell lies 0.004 out with 0.9 in the second component; the fifteenth lies 0.06 out
    // with 0.9 - 14 x 0.0533333, about 0.153.
    ExpectVec(d.c15, {(i + 1) * 0.004f, 0.9f - i * 0.0533333f, 0, 0});
    // The bend grows with the shell: none for the first, 14/15 x 0.5 = 0.467 of the wind for the
    // last, which is about 0.0093 in x.
    const float share = i / 15.0f * 0.5f;
    ExpectVec(d.c30, {0.02f * std::cos(a) * share, 0.02f * std::sin(a) * share, 0, 0});
    EXPECT_EQ(d.primitives, instance_.mesh->GetNumFaces());
  }
  // The bend is cleared after the last shell, or later draws that read c30 would lean with the
  // wind.
  ExpectVec(rec_.c[30], {0, 0, 0, 0});
  EXPECT_EQ(rec_.renderStates[D3DRS_ALPHABLENDENABLE], 0u);
  EXPECT_EQ(rec_.renderStates[D3DRS_CULLMODE], D3DCULL_CCW);
  EXPECT_EQ(rec_.renderStates[D3DRS_SRCBLEND], D3DBLEND_SRCALPHA);
  EXPECT_EQ(rec_.renderStates[D3DRS_DESTBLEND], D3DBLEND_INVSRCALPHA);
  // Apply had set clamping; Draw leaves mirroring behind, so this check holds only after a Draw.
  EXPECT_EQ(rec_.Stage(0, D3DTSS_ADDRESSU), D3DTADDRESS_MIRROR);
  EXPECT_NEAR(SharedWindAngle(), 0.1f, 1e-6f);
  // A second layer of the kind shares the shader.
  auto other = Make<CFurGrassEffect>(CMaterialEffect::kFurGrass);
  other->Apply(0.0f);
  EXPECT_EQ(rec_.creates, 1);
  ExpectVec(rec_.c[4], {0.7071068f, 0, -0.7071068f, 0});  // no light: (1, 0, -1) normalised
}

TEST_F(ShaderLayers, ToonStagesFollowItsOptions) {
  // The first operation follows shading and the second follows silhouettes. Switched on, a stage
  // multiplies its picture in; switched off, stage 0 selects the plain factor and stage 1 passes
  // the current colour through, so neither picture shows.
  struct Case {
    int shading, silhouettes;
    DWORD op0, op1;
  } cases[] = {{1, 1, D3DTOP_MODULATE, D3DTOP_MODULATE},
               {0, 0, D3DTOP_SELECTARG2, D3DTOP_SELECTARG1},
               {1, 0, D3DTOP_MODULATE, D3DTOP_SELECTARG1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shading << c.silhouettes);
    auto toon = Make<CToonEffect>(CMaterialEffect::kToon);
    toon->m_shading = c.shading;
    toon->m_silhouettes = c.silhouettes;
    // A value that is not white, so the check below proves that the first Apply of a new layer
    // overwrites it.
    toon->m_shader.m_textureFactor = 0x12345678u;
    toon->Apply(0.0f);
    const ShaderStage& s0 = toon->m_shader.m_stages[0];
    const ShaderStage& s1 = toon->m_shader.m_stages[1];
    EXPECT_EQ(s0.enabled, 1);
    EXPECT_EQ(s1.enabled, 1);
    // The generated band and edge pictures are found and bound to the two stages.
    ASSERT_GT(s0.texture, 0);
    ASSERT_GT(s1.texture, 0);
    EXPECT_NE(s0.texture, s1.texture);
    EXPECT_NE(TheTextureLibrary().GetTexture(s0.texture), nullptr);
    EXPECT_EQ(rec_.Stage(0, D3DTSS_COLOROP), c.op0);
    EXPECT_EQ(rec_.Stage(0, D3DTSS_COLORARG1), D3DTA_TEXTURE);
    EXPECT_EQ(rec_.Stage(0, D3DTSS_COLORARG2), D3DTA_TFACTOR);
    EXPECT_EQ(rec_.Stage(1, D3DTSS_COLOROP), c.op1);
    EXPECT_EQ(rec_.Stage(1, D3DTSS_COLORARG1), D3DTA_CURRENT);
    EXPECT_EQ(rec_.Stage(1, D3DTSS_COLORARG2), D3DTA_TEXTURE);
    EXPECT_EQ(toon->m_shader.m_textureFactor, 0xffffffffu);
    EXPECT_EQ(rec_.renderStates[D3DRS_TEXTUREFACTOR], 0xffffffffu);
    // Read back, the stored operations keep the options and the colour is kept.
    int size = 0;
    const std::uint8_t* image = toon->Save(&size);
    std::vector<std::uint8_t> bytes(image, image + size);
    auto loaded = Make<CToonEffect>(CMaterialEffect::kToon);
    ASSERT_TRUE(loaded->Load(bytes.data(), bytes.size()));
    // Set after Load and before Apply: a loaded layer must keep its own factor, where a new one is
    // reset to white.
    loaded->m_shader.m_textureFactor = 0xff00ff00u;
    loaded->Apply(0.0f);
    EXPECT_EQ(loaded->m_shading, c.shading);
    EXPECT_EQ(loaded->m_silhouettes, c.silhouettes);
    EXPECT_EQ(rec_.Stage(0, D3DTSS_COLOROP), c.op0);
    EXPECT_EQ(rec_.Stage(1, D3DTSS_COLOROP), c.op1);
    EXPECT_EQ(loaded->m_shader.m_textureFactor, 0xff00ff00u);
  }
}

TEST_F(ShaderLayers, ToonAppliesAndDrawsEachMaterialWithItsColour) {
  auto toon = Make<CToonEffect>(CMaterialEffect::kToon);
  TheEngineContext().frame.camera_position = {3, 0, 4};
  // The recorder starts with zeros, so without this value the check on c15 would pass even if
  // Apply never cleared the register.
  rec_.c[15] = {0.06f, 0.1f, 0, 0};  // what a fur layer's last shell leaves
  toon->Apply(0.0f);
  ASSERT_EQ(toon->m_ready, 1);
  // Unlike the fur layer, toon passes the camera position without normalising it.
  ExpectVec(rec_.c[10], {3, 0, 4, 0});  // as it is
  ExpectVec(rec_.c[15], {0, 0, 0, 0});
  ASSERT_EQ(toon->ConvertMesh(instance_), 1);
  EXPECT_EQ(instance_.mesh->GetFVF(), CToonEffect::kConvertedFvf);
  EXPECT_EQ(D3DXGetFVFVertexSize(instance_.mesh->GetFVF()), 32u);
  toon->Draw(0.0f, instance_, 1, 1);
  ASSERT_EQ(rec_.draws.size(), 1u);
  EXPECT_EQ(rec_.names[rec_.draws[0].shader], "ToonShade.nvv");
  EXPECT_EQ(rec_.draws[0].textureFactor, 0xffff0000u);  // the subset's red
  EXPECT_EQ(rec_.draws[0].primitives, instance_.mesh->GetNumFaces());
  // A factor that is not opaque white tints each material.
  toon->m_shader.m_textureFactor = 0xff808080u;
  toon->Draw(0.0f, instance_, 1, 1);
  EXPECT_EQ(rec_.draws.back().textureFactor, 0xff800000u);
  // Without materials, the device material's diffuse colour.
  rec_.material.Diffuse = {0, 1, 0, 1};
  // The factor is still grey here, yet the expected green is full: the tint is not applied to the
  // device material's colour.
  toon->Draw(0.0f, instance_, 0, 1);
  EXPECT_EQ(rec_.draws.back().textureFactor, 0xff00ff00u);
}

TEST_F(ShaderLayers, BumpNeedsALightAndPicksItsShaderByTheLightType) {
  auto bump = Make<CBumpMapEffect>(CMaterialEffect::kBumpMap);
  ASSERT_EQ(bump->ConvertMesh(instance_), 1);
  EXPECT_EQ(instance_.mesh->GetFVF(), CBumpMapEffect::kConvertedFvf);
  // Tangents in set 1: unit vectors at right angles to the normals.
  BYTE* v = nullptr;
  ASSERT_EQ(instance_.mesh->LockVertexBuffer(0, &v), D3D_OK);
  for (DWORD i = 0; i < instance_.mesh->GetNumVertices(); i += 7) {
    // A vertex is 44 bytes, or eleven floats: the normal sits at f[3] to f[5] and the tangent at
    // f[8] to f[10]. A change of kConvertedFvf must be followed here.
    const float* f = reinterpret_cast<const float*>(v + 44 * i);
    const float len = std::sqrt(f[8] * f[8] + f[9] * f[9] + f[10] * f[10]);
    EXPECT_NEAR(len, 1.0f, 1e-3f) << i;
    EXPECT_NEAR(f[3] * f[8] + f[4] * f[9] + f[5] * f[10], 0.0f, 1e-3f) << i;
  }
  instance_.mesh->UnlockVertexBuffer();

  // No light: not ready, no constants, drawn without a shader.
  bump->Apply(0.0f);
  EXPECT_EQ(bump->m_ready, 0);
  EXPECT_TRUE(rec_.writes.empty());
  bump->Draw(0.0f, instance_, 1, 1);
  EXPECT_TRUE(rec_.draws.empty());

  Light(0, D3DLIGHT_POINT, {0, 0, -10}, {0, 0, 1});
  bump->m_lightIndex = 0;
  // Apply adds the step of 0.002 before it builds the table, so c15 holds 0.1 x 1.002 = 0.1002 in
  // its last component.
  SharedBumpShift() = 1.0f;
  bump->Apply(0.0f);
  ASSERT_EQ(bump->m_ready, 1);
  EXPECT_EQ(rec_.creates, 2);            // both bump shaders at once
  ExpectVec(rec_.c[12], {0, 0, 10, 0});  // the negated position
  EXPECT_NEAR(SharedBumpShift(), 1.002f, 1e-6f);
  ExpectVec(rec_.c[15], {0.1f, 0, 0, 0.1002f});
  ExpectVec(rec_.c[32], {1, 1, 1, 1});
  EXPECT_EQ(rec_.Stage(1, D3DTSS_TEXCOORDINDEX), 1u);
  bump->Draw(0.0f, instance_, 1, 1);
  ASSERT_EQ(rec_.draws.size(), 1u);
  EXPECT_EQ(rec_.names[rec_.draws[0].shader], "bump_point.nvv");

  // For a directional light c12 takes the direction instead of the position: (0, -3, 4) has length
  // 5 and is negated to (0, 0.6, -0.8).
  Light(0, D3DLIGHT_DIRECTIONAL, {0, 0, -10}, {0, -3, 4});
  bump->Apply(0.0f);
  ExpectVec(rec_.c[12], {0, 0.6f, -0.8f, 0});
  bump->Draw(0.0f, instance_, 1, 1);
  EXPECT_EQ(rec_.names[rec_.draws.back().shader], "bump_directional.nvv");
}

// A shader that cannot be made is reported once, however often its layers are applied,
// and the layers stay on the fixed-function draw.
TEST_F(ShaderLayers, ShaderFailureIsReportedOnceAndDrawsFixedFunction) {
  // The messages are the full list, in order, expected from both layers of the kind together.
  struct Case {
    int code;
    std::vector<std::string> messages;
  } cases[] = {{CMaterialEffect::kBumpMap, {"dwBump_pointVertexShader", "vs error"}},
               {CMaterialEffect::kToon, {"vs error"}},
               {CMaterialEffect::kFurGrass, {"eeeee", "vs FurShader----- error"}}};
  Light(0, D3DLIGHT_POINT, {0, 0, -10}, {0, 0, 1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Drops what earlier cases and tests left for this device, so each kind has to try its shaders
    // afresh.
    ForgetEffectPrograms(&rec_);
    rec_.failCreate = true;
    rec_.creates = 0;
    rec_.writes.clear();
    rec_.draws.clear();
    MessageLog log;
    auto first = CreateEffect(c.code);
    auto second = CreateEffect(c.code);
    auto* a = static_cast<CShaderEffect*>(first.get());
    auto* b = static_cast<CShaderEffect*>(second.get());
    // Bump does not get ready without a light, so it needs one for its failure to come from the
    // shader and not from the missing light.
    a->m_lightIndex = b->m_lightIndex = 0;
    for (int i = 0; i < 5; ++i) {
      a->Apply(static_cast<float>(i));
      b->Apply(static_cast<float>(i));
    }
    EXPECT_EQ(log.texts, c.messages);
    // Ten applies may make at most two attempts, as bump has two programs. The second layer must
    // learn of the failure without trying again on each apply.
    EXPECT_LE(rec_.creates, 2);
    EXPECT_EQ(a->m_failed, 1);
    EXPECT_EQ(b->m_failed, 1);
    EXPECT_EQ(a->m_ready, 0);
    EXPECT_TRUE(rec_.writes.empty());
    EffectInstance instance;
    instance.owner = model_.get();
    ASSERT_EQ(model_->m_master->CloneMeshFVF(D3DXMESH_SYSTEMMEM, model_->m_master->GetFVF(), dev_,
                                             &instance.mesh),
              D3D_OK);
    a->ConvertMesh(instance);
    a->Draw(0.0f, instance, 1, 1);
    EXPECT_TRUE(rec_.draws.empty());  // no shader draw: the mesh draws its subsets itself
    // An odd value here would be one of the handles given out by CreateVertexShader.
    EXPECT_EQ(rec_.shader & 1u, 0u);
  }
}

}  // namespace
