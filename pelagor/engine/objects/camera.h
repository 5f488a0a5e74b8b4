// CCamera: a transform with a perspective projection (keyed field of view and aspect) and
// the settings of its render-to-texture picture.
//
// Stored camera (a chunk container):
//   chunk 0   28 bytes: field of view, aspect, near, far (floats), gizmo colour (int32),
//             rate (float), keyed (int32)
//   chunk 2   24 bytes (int32 each): frames between renders, texture size, picture state,
//             two textures, "Render object with this texture on this texture", render to
//             texture
//   chunk 1   stored transform; chunk 10 field-of-view track; chunk 11 aspect track
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/objects/anim_transform.h"
#include "render/device/d3d8.h"

class CCamera : public CAnimTransform {
 public:
  static constexpr int kRecordSize = 28;
  static constexpr int kPictureRecordSize = 24;
  static constexpr int kRecordChunk = 0;
  static constexpr int kTransformChunk = 1;
  static constexpr int kPictureChunk = 2;
  static constexpr int kFieldOfViewTrackChunk = 10;
  static constexpr int kAspectTrackChunk = 11;
  static constexpr int kMaxInterval = 50;

  explicit CCamera(int index);
  ~CCamera() override;

  void SetProjection(float fieldOfView, float aspect, float nearPlane, float farPlane);
  void BuildProjection();
  // Store the value and, while recording with keyed set, key it; callers rebuild the
  // projection.
  void SetFieldOfView(float radians);
  void SetAspect(float ratio);

  // The world matrix at t; refreshes the view, rotation and projection matrices.
  const D3DXMATRIX& Evaluate(float t);
  // Levels the camera against the world up (0, 1, 0). Looking straight up or down keeps
  // the previous up.
  void Level();
  void DrawGizmo(IDirect3DDevice8* device);

  // Render to texture: the picture textures (square, of the texture size, back-buffer
  // format) and their depth surfaces. CreateRenderTargets releases both pairs, creates the
  // ones the flags ask for and renders; RenderToTexture draws the current scene from this
  // camera into the next texture (the engine context's render_scene_from hook).
  HRESULT CreateRenderTargets(IDirect3DDevice8* device);
  HRESULT RenderToTexture(IDirect3DDevice8* device);
  void ReleaseRenderTargets();
  // The camera's picture (texture id 2100 + index): with two textures the one not drawn
  // last, else texture 0; null when none was made.
  IDirect3DTexture8* Picture() const;

  const std::uint8_t* Save(int* size);
  bool Load(const void* image, std::size_t length);

  // CAnimatable of the camera itself: "Camera": "Field of View", "Aspect (4:3)".
  CAnimatable& CameraParams() { return m_params; }
  // The transform's own group ("Transformation").
  CAnimatable& TransformParams() { return *this; }

  int Index() const { return m_index; }

  D3DMATERIAL8 m_gizmoMaterial{};
  float m_cameraRate = 6.0f;
  std::int32_t m_cameraKeyed = 0;
  float m_cameraLastTime = -2.0f;
  CFloatTrack m_fieldOfViewTrack;
  CFloatTrack m_aspectTrack;
  // A new camera's marker is white (black would vanish on the default background); a loaded
  // camera keeps its stored colour.
  std::int32_t m_gizmoColor = 0x00ffffff;
  D3DXMATRIX m_view;
  D3DXMATRIX m_rotation;
  float m_fieldOfView = 0.7853982f;
  float m_aspect = 1.33f;
  float m_near = 0.01f;
  float m_far = 10000.0f;
  D3DXMATRIX m_projection;
  // Render-to-texture settings.
  std::int32_t m_renderToTexture = 0;
  IDirect3DTexture8* m_renderTextures[2] = {nullptr, nullptr};
  IDirect3DSurface8* m_depthSurfaces[2] = {nullptr, nullptr};
  std::int32_t m_index = 0;
  std::int32_t m_interval = 1;
  std::int32_t m_textureSize = 512;
  std::int32_t m_pictureState = 0;
  std::int32_t m_lastDrawn = 0;
  std::int32_t m_twoTextures = 0;
  std::int32_t m_renderObjectOnTexture = 1;

 private:
  class Params : public CAnimatable {
   public:
    explicit Params(CCamera& camera) : m_camera(camera) {}
    int GetParams(std::vector<std::string>& names, std::vector<CKeyTrack*>& tracks) override;

   private:
    CCamera& m_camera;
  };
  HRESULT CreateTarget(IDirect3DDevice8* device, int which);

  Params m_params{*this};
  CChunkContainer m_savedCamera;
};

// A square render-target texture of `edge` texels with a depth surface of its own, in the
// formats of the device's back buffer and depth buffer (X8R8G8B8 and D24X8 when it has none).
// An edge outside 1 ... the largest texture width is refused; on failure neither is kept.
HRESULT CreateSquareRenderTarget(IDirect3DDevice8* device, int edge, IDirect3DTexture8** texture,
                                 IDirect3DSurface8** depth);
