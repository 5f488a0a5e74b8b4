// Device state setters and getters, and state blocks.
#include <cmath>

#include "render/device/gl_device.h"
#include "render/device/gl_resources.h"
#include "render/device/state_block.h"

namespace {

// Render states that change the generated program.
bool ChangesProgram(DWORD s) {
  // A state listed here makes SetRenderState set keyDirty_; any other changed state sets only
  // fixedDirty_ and bumps miscVersion_. A render state that starts to shape the program has to be
  // added here, or a change to it leaves keyDirty_ unset.
  switch (s) {
    case D3DRS_LIGHTING:
    case D3DRS_COLORVERTEX:
    case D3DRS_LOCALVIEWER:
    case D3DRS_NORMALIZENORMALS:
    case D3DRS_DIFFUSEMATERIALSOURCE:
    case D3DRS_SPECULARMATERIALSOURCE:
    case D3DRS_AMBIENTMATERIALSOURCE:
    case D3DRS_EMISSIVEMATERIALSOURCE:
    case D3DRS_FOGENABLE:
    case D3DRS_FOGTABLEMODE:
    case D3DRS_FOGVERTEXMODE:
    case D3DRS_RANGEFOGENABLE:
    case D3DRS_SPECULARENABLE:
    case D3DRS_SHADEMODE:
    case D3DRS_ALPHATESTENABLE:
    case D3DRS_ALPHAFUNC:
    case D3DRS_CLIPPLANEENABLE:
      return true;
    default:
      return false;
  }
}

// The counterpart for SetTextureStageState: a type listed here sets keyDirty_ when its value
// changes, the others only bump miscVersion_.
bool StageChangesProgram(DWORD t) {
  switch (t) {
    case D3DTSS_COLOROP:
    case D3DTSS_COLORARG0:
    case D3DTSS_COLORARG1:
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAOP:
    case D3DTSS_ALPHAARG0:
    case D3DTSS_ALPHAARG1:
    case D3DTSS_ALPHAARG2:
    case D3DTSS_RESULTARG:
    case D3DTSS_TEXCOORDINDEX:
    case D3DTSS_TEXTURETRANSFORMFLAGS:
      return true;
    default:
      return false;
  }
}

// Row-by-column product a * b. With Direct3D's row vectors the result applies a first and b
// second, so callers must mind the order of the arguments.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
  D3DMATRIX r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
      r.m[i][j] = s;
    }
  return r;
}

}  // namespace

// While recording_ is set the value goes only into that block, along with the mask bit that tells
// Apply to use it, and the device's own state stays as it was. The setters below split the same
// way, and check their arguments before the split, so a bad call fails during recording too.
HRESULT GlDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  if (state >= D3DRS_MAX) return D3DERR_INVALIDCALL;
  if (recording_) {
    recording_->values.renderStates[state] = value;
    recording_->renderStates.set(state);
    return D3D_OK;
  }
  // An unchanged value returns before the flags and the counter are touched, so setting the same
  // state again causes no later refresh.
  if (state_.renderStates[state] == value) return D3D_OK;
  state_.renderStates[state] = value;
  if (ChangesProgram(state)) keyDirty_ = true;
  fixedDirty_ = true;
  ++miscVersion_;
  return D3D_OK;
}

// The getters read state_ and the device's bindings even while a block is recorded, so a value
// that was just recorded does not show up here.
HRESULT GlDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  if (state >= D3DRS_MAX || !value) return D3DERR_INVALIDCALL;
  *value = state_.renderStates[state];
  return D3D_OK;
}

HRESULT GlDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  if (stage >= D3DTEXTURE_STAGES || type >= D3DTSS_MAX) return D3DERR_INVALIDCALL;
  if (recording_) {
    recording_->values.stageStates[stage][type] = value;
    recording_->stageStates[stage].set(type);
    return D3D_OK;
  }
  if (state_.stageStates[stage][type] == value) return D3D_OK;
  state_.stageStates[stage][type] = value;
  if (StageChangesProgram(type)) keyDirty_ = true;
  ++miscVersion_;
  return D3D_OK;
}

