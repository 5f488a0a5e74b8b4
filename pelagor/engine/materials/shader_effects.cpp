/*
 * Draws meshes with vertex programs in three layers that follow one path. Init makes the layer's
 * programs, ConvertMesh swaps the instance's mesh for one in the layer's vertex format and records
 * the kind, Apply writes the shader constants and sets m_ready, and Draw binds the converted mesh
 * with the program's handle. Draw skips an instance whose converted kind is not its own, and
 * without a ready layer or a handle it falls back to CShaderEffect::Draw. Apply reads the device's
 * transforms, so they must be set first. Constant registers and the shift and wind values are
 * shared.
 */
#include "engine/materials/shader_effects.h"

#include <cmath>

#include "render/d3dx/mesh/d3dx_mesh.h"
#include "engine/materials/effect_constants.h"
#include "engine/materials/effect_programs.h"
#include "engine/objects/engine_context.h"
#include "engine/objects/light.h"
#include "platform/messages.h"
#include "engine/scene/mesh_object.h"
#include "engine/scene/scene.h"

namespace {

IDirect3DDevice8* Device() { return TheEngineContext().device; }

// The light of a slot of the current scene, or null.
const CLight* SceneLight(int index) {
  CScene* scene = TheCurrentScene();
  if (!scene || index < 0 || index >= CScene::kLightSlots) return nullptr;
  return scene->m_lights[static_cast<std::size_t>(index)].get();
}

// The length is taken over the first entries only, as many as components says, but all four are
// scaled. A zero vector comes back unchanged. Over three components (3, 4, 0, 0) has length 5 and
// becomes (0.6, 0.8, 0, 0).
std::array<float, 4> Normalised(std::array<float, 4> v, int components) {
  float sum = 0.0f;
  for (int i = 0; i < components; ++i) sum += v[static_cast<std::size_t>(i)] * v[i];
  if (sum > 0.0f) {
    const float inv = 1.0f / std::sqrt(sum);
    for (float& f : v) f *= inv;
  }
  return v;
}

struct Transforms {
  D3DMATRIX world{}, view{}, projection{};
};

Transforms ReadTransforms(IDirect3DDevice8* device) {
  Transforms t;
  t.world._11 = t.world._22 = t.world._33 = t.world._44 = 1.0f;
  t.view = t.projection = t.world;
  if (device) {
    device->GetTransform(D3DTS_WORLD, &t.world);
    device->GetTransform(D3DTS_VIEW, &t.view);
    device->GetTransform(D3DTS_PROJECTION, &t.projection);
  }
  return t;
}

void StageState(IDirect3DDevice8* d, DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  if (d) d->SetTextureStageState(stage, type, value);
}
void RenderState(IDirect3DDevice8* d, D3DRENDERSTATETYPE type, DWORD value) {
  if (d) d->SetRenderState(type, value);
}
void Constant(IDirect3DDevice8* d, DWORD reg, float x, float y, float z, float w) {
  const float v[4] = {x, y, z, w};
  if (d) d->SetVertexShaderConstant(reg, v, 1);
}

// Clones the instance's mesh to fvf; false (and the message) when it cannot.
bool CloneTo(EffectInstance& instance, DWORD options, DWORD fvf, ID3DXMesh** out) {
  *out = nullptr;
  IDirect3DDevice8* device = nullptr;
  instance.mesh->GetDevice(&device);
  HRESULT hr = instance.mesh->CloneMeshFVF(options, fvf, device, out);
  if (device) device->Release();
  return SUCCEEDED(hr) && *out;
}

// Takes over the caller's reference to mesh. The recorded kind makes the next conversion return
// early and lets Draw accept the instance.
void Replace(EffectInstance& instance, ID3DXMesh* mesh, int kind) {
  instance.mesh->Release();
  instance.mesh = mesh;
  instance.converted_kind = kind;
}

// Gives up the meshes made so far; the instance keeps its own mesh and its old kind. Returns 0 so
// that a conversion can return this call directly.
int ConversionFailed(ID3DXMesh* a, ID3DXMesh* b = nullptr) {
  if (a) a->Release();
  if (b) b->Release();
  MessageF("error converting obj %d", 0);
  return 0;
}

// The conversions shared by fur and toon: a dynamic clone, optional normals, and the
// faces sorted by attribute so each source material is one range.
int ConvertSorted(EffectInstance& instance, DWORD fvf, bool normals, int kind) {
  if (!instance.mesh) return 0;
  if (instance.converted_kind == kind) return 1;
  ID3DXMesh* clone = nullptr;
  if (!CloneTo(instance, D3DXMESH_DYNAMIC, fvf, &clone)) return ConversionFailed(clone);
  if (normals && FAILED(D3DXComputeNormals(clone))) return ConversionFailed(clone);
  ID3DXMesh* sorted = nullptr;
  // The attribute sort also builds the attribute table from which the toon draw reads its ranges.
  if (FAILED(clone->Optimize(D3DXMESHOPT_ATTRSORT, nullptr, nullptr, nullptr, nullptr, &sorted)) ||
      !sorted)
    return ConversionFailed(clone, sorted);
  clone->Release();
  Replace(instance, sorted, kind);
  return 1;
}

// Binds the converted mesh's buffers with the handle (a shader or the mesh's format).
bool BindInstance(IDirect3DDevice8* device, EffectInstance& instance, DWORD handle) {
  IDirect3DVertexBuffer8* vb = nullptr;
  IDirect3DIndexBuffer8* ib = nullptr;
  if (FAILED(instance.mesh->GetVertexBuffer(&vb)) || FAILED(instance.mesh->GetIndexBuffer(&ib))) {
    if (vb) vb->Release();
    return false;
  }
  device->SetStreamSource(0, vb, D3DXGetFVFVertexSize(instance.mesh->GetFVF()));
  device->SetIndices(ib, 0);
  device->SetVertexShader(handle);
  // The device holds its own references to the bound buffers, so the ones the getters added are
  // released here.
  vb->Release();
  ib->Release();
  return true;
}

void DrawWhole(IDirect3DDevice8* device, EffectInstance& instance) {
  device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, instance.mesh->GetNumVertices(), 0,
                               instance.mesh->GetNumFaces());
}

