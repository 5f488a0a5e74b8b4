/*
 * Puts a material layer's settings onto a Direct3D 8 device and moves them to and from chunk
 * images. CTextureShader does the main work: Apply writes two texture stages, the keyed material
 * and the render states, and leaves its outcome in the flags stop, transparent, own_material and
 * use_mesh_textures. CShaderEffect wraps one such shader with a light index, forwards to it,
 * copies those flags up, and issues the mesh subsets in Draw. Texture ids are renumbered after
 * Load, which clears the marks that allow one renumbering per stage. Apply works out its flags
 * even when the device is null.
 */
#include "engine/materials/material_effect.h"

#include <cstring>

#include "render/device/d3d8.h"
#include "engine/objects/engine_context.h"
#include "engine/scene/frame.h"
#include "engine/objects/light.h"
#include "engine/materials/material_hooks.h"
#include "engine/scene/mesh_object.h"
#include "engine/storage/object_notice.h"
#include "engine/objects/record_bytes.h"
#include "engine/textures/texture_ids.h"

using namespace pelagor::storage;

namespace {

// The table fixes the stored order: entry i is read at byte 4 * i, so color_op, entry 4, comes
// from byte 16. StoreStage lists the fields in the same order, and the two must change together.
void LoadStage(ShaderStage& stage, const std::uint8_t* p) {
  std::int32_t* fields[] = {
      &stage.enabled,  &stage.reserved1,  &stage.texture,    &stage.reserved2,  &stage.color_op,
      &stage.alpha_op, &stage.color_arg1, &stage.color_arg2, &stage.alpha_arg1, &stage.alpha_arg2};
  for (int i = 0; i < 10; ++i) *fields[i] = ReadInt32(p + 4 * i);
}

void StoreStage(const ShaderStage& stage, unsigned char* p) {
  const std::int32_t fields[] = {
      stage.enabled,  stage.reserved1,  stage.texture,    stage.reserved2,  stage.color_op,
      stage.alpha_op, stage.color_arg1, stage.color_arg2, stage.alpha_arg1, stage.alpha_arg2};
  for (int i = 0; i < 10; ++i) WriteInt32(p + 4 * i, fields[i]);
}

// Whether the layer's own filters apply with this tank mode and display width.
bool LayerFiltersApply() {
  // Modes 3 and 5 pair with width 1280, modes below 3 and mode 4 with width 1024. Mode 4 at 1280
  // therefore gives false, as does a width of 0, and Apply then uses its fixed filters.
  const int mode = TheEngineContext().hooks.tank_mode();
  const int width = TheMaterialHooks().display_width();
  if ((mode == 3 || mode == 5) && width == 1280) return true;
  if ((mode < 3 || mode == 4) && width == 1024) return true;
  return false;
}

// The integer part of a stored alpha reference, held to the range of the state (a stored
// value may be anything).
std::int32_t TruncatedReference(float ref) {
  // Written as a negated comparison so that NaN also ends at 0. The range checks come before the
  // cast because converting an out-of-range float to an integer is undefined. 127.9 gives 127 and
  // 300 gives 255.
  if (!(ref > 0.0f)) return 0;
  if (ref >= 255.0f) return 255;
  return static_cast<std::int32_t>(ref);
}

}  // namespace

// ---- CMaterialEffect ----

CMaterialEffect::CMaterialEffect() { apply_mapping = 1; }
// Editor pages bound to the layer drop it here.
CMaterialEffect::~CMaterialEffect() { NoticeObjectGone(this); }

