// Projection, evaluation, levelling, gizmo, render to texture and the stored form of a camera.
#include "engine/objects/camera.h"

#include <cmath>

#include "engine/storage/animation_recording.h"
#include "engine/objects/engine_context.h"
#include "engine/objects/record_bytes.h"

using namespace pelagor::storage;

namespace {

D3DXVECTOR3 CameraRow(const D3DXMATRIX& m, int row) { return {m.m[row][0], m.m[row][1], m.m[row][2]}; }

void SetCameraRow(D3DXMATRIX& m, int row, const D3DVECTOR& v, float w) {
  m.m[row][0] = v.x;
  m.m[row][1] = v.y;
  m.m[row][2] = v.z;
  m.m[row][3] = w;
}

// The test is exact, with no tolerance. Level applies it to the output of D3DXVec3Normalize, which
// gives a zero vector when its input has no usable length.
bool IsZeroVector(const D3DXVECTOR3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// Null is accepted, and the pointer is cleared after the release, so a second call on the same
// pointer does nothing and later null tests see that the object is gone.
template <typename T>
void ReleaseRef(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

}  // namespace

CCamera::CCamera(int index) : m_index(index) {
  m_position = {10.0f, 0.0f, 0.0f};
  m_direction = {1.0f, 0.5f, 0.0f};
  m_up = {0.0f, 1.0f, 0.0f};
  m_changed = 1.0f;
  // DrawGizmo rewrites only red, green and blue, so the alpha of 1 set here is the one the marker
  // keeps.
  m_gizmoMaterial.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
  D3DXMatrixIdentity(&m_view);
  D3DXMatrixIdentity(&m_rotation);
  // The field defaults are already in place here. A field of view of 0.7853982 gives a cotangent
  // of about 2.414, so _22 is 2.414 and _11 is 2.414 / 1.33, about 1.815.
  BuildProjection();
}

CCamera::~CCamera() { ReleaseRenderTargets(); }

void CCamera::SetProjection(float fieldOfView, float aspect, float nearPlane, float farPlane) {
  m_fieldOfView = fieldOfView;
  m_aspect = aspect;
  m_near = nearPlane;
  m_far = farPlane;
  BuildProjection();
}

// Builds a left-handed perspective matrix for row vectors. _34 = 1 copies the view depth into w,
// and after the division by w the near plane lands on depth 0 and the far plane on depth 1. The
// near and far distances must differ, and neither the aspect nor the field of view may be 0,
// because each of them ends up in a divisor.
void CCamera::BuildProjection() {
  const float cot = 1.0f / std::tan(m_fieldOfView / 2.0f);
  m_projection = D3DXMATRIX();
  m_projection._11 = cot / m_aspect;
  m_projection._22 = cot;
  m_projection._33 = m_far / (m_far - m_near);
  m_projection._34 = 1.0f;
  m_projection._43 = -m_near * m_far / (m_far - m_near);
}

// The projection is not rebuilt here, and a later Evaluate does not make up for it: when the track
// returns this same value it finds no change. The caller has to call BuildProjection.
void CCamera::SetFieldOfView(float radians) {
  m_fieldOfView = radians;
  const auto& frame = TheEngineContext().frame;
  // The keyed flag is tested first, so a camera that is not keyed never reaches RecordValue.
  if (m_cameraKeyed && m_fieldOfViewTrack.RecordValue(radians, frame.time, frame.key_rate))
    m_fieldOfViewTrack.InvalidateTime();
}

void CCamera::SetAspect(float ratio) {
  m_aspect = ratio;
  const auto& frame = TheEngineContext().frame;
  if (m_cameraKeyed && m_aspectTrack.RecordValue(ratio, frame.time, frame.key_rate))
    m_aspectTrack.InvalidateTime();
}

// Samples the camera's own tracks first, then lets the base class compose m_world, and last
// derives the view and rotation matrices from it. The view must come after the base call, or it
// would lag one evaluation behind.
const D3DXMATRIX& CCamera::Evaluate(float t) {
  if (t != m_cameraLastTime && m_cameraKeyed) {
    // Tracks are addressed in key units, not seconds: at t = 2 with a rate of 6 the key time is
    // 12. The rate is the scene's, not m_cameraRate.
    const float keyTime = t * TheEngineContext().frame.key_rate;
    bool changed = false;
    const float fov = m_fieldOfViewTrack.Evaluate(keyTime).value;
    // A track without keys must not override the value that was set by hand, so its result counts
    // only when HasKey is true.
    if (m_fieldOfViewTrack.HasKey() && fov != m_fieldOfView) {
      m_fieldOfView = fov;
      changed = true;
    }
    const float aspect = m_aspectTrack.Evaluate(keyTime).value;
    if (m_aspectTrack.HasKey() && aspect != m_aspect) {
      m_aspect = aspect;
      changed = true;
    }
    if (changed) BuildProjection();
  }
  CAnimTransform::Evaluate(t);
  D3DXMATRIX view;
  // D3DXMatrixInverse returns null for a matrix that cannot be inverted, for example one with a
  // zero scale. The previous view then stays in use.
  if (D3DXMatrixInverse(&view, nullptr, &m_world)) m_view = view;
  m_cameraLastTime = t;
  m_rotation = m_world;
  // With the translation row cleared, m_rotation keeps only the upper 3x3 part of the world
  // matrix.
  m_rotation._41 = m_rotation._42 = m_rotation._43 = 0.0f;
  return m_world;
}

// Works from the rows of m_world (0 right, 1 up, 2 forward, 3 position), so Evaluate must have
// brought that matrix up to date. A forward row without length returns before anything is changed.
void CCamera::Level() {
  D3DXVECTOR3 d;
  const D3DXVECTOR3 row2 = CameraRow(m_world, 2);
  D3DXVec3Normalize(&d, &row2);
  if (IsZeroVector(d)) return;
  // This is the world up minus its part along d. For d = (0.6, 0.8, 0) it gives (-0.48, 0.36, 0),
  // which normalizes to (-0.8, 0.6, 0), perpendicular to d.
  D3DXVECTOR3 up(-d.x * d.y, 1.0f - d.y * d.y, -d.y * d.z);
  D3DXVec3Normalize(&up, &up);
  if (IsZeroVector(up)) {
    // Looking straight up or down: the world up gives no basis, keep the previous up.
    const D3DXVECTOR3 previous = CameraRow(m_world, 1);
    // The same projection is applied to the old up row; d has unit length, so the dot product is
    // the length to remove.
    const float along = D3DXVec3Dot(&d, &previous);
    const D3DXVECTOR3 perpendicular = previous - d * along;
    D3DXVec3Normalize(&up, &perpendicular);
    if (IsZeroVector(up)) return;
  }
  D3DXVECTOR3 right;
  // Up cross forward gives the right axis in a left-handed system: (0, 1, 0) x (0, 0, 1) = (1, 0,
  // 0). Both inputs are perpendicular unit vectors, so no further normalizing is needed.
  D3DXVec3Cross(&right, &up, &d);
  SetCameraRow(m_world, 0, right, 0.0f);
  SetCameraRow(m_world, 1, up, 0.0f);
  SetCameraRow(m_world, 2, d, 0.0f);
  // The levelled placement is copied back into the transform's fields so that the next Evaluate
  // starts from it. The fields are written directly, not through the setters, so no key is
  // inserted.
  m_position = CameraRow(m_world, 3);
  m_direction = d;
  m_up = up;
  D3DXMATRIX view;
  if (D3DXMatrixInverse(&view, nullptr, &m_world)) m_view = view;
  m_changed = 1.0f;
}

void CCamera::DrawGizmo(IDirect3DDevice8* device) {
  if (!device) return;
  const auto color = static_cast<std::uint32_t>(m_gizmoColor);
  // The colour is packed as 0xRRGGBB and the top byte is ignored: 0x00ff8000 becomes red 1.0,
  // green about 0.502 and blue 0.
  m_gizmoMaterial.Ambient.r = static_cast<float>((color >> 16) & 0xff) / 255.0f;
  m_gizmoMaterial.Ambient.g = static_cast<float>((color >> 8) & 0xff) / 255.0f;
  m_gizmoMaterial.Ambient.b = static_cast<float>(color & 0xff) / 255.0f;
  device->SetMaterial(&m_gizmoMaterial);
  device->SetTransform(D3DTS_WORLD, &m_world);
  TheEngineContext().hooks.draw_camera_marker(device);
}

void CCamera::ReleaseRenderTargets() {
  for (int i = 0; i < 2; ++i) {
    ReleaseRef(m_renderTextures[i]);
    ReleaseRef(m_depthSurfaces[i]);
  }
}

// The device must not be null. Both outputs are written only after the edge has passed its check,
// so a refused size leaves them as they were.
HRESULT CreateSquareRenderTarget(IDirect3DDevice8* device, int edge, IDirect3DTexture8** texture,
                                 IDirect3DSurface8** depth) {
  D3DCAPS8 caps{};
  device->GetDeviceCaps(&caps);
  // A driver that reports a maximum width of 0 is treated as allowing 4096.
  const auto maxSize =
      static_cast<std::int32_t>(caps.MaxTextureWidth ? caps.MaxTextureWidth : 4096);
  if (edge < 1 || edge > maxSize) return D3DERR_INVALIDCALL;
  const UINT size = static_cast<UINT>(edge);

  D3DFORMAT colorFormat = D3DFMT_X8R8G8B8;
  IDirect3DSurface8* back = nullptr;
  if (SUCCEEDED(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back)) && back) {
    D3DSURFACE_DESC desc{};
    if (SUCCEEDED(back->GetDesc(&desc))) colorFormat = desc.Format;
    // GetBackBuffer adds a reference. It has to be given back, because an outstanding one makes a
    // later device Reset fail.
    back->Release();
  }
  D3DFORMAT depthFormat = D3DFMT_D24X8;
  IDirect3DSurface8* current = nullptr;
  if (SUCCEEDED(device->GetDepthStencilSurface(&current)) && current) {
    D3DSURFACE_DESC desc{};
    if (SUCCEEDED(current->GetDesc(&desc))) depthFormat = desc.Format;
    current->Release();
  }
  // Render targets must live in the default pool, so these textures have to be released before the
  // device is reset.
  HRESULT hr = device->CreateTexture(size, size, 1, D3DUSAGE_RENDERTARGET, colorFormat,
                                     D3DPOOL_DEFAULT, texture);
  if (FAILED(hr)) {
    *texture = nullptr;
    return hr;
  }
  hr = device->CreateDepthStencilSurface(size, size, depthFormat, D3DMULTISAMPLE_NONE, depth);
  if (FAILED(hr)) {
    *depth = nullptr;
    // Without its depth surface the texture is dropped too, so a slot holds either both objects or
    // neither.
    ReleaseRef(*texture);
  }
  return hr;
}

// Releasing first also nulls the slot, so it is empty if the creation is refused.
HRESULT CCamera::CreateTarget(IDirect3DDevice8* device, int which) {
  ReleaseRef(m_renderTextures[which]);
  ReleaseRef(m_depthSurfaces[which]);
  return CreateSquareRenderTarget(device, m_textureSize, &m_renderTextures[which],
                                  &m_depthSurfaces[which]);
}

HRESULT CCamera::CreateRenderTargets(IDirect3DDevice8* device) {
  ReleaseRenderTargets();
  // The old targets are already released at this point, so calling this with the flag off is a way
  // to free them.
  if (!device || !m_renderToTexture) return D3D_OK;
  HRESULT hr = CreateTarget(device, 0);
  if (SUCCEEDED(hr) && m_twoTextures) hr = CreateTarget(device, 1);
  if (FAILED(hr)) return hr;
  return RenderToTexture(device);
}

HRESULT CCamera::RenderToTexture(IDirect3DDevice8* device) {
  int which = 0;
  if (m_twoTextures) {
    // The slots alternate: after 0 comes 1, then 0 again. The index changes before drawing, so
    // while slot 1 is being drawn Picture returns slot 0, and the scene does not sample the
    // texture it is rendering into.
    m_lastDrawn = m_lastDrawn == 0 ? 1 : 0;
    which = m_lastDrawn;
  }
  if (!m_renderToTexture || !device) return D3D_OK;
  if (!m_renderTextures[which] || !m_depthSurfaces[which]) {
    const HRESULT hr = CreateTarget(device, which);
    if (FAILED(hr)) return hr;
  }
  D3DMATRIX view, projection, world;
  device->GetTransform(D3DTS_VIEW, &view);
  device->GetTransform(D3DTS_PROJECTION, &projection);
  device->GetTransform(D3DTS_WORLD, &world);
  // Both getters add references, which are released at the end after the old target is back in
  // place.
  IDirect3DSurface8* oldTarget = nullptr;
  IDirect3DSurface8* oldDepth = nullptr;
  device->GetRenderTarget(&oldTarget);
  device->GetDepthStencilSurface(&oldDepth);

  IDirect3DSurface8* surface = nullptr;
  HRESULT hr = m_renderTextures[which]->GetSurfaceLevel(0, &surface);
  if (SUCCEEDED(hr)) hr = device->SetRenderTarget(surface, m_depthSurfaces[which]);
  if (SUCCEEDED(hr)) {
    auto& hooks = TheEngineContext().hooks;
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, hooks.background_argb(), 1.0f, 0);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // Code that multiplies by the device's world matrix, as CLight::Evaluate does, would otherwise
    // pick up the caller's leftover transform.
    device->SetTransform(D3DTS_WORLD, &identity);
    hooks.render_scene_from(*this);
  }
  // The restore also runs when a step above failed, so the caller gets its target and transforms
  // back in either case.
  if (oldTarget) device->SetRenderTarget(oldTarget, oldDepth);
  device->SetTransform(D3DTS_VIEW, &view);
  device->SetTransform(D3DTS_PROJECTION, &projection);
  device->SetTransform(D3DTS_WORLD, &world);
  ReleaseRef(surface);
  ReleaseRef(oldTarget);
  ReleaseRef(oldDepth);
  return hr;
}