// Creates the kind's shaders once; a failure marks the layer, shows the messages once for
// the device and leaves the layer to the fixed-function draw.
bool MakePrograms(CShaderEffect& layer, std::initializer_list<EffectProgram> programs,
                  std::initializer_list<const char*> messages) {
  IDirect3DDevice8* device = Device();
  bool ok = device != nullptr;
  bool newFailure = false;
  for (EffectProgram p : programs) {
    if (!device) break;
    // Read before the attempt: only a program not tried earlier counts as a new failure, so a
    // second layer of the same kind fails without repeating the messages.
    const bool tried = EffectProgramStatus(device, p) != EffectProgramState::Missing;
    if (!CreateEffectProgram(device, p)) {
      ok = false;
      if (!tried) newFailure = true;
    }
  }
  if (!ok) {
    layer.m_failed = 1;
    if (newFailure)
      for (const char* m : messages) MessageF("%s", m);
  }
  return ok;
}

// The light vector of the toon and fur layers: the light's negated direction (w 0), else
// (1, 0, -1, 0), normalised over four components.
std::array<float, 4> ShellLight(int index) {
  // This default has length 1.414 and becomes about (0.707, 0, -0.707, 0) below.
  std::array<float, 4> v{1.0f, 0.0f, -1.0f, 0.0f};
  if (const CLight* light = SceneLight(index))
    v = {-light->m_light.Direction.x, -light->m_light.Direction.y, -light->m_light.Direction.z,
         0.0f};
  return Normalised(v, 4);
}

// Steps 1 to 4 of the toon and fur applies. False when the layer is not ready.
bool ApplyShellLayer(CShaderEffect& layer, float time, bool normaliseCamera) {
  // Cleared first, so that an early return leaves Draw on the fixed-function path.
  layer.m_ready = 0;
  if (!layer.m_initialised) layer.Init();
  // Applied even for a failed layer, because the fixed-function draw needs its states and flags.
  layer.m_shader.Apply(time);
  layer.stop = layer.m_shader.stop;
  layer.transparent = layer.m_shader.transparent;
  layer.own_material = layer.m_shader.own_material;
  layer.use_mesh_textures = layer.m_shader.use_mesh_textures;
  if (layer.m_failed) return false;
  IDirect3DDevice8* d = Device();
  // Comes after the Texture Shader's apply, so these values win over any it set for the two
  // stages.
  for (DWORD s = 0; s < 2; ++s) {
    StageState(d, s, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    StageState(d, s, D3DTSS_TEXCOORDINDEX, s);
    StageState(d, s, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    StageState(d, s, D3DTSS_MINFILTER, D3DTEXF_POINT);
    StageState(d, s, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    StageState(d, s, D3DTSS_MIPFILTER, s == 0 ? D3DTEXF_NONE : D3DTEXF_LINEAR);
  }
  const D3DVECTOR& cam = TheEngineContext().frame.camera_position;
  std::array<float, 4> camera{cam.x, cam.y, cam.z, 0.0f};
  if (normaliseCamera) camera = Normalised(camera, 3);
  const Transforms t = ReadTransforms(d);
  SetShaderConstants(
      d, ShellConstants(t.world, t.view, t.projection, ShellLight(layer.m_lightIndex), camera));
  layer.m_ready = 1;
  return true;
}

// Clamps to 0 ... 255 and rounds: 0.5 gives 128. The negated test also sends a NaN to 0 instead of
// into the integer conversion.
std::uint32_t PackChannel(float c) {
  if (c >= 1.0f) return 255;
  if (!(c > 0.0f)) return 0;
  return static_cast<std::uint32_t>(c * 255.0f + 0.5f);
}

std::uint32_t PackColor(const D3DCOLORVALUE& c) {
  return (PackChannel(c.a) << 24) | (PackChannel(c.r) << 16) | (PackChannel(c.g) << 8) |
         PackChannel(c.b);
}

// Channel by channel product of two packed colours.
std::uint32_t Modulate(std::uint32_t a, std::uint32_t b) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t x = (a >> shift) & 255, y = (b >> shift) & 255;
    // 255 stands for one, and adding 127 rounds to the nearest: 255 leaves the other value as it
    // is, and 128 by 128 is (16384 + 127) / 255 = 64.
    out |= ((x * y + 127) / 255) << shift;
  }
  return out;
}

}  // namespace