HRESULT GlDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
  if (stage >= D3DTEXTURE_STAGES || type >= D3DTSS_MAX || !value) return D3DERR_INVALIDCALL;
  *value = state_.stageStates[stage][type];
  return D3D_OK;
}

// Unlike the render states, the matrix is not compared with the stored one: each call outside
// recording counts as a change, even with equal contents.
HRESULT GlDevice::SetTransform(D3DTRANSFORMSTATETYPE id, const D3DMATRIX* matrix) {
  int slot = TransformSlot(id);
  if (slot < 0 || !matrix) return D3DERR_INVALIDCALL;
  if (recording_) {
    recording_->values.transforms[slot] = *matrix;
    recording_->transforms.set(slot);
    return D3D_OK;
  }
  state_.transforms[slot] = *matrix;
  ++transformVersion_;
  // Lights are given in world space, so anything worked out for them in view space goes stale when
  // the view changes. World, projection and texture matrices leave lightVersion_ alone.
  if (id == D3DTS_VIEW) ++lightVersion_;
  return D3D_OK;
}

HRESULT GlDevice::GetTransform(D3DTRANSFORMSTATETYPE id, D3DMATRIX* matrix) {
  int slot = TransformSlot(id);
  if (slot < 0 || !matrix) return D3DERR_INVALIDCALL;
  *matrix = state_.transforms[slot];
  return D3D_OK;
}

HRESULT GlDevice::MultiplyTransform(D3DTRANSFORMSTATETYPE id, const D3DMATRIX* matrix) {
  int slot = TransformSlot(id);
  if (slot < 0 || !matrix) return D3DERR_INVALIDCALL;
  // The new matrix goes on the left, so it acts on a point before the stored one does. If the slot
  // holds a move by 5 along x and the argument scales by 2, a point at x = 1 ends at 1 * 2 + 5 =
  // 7; the other order would give 12.
  D3DMATRIX m = Multiply(*matrix, state_.transforms[slot]);
  return SetTransform(id, &m);
}

HRESULT GlDevice::SetClipPlane(DWORD index, const float* plane) {
  if (index >= kMaxClipPlanes || !plane) return D3DERR_INVALIDCALL;
  if (recording_) {
    for (int i = 0; i < 4; ++i) recording_->values.clipPlanes[index][i] = plane[i];
    recording_->clipPlanes.set(index);
    return D3D_OK;
  }
  for (int i = 0; i < 4; ++i) state_.clipPlanes[index][i] = plane[i];
  // Clip planes have no counter of their own and share the one of the transforms.
  ++transformVersion_;
  return D3D_OK;
}

HRESULT GlDevice::GetClipPlane(DWORD index, float* plane) {
  if (index >= kMaxClipPlanes || !plane) return D3DERR_INVALIDCALL;
  for (int i = 0; i < 4; ++i) plane[i] = state_.clipPlanes[index][i];
  return D3D_OK;
}

HRESULT GlDevice::SetViewport(const D3DVIEWPORT8* vp) {
  // Without a render target there is nothing to check the rectangle against, so the call is
  // refused, also during recording.
  if (!vp || !renderTarget_) return D3DERR_INVALIDCALL;
  const D3DSURFACE_DESC& d = renderTarget_->desc();
  // X and Y are compared with the target first, because the subtractions after them are unsigned:
  // on a target 640 wide, X = 700 would wrap to a huge remainder and let nearly any width through.
  // X = 600 leaves room for a Width of at most 40. The depth tests are negated range checks, so
  // that a NaN, which fails every comparison, is refused too.
  if (vp->Width == 0 || vp->Height == 0 || vp->X > d.Width || vp->Y > d.Height ||
      vp->Width > d.Width - vp->X || vp->Height > d.Height - vp->Y ||
      !(vp->MinZ >= 0.0f && vp->MinZ <= 1.0f) || !(vp->MaxZ >= 0.0f && vp->MaxZ <= 1.0f))
    return D3DERR_INVALIDCALL;
  if (recording_) {
    recording_->values.viewport = *vp;
    recording_->viewport = true;
    return D3D_OK;
  }
  state_.viewport = *vp;
  fixedDirty_ = true;
  ++miscVersion_;
  return D3D_OK;
}