int CMaterialEffect::Init() {
  // CShaderEffect::Apply tests this flag to run Init once, on first use, so an override has to end
  // up here.
  m_initialised = 1;
  return 1;
}
// The defaults from here to MarkTextures report success or do nothing, so a kind overrides only
// the steps it needs. CNullEffect lives on them entirely.
int CMaterialEffect::PrepareFrames(CFrame*) { return 1; }
int CMaterialEffect::PrepareMesh(CMeshObject*) { return 1; }
int CMaterialEffect::ConvertMesh(EffectInstance&) { return 1; }
void CMaterialEffect::Apply(float) {}
int CMaterialEffect::Draw(float, EffectInstance&, int, int) { return 1; }
void CMaterialEffect::RestoreDevice(EffectInstance&) {}
void CMaterialEffect::ReleaseDevice(EffectInstance&) {}
void CMaterialEffect::RemapTextures(const std::vector<TextureRemap>&) {}
void CMaterialEffect::MarkTextures() const {}
QWidget* CMaterialEffect::CreatePage(QWidget* parent, QWidget* existing) {
  // The page passed in replaces the held one even when it is null; a new page is made only if
  // there is then none and a parent is given.
  m_page = existing;
  if (!m_page && parent) m_page = TheMaterialHooks().make_page(*this, parent);
  return m_page;
}
void CMaterialEffect::ShowPage() { TheMaterialHooks().show_page(*this); }

// ---- CTextureShader ----

CTextureShader::CTextureShader() {
  kind = kTextureShader;
  // With the state at 0, Apply neither evaluates nor sets the keyed material and reports
  // own_material as 0.
  m_keyed.m_state = 0;
}

int CTextureShader::Init() { return CMaterialEffect::Init(); }

void CTextureShader::ApplyColor(int colorKind, const D3DCOLORVALUE& c) {
  // Kind 1 is the texture factor; other kinds are ignored. The packed colour changes at once,
  // while the track receives the unpacked value with the frame's time and key rate.
  if (colorKind != 1) return;
  m_textureFactor = PackColorValue(c);
  const SceneFrameState& frame = TheEngineContext().frame;
  m_textureFactorTrack.RecordValue(c, frame.time, frame.key_rate);
}

// Names and tracks are listed in the same order and must stay so. The tracks are members of this
// layer, so the pointers are good only while it lives.
int CTextureShader::GetParams(std::vector<std::string>& names, std::vector<CKeyTrack*>& tracks) {
  return FillAnimParams(names, tracks, "Shader", {"Color", "Specular", "Emissive", "Tex.Factor"},
                        {&m_keyed.m_colorTrack, &m_keyed.m_specularTrack, &m_keyed.m_emissiveTrack,
                         &m_textureFactorTrack});
}