// Advanced by each bump layer's apply that gets as far as its constants, not once per frame.
float& SharedBumpShift() {
  static float shift = 0.0f;
  return shift;
}

// Advanced by each fur draw that reaches its shells, not once per frame.
float& SharedWindAngle() {
  static float angle = 0.0f;
  return angle;
}

// ---- BumpMap ----

int CBumpMapEffect::Init() {
  MakePrograms(*this, {EffectProgram::BumpPoint, EffectProgram::BumpDirectional},
               {"dwBump_pointVertexShader", "vs error"});
  m_shader.Init();
  // Set after a failure too, so Apply does not try the programs again each time.
  m_initialised = 1;
  return m_failed ? 0 : 1;
}

int CBumpMapEffect::ConvertMesh(EffectInstance& instance) {
  if (!instance.mesh) return 0;
  if (instance.converted_kind == kBumpMap) return 1;
  ID3DXMesh* first = nullptr;
  if (!CloneTo(instance, D3DXMESH_MANAGED, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX3, &first) ||
      FAILED(D3DXComputeNormals(first)))
    return ConversionFailed(first);
  ID3DXMesh* bump = nullptr;
  IDirect3DDevice8* device = nullptr;
  first->GetDevice(&device);
  HRESULT hr = first->CloneMeshFVF(D3DXMESH_MANAGED, kConvertedFvf, device, &bump);
  if (device) device->Release();
  // D3DXComputeTangent reads coordinate set 0 and writes the tangent along u into set 1, which has
  // three components in this layout. The tests run left to right, so a null clone does not reach
  // D3DX.
  if (FAILED(hr) || !bump || FAILED(D3DXComputeNormals(bump)) ||
      FAILED(D3DXComputeTangent(bump, 0, bump, 1, D3DX_DEFAULT, 1)))
    return ConversionFailed(first, bump);
  first->Release();
  Replace(instance, bump, kBumpMap);
  return 1;
}