HRESULT GlDevice::GetViewport(D3DVIEWPORT8* vp) {
  if (!vp) return D3DERR_INVALIDCALL;
  *vp = state_.viewport;
  return D3D_OK;
}

HRESULT GlDevice::SetMaterial(const D3DMATERIAL8* material) {
  if (!material) return D3DERR_INVALIDCALL;
  if (recording_) {
    recording_->values.material = *material;
    recording_->material = true;
    return D3D_OK;
  }
  // The program leaves out the specular term of a material without a specular colour.
  if (BlackColor(state_.material.Specular) != BlackColor(material->Specular)) keyDirty_ = true;
  // Stored only after the comparison above, which needs the old specular colour. materialVersion_
  // then rises on each such call, whether or not the material differs.
  state_.material = *material;
  ++materialVersion_;
  return D3D_OK;
}

HRESULT GlDevice::GetMaterial(D3DMATERIAL8* material) {
  if (!material) return D3DERR_INVALIDCALL;
  *material = state_.material;
  return D3D_OK;
}

HRESULT GlDevice::SetLight(DWORD index, const D3DLIGHT8* light) {
  if (index >= kMaxLights || !light) return D3DERR_INVALIDCALL;
  // The type has to lie from point (1) to directional (3). The negated range test refuses NaN
  // together with negative values.
  if (light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL || !(light->Range >= 0.0f))
    return D3DERR_INVALIDCALL;
  if (recording_) {
    recording_->values.lights[index] = *light;
    recording_->values.lightSet[index] = true;
    recording_->lights.set(index);
    return D3D_OK;
  }
  // The program follows each active light's type, and leaves out the specular term of one
  // without a specular colour.
  if (state_.lightEnabled[index] &&
      (state_.lights[index].Type != light->Type ||
       BlackColor(state_.lights[index].Specular) != BlackColor(light->Specular)))
    keyDirty_ = true;
  // A light that is off can change its type without touching the key, since LightEnable sets
  // keyDirty_ when it is switched on.
  state_.lights[index] = *light;
  state_.lightSet[index] = true;
  ++lightVersion_;
  return D3D_OK;
}

HRESULT GlDevice::GetLight(DWORD index, D3DLIGHT8* light) {
  // An index counts as set once SetLight or LightEnable has reached the device for it; before that
  // there is no light to return.
  if (index >= kMaxLights || !light || !state_.lightSet[index]) return D3DERR_INVALIDCALL;
  *light = state_.lights[index];
  return D3D_OK;
}

HRESULT GlDevice::LightEnable(DWORD index, BOOL enable) {
  if (index >= kMaxLights) return D3DERR_INVALIDCALL;
  if (recording_) {
    // A default light is recorded only when neither the block nor the device has one at this
    // index. If the device has one, just the enable is recorded, and applying the block switches
    // that light without replacing its values.
    if (!recording_->values.lightSet[index] && !state_.lightSet[index]) {
      recording_->values.lights[index] = DefaultLight();
      recording_->values.lightSet[index] = true;
      recording_->lights.set(index);
    }
    recording_->values.lightEnabled[index] = enable != FALSE;
    recording_->lightEnables.set(index);
    return D3D_OK;
  }
  // This also happens when the call switches the light off: after it, GetLight returns the default
  // light and GetLightEnable returns FALSE instead of an error.
  if (!state_.lightSet[index]) {
    state_.lights[index] = DefaultLight();
    state_.lightSet[index] = true;
  }
  bool on = enable != FALSE;
  // Only a real switch marks the key and the lights as changed; enabling a light twice has no
  // further effect.
  if (state_.lightEnabled[index] != on) {
    state_.lightEnabled[index] = on;
    keyDirty_ = true;
    ++lightVersion_;
  }
  return D3D_OK;
}