IDirect3DTexture8* CCamera::Picture() const {
  if (m_twoTextures) return m_renderTextures[m_lastDrawn == 0 ? 1 : 0];
  return m_renderTextures[0];
}

// The returned image comes from m_savedCamera, which the next Save clears, so the caller must use
// or copy it before then.
const std::uint8_t* CCamera::Save(int* size) {
  m_savedCamera.Clear();
  unsigned char record[kRecordSize] = {};
  WriteFloat(record + 0, m_fieldOfView);
  WriteFloat(record + 4, m_aspect);
  WriteFloat(record + 8, m_near);
  WriteFloat(record + 12, m_far);
  WriteInt32(record + 16, m_gizmoColor);
  WriteFloat(record + 20, m_cameraRate);
  WriteInt32(record + 24, m_cameraKeyed);
  m_savedCamera.SetChunk(kRecordChunk, record, kRecordSize);

  unsigned char picture[kPictureRecordSize] = {};
  WriteInt32(picture + 0, m_interval);
  WriteInt32(picture + 4, m_textureSize);
  WriteInt32(picture + 8, m_pictureState);
  WriteInt32(picture + 12, m_twoTextures);
  WriteInt32(picture + 16, m_renderObjectOnTexture);
  WriteInt32(picture + 20, m_renderToTexture);
  m_savedCamera.SetChunk(kPictureChunk, picture, kPictureRecordSize);

  int partSize = 0;
  // The qualified name is needed: a plain Save would call this method again without end.
  const std::uint8_t* part = CAnimTransform::Save(&partSize);
  if (part) m_savedCamera.SetChunk(kTransformChunk, part, partSize);
  part = m_fieldOfViewTrack.Save(&partSize);
  if (part) m_savedCamera.SetChunk(kFieldOfViewTrackChunk, part, partSize);
  part = m_aspectTrack.Save(&partSize);
  if (part) m_savedCamera.SetChunk(kAspectTrackChunk, part, partSize);
  return m_savedCamera.Serialize(size);
}