void CBumpMapEffect::Apply(float time) {
  m_ready = 0;
  if (!m_initialised) Init();
  const CLight* light = SceneLight(m_lightIndex);
  if (m_failed || !light) {
    // Drawn through the fixed-function pipeline with the Texture Shader's states.
    m_shader.Apply(time);
    stop = m_shader.stop;
    transparent = m_shader.transparent;
    own_material = m_shader.own_material;
    use_mesh_textures = m_shader.use_mesh_textures;
    return;
  }
  // Kept for Draw, which must pick the program that matches the vector written below.
  m_pointLight = light->m_light.Type == D3DLIGHT_POINT;
  const D3DVECTOR& v = m_pointLight ? light->m_light.Position : light->m_light.Direction;
  // The point shader takes the light's place from c12: only a direction is normalised
  // (a normalised position would put the light on the unit sphere round the origin).
  std::array<float, 4> lightVector{-v.x, -v.y, -v.z, 0.0f};
  if (!m_pointLight) lightVector = Normalised(lightVector, 3);
  m_shader.Apply(time);
  stop = m_shader.stop;
  transparent = m_shader.transparent;
  own_material = m_shader.own_material;
  use_mesh_textures = m_shader.use_mesh_textures;
  IDirect3DDevice8* d = Device();
  const Transforms t = ReadTransforms(d);
  float& shift = SharedBumpShift();
  shift = NextBumpShift(shift);
  SetShaderConstants(d, BumpConstants(t.world, t.view, t.projection, lightVector, shift));
  for (DWORD s = 0; s < 2; ++s) {
    StageState(d, s, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    StageState(d, s, D3DTSS_TEXCOORDINDEX, s);
  }
  m_ready = 1;
}

int CBumpMapEffect::Draw(float time, EffectInstance& instance, int setMaterials, int setTextures) {
  IDirect3DDevice8* d = Device();
  if (!d || !instance.mesh) return 1;
  if (instance.converted_kind != kBumpMap) return 1;  // a failed conversion is not drawn
  const DWORD handle = m_ready
                           ? EffectProgramHandle(d, m_pointLight ? EffectProgram::BumpPoint
                                                                 : EffectProgram::BumpDirectional)
                           : 0;
  if (!handle) return CShaderEffect::Draw(time, instance, setMaterials, setTextures);
  // setMaterials and setTextures have no part in the shader path: the whole mesh goes out in one
  // call.
  if (BindInstance(d, instance, handle)) DrawWhole(d, instance);
  return 1;
}

// ---- Toon ----

void CToonEffect::SetupStages() {
  // Stage 0 gives the band texture times the texture factor, or the factor alone without shading.
  // Stage 1 multiplies that by the edge texture, or passes it on unchanged without silhouettes.
  // Init reads the options back from these same operations, so the two must be changed together.
  ShaderStage& band = m_shader.m_stages[0];
  ShaderStage& edge = m_shader.m_stages[1];
  band.enabled = edge.enabled = 1;
  band.color_op = m_shading ? D3DTOP_MODULATE : D3DTOP_SELECTARG2;
  band.color_arg1 = D3DTA_TEXTURE;
  band.color_arg2 = D3DTA_TFACTOR;
  edge.color_op = m_silhouettes ? D3DTOP_MODULATE : D3DTOP_SELECTARG1;
  edge.color_arg1 = D3DTA_CURRENT;
  edge.color_arg2 = D3DTA_TEXTURE;
  m_shader.m_textureFactor = 0xffffffffu;
}

int CToonEffect::Init() {
  MakePrograms(*this, {EffectProgram::Toon}, {"vs error"});
  m_shader.Init();
  const int shade = TheTextureLibrary().Load(kShadeTexture, -1);
  const int edge = TheTextureLibrary().Load(kEdgeTexture, -1);
  ShaderStage& band = m_shader.m_stages[0];
  ShaderStage& silhouette = m_shader.m_stages[1];
  band.texture = shade > 0 ? shade : 0;
  silhouette.texture = edge > 0 ? edge : 0;
  // SetupStages enables both stages, so finding both enabled here means the layer was set up
  // before.
  if (band.enabled && silhouette.enabled) {
    // A stored layer: its operations hold the options, and its colour is kept.
    m_shading = band.color_op != D3DTOP_SELECTARG2;
    m_silhouettes = silhouette.color_op != D3DTOP_SELECTARG1;
    // SetupStages resets the factor to white, so the stored colour is carried around the call.
    const std::uint32_t factor = m_shader.m_textureFactor;
    SetupStages();
    m_shader.m_textureFactor = factor;
  } else {
    SetupStages();
  }
  m_initialised = 1;
  return m_failed ? 0 : 1;
}

int CToonEffect::ConvertMesh(EffectInstance& instance) {
  return ConvertSorted(instance, kConvertedFvf, false, kToon);
}

void CToonEffect::Apply(float time) {
  if (ApplyShellLayer(*this, time, false)) {
    // Nothing else sets the toon program's clip-y offset: the model stays in place.
    Constant(Device(), 15, 0.0f, 0.0f, 0.0f, 0.0f);
  }
}

int CToonEffect::Draw(float time, EffectInstance& instance, int setMaterials, int setTextures) {
  IDirect3DDevice8* d = Device();
  if (!d || !instance.mesh || instance.converted_kind != kToon) return 1;
  const DWORD handle = m_ready ? EffectProgramHandle(d, EffectProgram::Toon) : 0;
  if (!handle) return CShaderEffect::Draw(time, instance, setMaterials, setTextures);
  if (!BindInstance(d, instance, handle)) return 1;
  // Colour reaches stage 0 through the texture factor. With setMaterials off or m_keyed.m_state
  // set, it comes from the material now on the device, one for the whole mesh.
  if (!setMaterials || m_shader.m_keyed.m_state) {
    D3DMATERIAL8 material{};
    d->GetMaterial(&material);
    d->SetRenderState(D3DRS_TEXTUREFACTOR, PackColor(material.Diffuse));
    DrawWhole(d, instance);
    return 1;
  }
  DWORD count = 0;
  instance.mesh->GetAttributeTable(nullptr, &count);
  std::vector<D3DXATTRIBUTERANGE> ranges(count);
  if (count) instance.mesh->GetAttributeTable(ranges.data(), &count);
  const CMeshObject* owner = instance.owner;
  for (DWORD i = 0; i < count; ++i) {
    const D3DXATTRIBUTERANGE& r = ranges[i];
    std::uint32_t color = 0xffffffffu;
    // Without an owner, or past the end of its materials, the range stays white.
    if (owner && i < owner->m_materials.size()) color = PackColor(owner->m_materials[i].Diffuse);
    if (m_shader.m_textureFactor != 0xffffffffu) color = Modulate(color, m_shader.m_textureFactor);
    d->SetRenderState(D3DRS_TEXTUREFACTOR, color);
    // FaceStart counts faces but the call wants an index, three to a face: face 10 starts at index
    // 30.
    d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, r.VertexStart, r.VertexCount, r.FaceStart * 3,
                            r.FaceCount);
  }
  return 1;
}