HRESULT GlDevice::GetLightEnable(DWORD index, BOOL* enable) {
  if (index >= kMaxLights || !enable || !state_.lightSet[index]) return D3DERR_INVALIDCALL;
  *enable = state_.lightEnabled[index] ? TRUE : FALSE;
  return D3D_OK;
}

HRESULT GlDevice::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) {
  if (stage >= D3DTEXTURE_STAGES) return D3DERR_INVALIDCALL;
  // The cast at run time gives null for an object that is not one of this implementation's
  // textures. Such an object is refused, and so is a texture that belongs to another device.
  GlTextureBase* t = texture ? dynamic_cast<GlTextureBase*>(texture) : nullptr;
  if (texture && (!t || t->device() != this)) return D3DERR_INVALIDCALL;
  if (recording_) {
    recording_->SetTexture(stage, t);
    return D3D_OK;
  }
  GlTextureBase* old = textures_[stage];
  if (old == t) return D3D_OK;
  // 0 is no texture, 2 a cube texture and 1 any other. Only a change of kind sets keyDirty_: going
  // from one 2D texture to another keeps the key, going to a cube texture or to none does not.
  auto kind = [](GlTextureBase* x) { return x ? (x->type() == D3DRTYPE_CUBETEXTURE ? 2 : 1) : 0; };
  if (kind(old) != kind(t)) keyDirty_ = true;
  if (t) t->Bind();
  textures_[stage] = t;
  // Resets the entry kept for this stage, since the texture has changed. Stages from
  // D3DTEXTURE_SAMPLERS up can hold a texture but have no entry to reset.
  if (stage < D3DTEXTURE_SAMPLERS) boundUnit_[stage] = ~0u;
  // The old texture is let go last, when textures_ no longer points to it.
  if (old) old->Unbind();
  return D3D_OK;
}

HRESULT GlDevice::GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) {
  if (stage >= D3DTEXTURE_STAGES || !texture) return D3DERR_INVALIDCALL;
  GlTextureBase* t = textures_[stage];
  *texture = nullptr;
  if (!t) return D3D_OK;
  // The caller gets a reference of its own and has to release it. An empty stage is no error: it
  // returns D3D_OK with a null pointer.
  t->DoAddRef();
  *texture = dynamic_cast<IDirect3DBaseTexture8*>(t);
  return D3D_OK;
}

HRESULT GlDevice::ValidateDevice(DWORD* passes) {
  if (!passes) return D3DERR_INVALIDCALL;
  *passes = 1;
  return D3D_OK;
}

// Bit 0 tells the two uses of the handle apart. A format such as 0x142 (position, diffuse colour,
// one texture coordinate set) is even and passes without a lookup, while an odd value must be a
// key of vertexShaders_.
HRESULT GlDevice::SetVertexShader(DWORD handle) {
  // Odd handles are created shaders; even ones vertex formats.
  if ((handle & D3DFVF_RESERVED0) && !vertexShaders_.count(handle)) return D3DERR_INVALIDCALL;
  if (recording_) {
    recording_->values.vertexShader = handle;
    recording_->vertexShader = true;
    return D3D_OK;
  }
  if (state_.vertexShader != handle) {
    state_.vertexShader = handle;
    keyDirty_ = true;
    fixedDirty_ = true;  // clip distances are on only for transformed vertices
  }
  return D3D_OK;
}

HRESULT GlDevice::GetVertexShader(DWORD* handle) {
  if (!handle) return D3DERR_INVALIDCALL;
  *handle = state_.vertexShader;
  return D3D_OK;
}

HRESULT GlDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) {
  if (stream != 0) return D3DERR_INVALIDCALL;
  // The static cast needs a buffer made by this implementation; after it, only the owning device
  // is compared.
  GlVertexBuffer* b = buffer ? static_cast<GlVertexBuffer*>(buffer) : nullptr;
  if (b && b->device() != this) return D3DERR_INVALIDCALL;
  if (recording_) {
    recording_->SetStream(b, stride);
    return D3D_OK;
  }
  // The new buffer is bound before the old one is unbound, so setting the same buffer again does
  // not let go of it in between. There is no early return for that case because the stride may
  // still differ.
  if (b) b->Bind();
  if (stream_) stream_->Unbind();
  stream_ = b;
  streamStride_ = stride;
  return D3D_OK;
}