void CTextureShader::Apply(float time) {
  IDirect3DDevice8* device = TheEngineContext().device;
  stop = 0;
  const bool ownFilters = LayerFiltersApply();
  // Only stages 0 and 1 reach the device. Stages 2 and 3 are still stored, renumbered and marked
  // as used.
  for (DWORD s = 0; s < 2; ++s) {
    const ShaderStage& stage = m_stages[s];
    // The texture is unbound and both operations are switched off, so nothing from an earlier
    // layer stays on the stage. Direct3D ends the stage cascade at a disabled colour operation, so
    // disabling stage 0 also silences stage 1.
    if (!stage.enabled) {
      if (device) {
        device->SetTexture(s, nullptr);
        device->SetTextureStageState(s, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device->SetTextureStageState(s, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
      }
      continue;
    }
    // Ids 2100 to 2119 name cameras 0 to 19, so 2105 asks for camera 5. A negative picture state
    // gives up the whole layer: the material and render states below are not reached, and the
    // other flags keep their earlier values.
    if (stage.texture >= kFirstCameraId && stage.texture <= kLastCameraId &&
        TheMaterialHooks().camera_picture_state(stage.texture - kFirstCameraId) < 0) {
      stop = 1;
      return;
    }
    // Id 2099 means the mesh's own textures. Nothing is bound here, which leaves the stage for the
    // draw to fill.
    if (stage.texture == kDefaultTextureId) {
      use_mesh_textures = 1;
    } else {
      use_mesh_textures = 0;
      if (device) device->SetTexture(s, TheTextureLibrary().GetTexture(stage.texture));
      // Marked outside the device test, so the texture counts as used even when nothing can be
      // bound.
      TheTextureLibrary().MarkUsed(stage.texture);
    }
    if (!device) continue;
    device->SetTextureStageState(s, D3DTSS_COLOROP, static_cast<DWORD>(stage.color_op));
    device->SetTextureStageState(s, D3DTSS_COLORARG1, static_cast<DWORD>(stage.color_arg1));
    device->SetTextureStageState(s, D3DTSS_COLORARG2, static_cast<DWORD>(stage.color_arg2));
    device->SetTextureStageState(s, D3DTSS_ALPHAOP, static_cast<DWORD>(stage.alpha_op));
    device->SetTextureStageState(s, D3DTSS_ALPHAARG1, static_cast<DWORD>(stage.alpha_arg1));
    device->SetTextureStageState(s, D3DTSS_ALPHAARG2, static_cast<DWORD>(stage.alpha_arg2));
    // When the layer's filters do not apply, magnification and minification are linear and mip
    // levels are off.
    device->SetTextureStageState(s, D3DTSS_MAGFILTER,
                                 ownFilters ? static_cast<DWORD>(m_magFilter) : D3DTEXF_LINEAR);
    device->SetTextureStageState(s, D3DTSS_MINFILTER,
                                 ownFilters ? static_cast<DWORD>(m_minFilter) : D3DTEXF_LINEAR);
    device->SetTextureStageState(s, D3DTSS_MIPFILTER,
                                 ownFilters ? static_cast<DWORD>(m_mipFilter) : D3DTEXF_NONE);
    device->SetTextureStageState(s, D3DTSS_MIPMAPLODBIAS, static_cast<DWORD>(m_lodBias));
  }

  transparent = 0;
  // Evaluate has to run before the material is set or its alpha is read, because both use the
  // colours for this time. A diffuse alpha of 0.5 makes the layer transparent even with
  // m_alphaBlend at 0.
  if (m_keyed.m_state) {
    m_keyed.Evaluate(time);
    if (device) device->SetMaterial(&m_keyed.Material());
    own_material = 1;
    if (m_keyed.Material().Diffuse.a < 1.0f) transparent = 1;
  } else {
    own_material = 0;
  }

  // The track is evaluated once for each new time. The argument serves only to detect the change;
  // the key position comes from the frame, so a key rate of 30 at time 2 gives 60. Without a key
  // the stored factor stays.
  if (time != m_lastColorTime) {
    m_lastColorTime = time;
    const CKeyList* keys = m_textureFactorTrack.Keys();
    if (keys && keys->Count() > 0) {
      const SceneFrameState& frame = TheEngineContext().frame;
      const D3DCOLORVALUE& c = m_textureFactorTrack.Evaluate(frame.key_rate * frame.time);
      if (m_textureFactorTrack.HasKey()) m_textureFactor = PackColorValue(c);
    }
  }
  // Skipping the call here lets the code below settle the transparent flag without a device.
  auto state = [device](D3DRENDERSTATETYPE type, DWORD value) {
    if (device) device->SetRenderState(type, value);
  };
  state(D3DRS_TEXTUREFACTOR, m_textureFactor);

  // Values outside 1 to 3 become 3, counterclockwise culling. A mirror reverses the winding of
  // each triangle, so 2 and 3 change places: a stored 0 becomes 3 and then 2. Mode 1, no culling,
  // is unaffected.
  int cull = (m_cullMode < 1 || m_cullMode > 3) ? 3 : m_cullMode;
  if (TheMaterialHooks().mirrored()) cull = cull == 2 ? 3 : cull == 3 ? 2 : cull;
  state(D3DRS_CULLMODE, static_cast<DWORD>(cull));

  // Fog, like lighting below, is only ever switched off here. A layer that wants it on writes
  // nothing and takes the state already on the device.
  if (m_fogOff) state(D3DRS_FOGENABLE, 0);
  // Blending follows either the setting or the material's alpha, and the flag is raised for both,
  // so a blended layer with opaque colours also counts as transparent.
  if (m_alphaBlend || transparent) {
    state(D3DRS_ALPHABLENDENABLE, 1);
    state(D3DRS_SRCBLEND, static_cast<DWORD>(m_srcBlend));
    state(D3DRS_DESTBLEND, static_cast<DWORD>(m_destBlend));
    transparent = 1;
  } else {
    state(D3DRS_ALPHABLENDENABLE, 0);
  }
  state(D3DRS_ZWRITEENABLE, static_cast<DWORD>(m_depthWrite));
  state(D3DRS_ZFUNC, static_cast<DWORD>(m_depthFunc));
  state(D3DRS_FILLMODE, static_cast<DWORD>(m_fillMode));
  if (m_lighting == 0) state(D3DRS_LIGHTING, 0);
  // This runs after the blend states are written, so the layer still blends and only the reported
  // flag is cleared.
  if (m_dontSort && TheMaterialHooks().tank_variant() >= 2) transparent = 0;
  if (m_alphaTest) {
    state(D3DRS_ALPHAREF, static_cast<DWORD>(TruncatedReference(m_alphaRef)));
    state(D3DRS_ALPHATESTENABLE, 1);
    state(D3DRS_ALPHAFUNC, static_cast<DWORD>(m_alphaFunc));
  } else {
    state(D3DRS_ALPHATESTENABLE, 0);
  }
}

void CTextureShader::ReleaseDevice(EffectInstance& instance) { instance.Release(); }

void CTextureShader::RemapTextures(const std::vector<TextureRemap>& remaps) {
  // The mark stops a chain of renumberings: with pairs 5 to 9 and 9 to 12, a stage holding 5
  // becomes 9 and stays there. A stage once changed ignores later calls until Load clears its
  // mark.
  for (const TextureRemap& pair : remaps)
    for (int s = 0; s < kStages; ++s)
      if (m_stages[s].texture == pair.old_id && !m_remapDone[s]) {
        m_stages[s].texture = pair.new_id;
        m_remapDone[s] = 1;
      }
}

void CTextureShader::MarkTextures() const {
  // Covers all four stages, unlike Apply. Ids outside the library's range, such as camera
  // pictures, have no entry to mark.
  for (int s = 0; s < kStages; ++s)
    if (m_stages[s].enabled && m_stages[s].texture >= texture_ids::kFirstEntry &&
        m_stages[s].texture <= texture_ids::kLastEntry)
      TheTextureLibrary().MarkUsed(m_stages[s].texture);
}

const std::uint8_t* CTextureShader::Save(int* size) {
  // The image is built in the m_saved member, so the next Save on this layer replaces what the
  // returned pointer refers to.
  m_saved.Clear();
  // Bytes 20 to 123 have no writer below; the zero fill gives them a fixed value instead of
  // leftover stack contents.
  unsigned char record[kRecordSize] = {};
  WriteInt32(record + 0, enabled);
  WriteInt32(record + 4, m_alphaBlend);
  WriteInt32(record + 8, m_srcBlend);
  WriteInt32(record + 12, m_destBlend);
  WriteUInt32(record + 16, m_textureFactor);
  WriteInt32(record + 124, m_fillMode);
  WriteInt32(record + 128, m_cullMode);
  WriteInt32(record + 132, m_depthWrite);
  WriteInt32(record + 136, m_depthTest);
  WriteInt32(record + 140, m_lighting);
  WriteInt32(record + 144, m_fogOff);
  m_saved.SetChunk(kRecordChunk, record, kRecordSize);

  int partSize = 0;
  const std::uint8_t* part = m_keyed.Save(&partSize);
  if (part) m_saved.SetChunk(kKeyedMaterialChunk, part, partSize);
  part = m_textureFactorTrack.Save(&partSize);
  if (part) m_saved.SetChunk(kTextureFactorTrackChunk, part, partSize);

  unsigned char filters[kFilterRecordSize] = {};
  WriteInt32(filters + 0, m_minFilter);
  WriteInt32(filters + 4, m_magFilter);
  WriteInt32(filters + 8, m_mipFilter);
  WriteInt32(filters + 12, m_lodBias);
  WriteInt32(filters + 16, m_depthFunc);
  WriteInt32(filters + 20, m_alphaFunc);
  WriteFloat(filters + 24, m_alphaRef);
  WriteInt32(filters + 28, m_alphaTest);
  WriteInt32(filters + 32, m_dontSort);
  m_saved.SetChunk(kFilterChunk, filters, kFilterRecordSize);

  for (int s = 0; s < kStages; ++s) {
    // Stage s goes to chunk 10 + s, so stage 1 is chunk 11. The absence of a chunk is what tells
    // Load the stage is off, and the other settings of a disabled stage are not kept.
    if (!m_stages[s].enabled) continue;
    unsigned char stage[ShaderStage::kSize];
    StoreStage(m_stages[s], stage);
    m_saved.SetChunk(kFirstStageChunk + s, stage, ShaderStage::kSize);
  }
  return m_saved.Serialize(size);
}

bool CTextureShader::Load(const void* image, std::size_t length) {
  CChunkContainer container;
  // Nothing has been changed at this point, so a null or unreadable image leaves the layer as it
  // was.
  if (!image || !container.Deserialize(image, length)) return false;
  int size = 0;
  const std::uint8_t* record = container.GetChunk(kRecordChunk, &size);
  // A record shorter than 148 bytes is ignored as a whole and the current values stay; a longer
  // one is accepted and its tail ignored.
  if (record && size >= kRecordSize) {
    enabled = ReadInt32(record + 0);
    m_alphaBlend = ReadInt32(record + 4);
    m_srcBlend = ReadInt32(record + 8);
    m_destBlend = ReadInt32(record + 12);
    m_textureFactor = ReadUInt32(record + 16);
    m_fillMode = ReadInt32(record + 124);
    m_cullMode = ReadInt32(record + 128);
    m_depthWrite = ReadInt32(record + 132);
    m_depthTest = ReadInt32(record + 136);
    m_lighting = ReadInt32(record + 140);
    m_fogOff = ReadInt32(record + 144);
  }
  const std::uint8_t* part = container.GetChunk(kKeyedMaterialChunk, &size);
  if (part) m_keyed.Load(part, static_cast<std::size_t>(size));
  part = container.GetChunk(kTextureFactorTrackChunk, &size);
  if (part) m_textureFactorTrack.Load(part, static_cast<std::size_t>(size));

  const std::uint8_t* filters = container.GetChunk(kFilterChunk, &size);
  if (filters && size >= kFilterRecordSize) {
    m_minFilter = ReadInt32(filters + 0);
    m_magFilter = ReadInt32(filters + 4);
    m_mipFilter = ReadInt32(filters + 8);
    m_lodBias = ReadInt32(filters + 12);
    m_depthFunc = ReadInt32(filters + 16);
    m_alphaFunc = ReadInt32(filters + 20);
    m_alphaRef = ReadFloat(filters + 24);
    m_alphaTest = ReadInt32(filters + 28);
    m_dontSort = ReadInt32(filters + 32);
  } else {
    // Each field of the filter record gets a value here, so a layer that is loaded again keeps
    // nothing from its previous image.
    m_minFilter = 2;
    m_magFilter = 2;
    m_mipFilter = 0;
    m_lodBias = 0;
    m_alphaFunc = 7;
    m_alphaRef = 1.0f;
    m_alphaTest = 0;
    m_dontSort = 0;
    // Relies on m_depthTest, so the main record must be read first.
    m_depthFunc = m_depthTest ? 4 : 8;
  }
  for (int s = 0; s < kStages; ++s) {
    const std::uint8_t* stage = container.GetChunk(kFirstStageChunk + s, &size);
    if (stage && size >= ShaderStage::kSize)
      LoadStage(m_stages[s], stage);
    else
      m_stages[s].enabled = 0;
    // The ids just read may use another library's numbering, so each stage may be renumbered once
    // more.
    m_remapDone[s] = 0;
  }
  // Makes the next Apply evaluate the new track even if its time equals the last one used.
  m_lastColorTime = -1.0f;
  return true;
}

// ---- The shader layers ----

int CShaderEffect::Init() {
  m_shader.Init();
  return CMaterialEffect::Init();
}

int CShaderEffect::PrepareFrames(CFrame* tree) {
  // Siblings are walked in the loop and children by recursion, so stack use grows with the depth
  // of the tree, not its width. PrepareMesh is virtual and reaches the derived kind's version; a
  // null tree is simply done.
  for (CFrame* f = tree; f; f = f->m_next.get()) {
    if (f->m_mesh) PrepareMesh(f->m_mesh.get());
    if (f->m_child) PrepareFrames(f->m_child.get());
  }
  return 1;
}

// Until the kind's own program draws, the layer sets the states of its Texture Shader.
void CShaderEffect::Apply(float time) {
  m_ready = 0;
  if (!m_initialised && !Init()) return;
  m_shader.Apply(time);
  // The frame tree holds this layer and not the inner shader, so the results must be copied here
  // after each Apply, including the one that stopped.
  stop = m_shader.stop;
  transparent = m_shader.transparent;
  own_material = m_shader.own_material;
  use_mesh_textures = m_shader.use_mesh_textures;
}

int CShaderEffect::Draw(float, EffectInstance& instance, int setMaterials, int setTextures) {
  CMeshObject* owner = instance.owner;
  IDirect3DDevice8* device = TheEngineContext().device;
  // The geometry comes from the instance, but the subset count, materials and texture ids come
  // from its owner, so both are needed.
  if (!instance.mesh || !owner) return 1;
  for (unsigned i = 0; i < owner->m_subsetCount; ++i) {
    if (device && i < owner->m_materials.size() && owner->m_useMaterials && setMaterials)
      device->SetMaterial(&owner->m_materials[i]);
    // Textures are set only when setTextures is exactly 1, while any nonzero setMaterials will do.
    // A subset with no entry, or an id of 0 or less, is still drawn, with whatever is bound at
    // that moment.
    if (device && setTextures == 1 && i < owner->m_textureIds.size() &&
        owner->m_textureIds[i] > 0) {
      device->SetTexture(0, TheTextureLibrary().GetTexture(owner->m_textureIds[i]));
      TheTextureLibrary().MarkUsed(owner->m_textureIds[i]);
    }
    instance.mesh->DrawSubset(i);
  }
  return 1;
}

void CShaderEffect::RemapTextures(const std::vector<TextureRemap>& remaps) {
  m_shader.RemapTextures(remaps);
}

void CShaderEffect::MarkTextures() const { m_shader.MarkTextures(); }

const std::uint8_t* CShaderEffect::Save(int* size) {
  m_saved.Clear();
  unsigned char light[4];
  WriteInt32(light, m_lightIndex);
  m_saved.SetChunk(kLightChunk, light, 4);
  int partSize = 0;
  // The inner shader builds its image in its own container, which becomes one chunk of this one.
  const std::uint8_t* part = m_shader.Save(&partSize);
  if (part) m_saved.SetChunk(kShaderChunk, part, partSize);
  return m_saved.Serialize(size);
}

bool CShaderEffect::Load(const void* image, std::size_t length) {
  CChunkContainer container;
  if (!image || !container.Deserialize(image, length)) return false;
  int size = 0;
  const std::uint8_t* light = container.GetChunk(kLightChunk, &size);
  // A missing or short light chunk keeps the current index, and a missing shader chunk keeps the
  // current shader.
  if (light && size >= 4) m_lightIndex = ReadInt32(light);
  const std::uint8_t* part = container.GetChunk(kShaderChunk, &size);
  if (part) m_shader.Load(part, static_cast<std::size_t>(size));
  return true;
}

// ---- Null ----

const std::uint8_t* CNullEffect::Save(int* size) {
  *size = sizeof kImage;
  // Points at a static constant of four bytes, so the image needs no buffer and outlives the
  // layer.
  return reinterpret_cast<const std::uint8_t*>(kImage);
}

// There is nothing to restore, so the bytes are not examined and even a null image succeeds.
bool CNullEffect::Load(const void*, std::size_t) { return true; }