// ---- Fur/Grass ----

int CFurGrassEffect::Init() {
  MakePrograms(*this, {EffectProgram::Fur}, {"eeeee", "vs FurShader----- error"});
  m_shader.Init();
  m_initialised = 1;
  return m_failed ? 0 : 1;
}

int CFurGrassEffect::ConvertMesh(EffectInstance& instance) {
  return ConvertSorted(instance, kConvertedFvf, true, kFurGrass);
}

// The fur program gets the camera position scaled to unit length, while the toon program gets it
// as it is.
void CFurGrassEffect::Apply(float time) { ApplyShellLayer(*this, time, true); }

int CFurGrassEffect::Draw(float time, EffectInstance& instance, int setMaterials, int setTextures) {
  IDirect3DDevice8* d = Device();
  if (!d || !instance.mesh || instance.converted_kind != kFurGrass) return 1;
  // Set before the path is chosen, so they are in force for the fixed-function draw too. They
  // replace the clamp and point filters that Apply gave stage 0.
  StageState(d, 0, D3DTSS_TEXCOORDINDEX, 0);
  StageState(d, 0, D3DTSS_ADDRESSU, D3DTADDRESS_MIRROR);
  StageState(d, 0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
  StageState(d, 0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
  StageState(d, 0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
  RenderState(d, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  RenderState(d, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  RenderState(d, D3DRS_CULLMODE, D3DCULL_CCW);
  const DWORD handle = m_ready ? EffectProgramHandle(d, EffectProgram::Fur) : 0;
  if (!handle) {
    CShaderEffect::Draw(time, instance, setMaterials, setTextures);
  } else if (BindInstance(d, instance, handle)) {
    // The skin itself goes first, opaque and writing depth. The shells then leave the depth buffer
    // alone, so a shell does not hide the ones drawn after it.
    RenderState(d, D3DRS_ALPHABLENDENABLE, FALSE);
    RenderState(d, D3DRS_ZWRITEENABLE, TRUE);
    Constant(d, 15, 0.0f, 0.0f, 0.0f, 0.0f);
    DrawWhole(d, instance);
    RenderState(d, D3DRS_ZWRITEENABLE, FALSE);
    RenderState(d, D3DRS_ALPHABLENDENABLE, TRUE);
    float& angle = SharedWindAngle();
    // Advanced once per draw, outside the loop, so all shells of a mesh share one wind vector.
    angle = NextWindAngle(angle);
    const std::array<float, 3> wind = WindVector(angle);
    for (int i = 0; i < kShells; ++i) {
      // Outer shells bend further: the share is 0 for shell 0 and 14 / 15 * 0.5 = 0.467 for the
      // last.
      const float share = static_cast<float>(i) / 15.0f * 0.5f;
      Constant(d, 30, wind[0] * share, wind[1] * share, wind[2] * share, 0.0f);
      // x runs from 0.004 up to 15 * 0.004 = 0.06, y from 0.9 down to 0.9 - 14 * 0.0533333 =
      // 0.153.
      Constant(d, 15, static_cast<float>(i + 1) * 0.004f, 0.9f - static_cast<float>(i) * 0.0533333f,
               0.0f, 0.0f);
      DrawWhole(d, instance);
    }
    // The skin pass does not write register 30, so wind left here would carry over into the skin
    // of the next fur mesh.
    Constant(d, 30, 0.0f, 0.0f, 0.0f, 0.0f);
  }
  RenderState(d, D3DRS_ALPHABLENDENABLE, FALSE);
  return 1;
}