HRESULT GlDevice::GetStreamSource(UINT stream, IDirect3DVertexBuffer8** buffer, UINT* stride) {
  if (stream != 0 || !buffer || !stride) return D3DERR_INVALIDCALL;
  *buffer = stream_;
  *stride = streamStride_;
  // The caller owns the reference added here. With no buffer set it gets null and the stored
  // stride, and the call still succeeds.
  if (stream_) stream_->AddRef();
  return D3D_OK;
}

HRESULT GlDevice::SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex) {
  GlIndexBuffer* b = buffer ? static_cast<GlIndexBuffer*>(buffer) : nullptr;
  if (b && b->device() != this) return D3DERR_INVALIDCALL;
  if (recording_) {
    recording_->SetIndices(b, baseVertexIndex);
    return D3D_OK;
  }
  // Bind before Unbind for the same reason as in SetStreamSource; here it is the base vertex that
  // may change while the buffer stays.
  if (b) b->Bind();
  if (indices_) indices_->Unbind();
  indices_ = b;
  baseVertex_ = baseVertexIndex;
  return D3D_OK;
}

HRESULT GlDevice::GetIndices(IDirect3DIndexBuffer8** buffer, UINT* baseVertexIndex) {
  if (!buffer || !baseVertexIndex) return D3DERR_INVALIDCALL;
  *buffer = indices_;
  *baseVertexIndex = baseVertex_;
  if (indices_) indices_->AddRef();
  return D3D_OK;
}

// ---- state blocks ----------------------------------------------------------------------------

HRESULT GlDevice::BeginStateBlock() {
  // Recordings do not nest. A non-null recording_ is itself the mark that one is running, so the
  // new empty block redirects the setters from here on.
  if (recording_) return D3DERR_INVALIDCALL;
  recording_ = std::make_unique<StateBlock>();
  return D3D_OK;
}

HRESULT GlDevice::EndStateBlock(DWORD* token) {
  if (!recording_ || !token) return D3DERR_INVALIDCALL;
  *token = nextStateBlock_++;
  // The move leaves recording_ null, which ends the recording and sends the setters back to the
  // device. The token comes from the counter CreateStateBlock uses too, so the two kinds of block
  // do not clash in stateBlocks_.
  stateBlocks_[*token] = std::move(recording_);
  return D3D_OK;
}

HRESULT GlDevice::ApplyStateBlock(DWORD token) {
  auto it = stateBlocks_.find(token);
  // Refused while recording, because Apply works through the device's setters and would then write
  // into the block being recorded instead of the device.
  if (it == stateBlocks_.end() || recording_) return D3DERR_INVALIDCALL;
  it->second->Apply(*this);
  return D3D_OK;
}

HRESULT GlDevice::CaptureStateBlock(DWORD token) {
  auto it = stateBlocks_.find(token);
  if (it == stateBlocks_.end() || recording_) return D3DERR_INVALIDCALL;
  it->second->Capture(*this);
  return D3D_OK;
}

HRESULT GlDevice::DeleteStateBlock(DWORD token) {
  auto it = stateBlocks_.find(token);
  if (it == stateBlocks_.end() || recording_) return D3DERR_INVALIDCALL;
  // Erasing destroys the block, and its destructor unbinds the textures and buffers it held.
  stateBlocks_.erase(it);
  return D3D_OK;
}

HRESULT GlDevice::CreateStateBlock(D3DSTATEBLOCKTYPE type, DWORD* token) {
  if (!token || recording_ || type < D3DSBT_ALL || type > D3DSBT_VERTEXSTATE)
    return D3DERR_INVALIDCALL;
  auto block = std::make_unique<StateBlock>();
  // The type has to be selected first: Capture copies only what the masks name, and a new block's
  // masks are empty.
  block->SelectType(type);
  block->Capture(*this);
  *token = nextStateBlock_++;
  stateBlocks_[*token] = std::move(block);
  return D3D_OK;
}