// The image is decoded into a local container and the main record is checked before any field is
// written, so a false return leaves the camera unchanged. The remaining chunks are optional, and a
// missing one keeps the current values.
bool CCamera::Load(const void* image, std::size_t length) {
  CChunkContainer container;
  if (!image || !container.Deserialize(image, length)) return false;
  int size = 0;
  const std::uint8_t* record = container.GetChunk(kRecordChunk, &size);
  if (!record || size < kRecordSize) return false;
  m_fieldOfView = ReadFloat(record + 0);
  m_aspect = ReadFloat(record + 4);
  m_near = ReadFloat(record + 8);
  m_far = ReadFloat(record + 12);
  m_gizmoColor = ReadInt32(record + 16);
  m_cameraRate = ReadFloat(record + 20);
  m_cameraKeyed = ReadInt32(record + 24);

  const std::uint8_t* picture = container.GetChunk(kPictureChunk, &size);
  if (picture && size >= kPictureRecordSize) {
    m_interval = ReadInt32(picture + 0);
    m_textureSize = ReadInt32(picture + 4);
    m_pictureState = ReadInt32(picture + 8);
    m_twoTextures = ReadInt32(picture + 12);
    m_renderObjectOnTexture = ReadInt32(picture + 16);
    m_renderToTexture = ReadInt32(picture + 20);
  }
  const std::uint8_t* part = container.GetChunk(kTransformChunk, &size);
  if (part) CAnimTransform::Load(part, static_cast<std::size_t>(size));
  part = container.GetChunk(kFieldOfViewTrackChunk, &size);
  if (part) m_fieldOfViewTrack.Load(part, static_cast<std::size_t>(size));
  part = container.GetChunk(kAspectTrackChunk, &size);
  if (part) m_aspectTrack.Load(part, static_cast<std::size_t>(size));
  // No normal scene time equals -2, so the next Evaluate samples the loaded tracks.
  m_cameraLastTime = -2.0f;
  // The matrix itself is not stored and must be rebuilt from the loaded values.
  BuildProjection();
  return true;
}

// The base class declares its own GetParams final for the transform group, so the camera's tracks
// are offered through this nested object. The names and tracks are paired by position and must
// keep the same order.
int CCamera::Params::GetParams(std::vector<std::string>& names, std::vector<CKeyTrack*>& tracks) {
  return FillAnimParams(names, tracks, "Camera", {"Field of View", "Aspect (4:3)"},
                        {&m_camera.m_fieldOfViewTrack, &m_camera.m_aspectTrack});
}