// Gives back the holds that SetTexture, SetStream and SetIndices took, whether the block was
// recorded or captured.
StateBlock::~StateBlock() {
  for (auto* t : textures)
    if (t) t->Unbind();
  if (stream) stream->Unbind();
  if (indices) indices->Unbind();
}

void StateBlock::SelectType(D3DSTATEBLOCKTYPE type) {
  // A block of type ALL counts as pixel and vertex block as well, so the vertex part below also
  // runs for it.
  bool all = type == D3DSBT_ALL, pixel = all || type == D3DSBT_PIXELSTATE,
       vertex = all || type == D3DSBT_VERTEXSTATE;
  for (DWORD s = 0; s < D3DRS_MAX; ++s)
    if (all || (pixel && IsPixelRenderState(s)) || (vertex && IsVertexRenderState(s)))
      renderStates.set(s);
  // Stage state types start at 1, so index 0 stays unselected. What IsVertexStageState refuses
  // belongs to the pixel part, which leaves no type without a part.
  for (DWORD st = 0; st < D3DTEXTURE_STAGES; ++st)
    for (DWORD t = 1; t < D3DTSS_MAX; ++t)
      if (all || (vertex && IsVertexStageState(t)) || (pixel && !IsVertexStageState(t)))
        stageStates[st].set(t);
  if (vertex) {
    clipPlanes.set();
    lights.set();
    lightEnables.set();
    vsConstants.set();
    vertexShader = true;
  }
  // Transforms, material, viewport and the texture and buffer bindings belong to full blocks only.
  if (all) {
    transforms.set();
    material = viewport = true;
    for (bool& b : textureSet) b = true;
    streamSet = indicesSet = true;
  }
}

// Used both for recording and by Capture. Binding first keeps a texture held when it is captured
// again over itself. A null texture is marked as set too, so that applying the block clears the
// stage.
void StateBlock::SetTexture(DWORD stage, GlTextureBase* texture) {
  if (texture) texture->Bind();
  if (textures[stage]) textures[stage]->Unbind();
  textures[stage] = texture;
  textureSet[stage] = true;
}

void StateBlock::SetStream(GlVertexBuffer* buffer, UINT stride) {
  if (buffer) buffer->Bind();
  if (stream) stream->Unbind();
  stream = buffer;
  streamStride = stride;
  streamSet = true;
}

void StateBlock::SetIndices(GlIndexBuffer* buffer, UINT base) {
  if (buffer) buffer->Bind();
  if (indices) indices->Unbind();
  indices = buffer;
  baseVertex = base;
  indicesSet = true;
}

// Refreshes the values of the selected states and leaves the masks alone, so a recorded block
// keeps covering just what was recorded.
void StateBlock::Capture(GlDevice& d) {
  const DeviceState& s = d.state_;
  for (DWORD i = 0; i < D3DRS_MAX; ++i)
    if (renderStates.test(i)) values.renderStates[i] = s.renderStates[i];
  for (DWORD st = 0; st < D3DTEXTURE_STAGES; ++st)
    for (DWORD t = 0; t < D3DTSS_MAX; ++t)
      if (stageStates[st].test(t)) values.stageStates[st][t] = s.stageStates[st][t];
  for (DWORD i = 0; i < kTransformSlots; ++i)
    if (transforms.test(i)) values.transforms[i] = s.transforms[i];
  for (DWORD i = 0; i < kMaxLights; ++i) {
    if (lights.test(i)) {
      values.lights[i] = s.lights[i];
      // The flag is copied with the light, so that Apply can tell a light the device had from an
      // index that was unset at capture.
      values.lightSet[i] = s.lightSet[i];
    }
    if (lightEnables.test(i)) values.lightEnabled[i] = s.lightEnabled[i];
  }
  for (DWORD i = 0; i < kMaxClipPlanes; ++i)
    if (clipPlanes.test(i)) values.clipPlanes[i] = s.clipPlanes[i];
  if (material) values.material = s.material;
  if (viewport) values.viewport = s.viewport;
  if (vertexShader) values.vertexShader = s.vertexShader;
  for (DWORD i = 0; i < kVertexShaderConstants; ++i)
    if (vsConstants.test(i)) values.vsConstants[i] = s.vsConstants[i];
  // Bindings go through the block's own setters, which move its holds from the old objects to the
  // new ones.
  for (DWORD i = 0; i < D3DTEXTURE_STAGES; ++i)
    if (textureSet[i]) SetTexture(i, d.textures_[i]);
  if (streamSet) SetStream(d.stream_, d.streamStride_);
  if (indicesSet) SetIndices(d.indices_, d.baseVertex_);
}

// Goes through the device's setters rather than copying into state_, so that their checks, dirty
// flags and counters work as for a direct call. Their results are not looked at: a value the
// device refuses leaves that state as it was, and the rest is still applied.
void StateBlock::Apply(GlDevice& d) {
  for (DWORD i = 0; i < D3DRS_MAX; ++i)
    if (renderStates.test(i))
      d.SetRenderState(static_cast<D3DRENDERSTATETYPE>(i), values.renderStates[i]);
  for (DWORD st = 0; st < D3DTEXTURE_STAGES; ++st)
    for (DWORD t = 0; t < D3DTSS_MAX; ++t)
      if (stageStates[st].test(t))
        d.SetTextureStageState(st, static_cast<D3DTEXTURESTAGESTATETYPE>(t),
                               values.stageStates[st][t]);
  // Must keep the order of TransformSlot: view 0, projection 1, world matrices 2 to 5, texture
  // matrices 6 to 13.
  static const D3DTRANSFORMSTATETYPE ids[kTransformSlots] = {
      D3DTS_VIEW,     D3DTS_PROJECTION, D3DTS_WORLD,    D3DTS_WORLD1,   D3DTS_WORLD2,
      D3DTS_WORLD3,   D3DTS_TEXTURE0,   D3DTS_TEXTURE1, D3DTS_TEXTURE2, D3DTS_TEXTURE3,
      D3DTS_TEXTURE4, D3DTS_TEXTURE5,   D3DTS_TEXTURE6, D3DTS_TEXTURE7};
  for (DWORD i = 0; i < kTransformSlots; ++i)
    if (transforms.test(i)) d.SetTransform(ids[i], &values.transforms[i]);
  for (DWORD i = 0; i < kMaxLights; ++i) {
    if (lights.test(i) && values.lightSet[i]) d.SetLight(i, &values.lights[i]);
    // An index unset in both block and device is skipped, since LightEnable would create a default
    // light there. If light 5 was unset at capture and set and enabled since, it keeps its values
    // and is switched off.
    if (lightEnables.test(i) && (values.lightSet[i] || d.state_.lightSet[i]))
      d.LightEnable(i, values.lightEnabled[i]);
  }
  for (DWORD i = 0; i < kMaxClipPlanes; ++i)
    if (clipPlanes.test(i)) d.SetClipPlane(i, values.clipPlanes[i].data());
  if (material) d.SetMaterial(&values.material);
  if (viewport) d.SetViewport(&values.viewport);
  if (vertexShader) d.SetVertexShader(values.vertexShader);
  // Registers are sent one by one, so those between selected ones keep their values.
  for (DWORD i = 0; i < kVertexShaderConstants; ++i)
    if (vsConstants.test(i)) d.SetVertexShaderConstant(i, values.vsConstants[i].data(), 1);
  for (DWORD i = 0; i < D3DTEXTURE_STAGES; ++i)
    if (textureSet[i])
      d.SetTexture(i, textures[i] ? dynamic_cast<IDirect3DBaseTexture8*>(textures[i]) : nullptr);
  if (streamSet) d.SetStreamSource(0, stream, streamStride);
  if (indicesSet) d.SetIndices(indices, baseVertex);
}
