// CScene: one scene: its clock, colours and fog with their tracks, up to 20 cameras, 500
// objects (frame trees) and 8 lights, the camera-switch keys and the editor's selection; its
// per-frame step and its render.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/storage/animatable.h"
#include "engine/objects/camera.h"
#include "engine/storage/color_target.h"
#include "render/device/d3d8.h"
#include "engine/scene/frame.h"
#include "engine/storage/key_list.h"
#include "engine/objects/light.h"
#include "engine/scene/timeline_clock.h"
#include "engine/storage/value_tracks.h"

class CMaterialList;

class CScene : public CTimelineClock, public virtual CColorTarget, public virtual CAnimatable {
 public:
  static constexpr int kMaxObjects = 500;
  static constexpr int kMaxCameras = 20;
  static constexpr int kLightSlots = 9;
  static constexpr int kMaxLights = 8;
  static constexpr int kNameSize = 30;
  static constexpr int kPathSize = 258;
  static constexpr float kModelWidth = 10.0f;  // a loaded model spans this along x

  // Selection kinds (otherwise the kind code of the selected scene-object kind).
  static constexpr int kSelectNone = 0;
  static constexpr int kSelectObject = 1;
  static constexpr int kSelectCamera = 2;
  static constexpr int kSelectLight = 4;

  // Colour kinds of SetColor.
  static constexpr int kBackgroundColor = 1;
  static constexpr int kAmbientColor = 2;
  static constexpr int kFogColor = 3;

  CScene();
  ~CScene() override;
  CScene(const CScene&) = delete;
  CScene& operator=(const CScene&) = delete;

  void NewScene();
  void Clear();
  int LoadXObject(const char* path, int slot);
  int AddLight(int type, int slot);
  int AddCamera(int slot);
  int CreateObject(int code, int ignored);
  void DeleteSelected();

  void SetBackgroundColor(float r, float g, float b, float a);
  void SetAmbientColor(float r, float g, float b, float a);
  void SetFogColor(float r, float g, float b, float a);
  void SetFogStart(float value);
  void SetFogEnd(float value);
  int SetMotionBlur(int on);
  using CColorTarget::SetColor;
  int GetParams(std::vector<std::string>& names, std::vector<CKeyTrack*>& tracks) override;

  // The clock's transport.
  void Play(int mode);
  void Pause();
  void SeekTo(float target);
  void StepForward();
  void StepBack();
  void GoToEnd();
  void Rewind();

  // One frame.
  void StepFrame();
  int Render(int ignored, int mirror, int embedded);
  void RenderEnvironment();
  void SetupLights();
  void DrawSelectionBox();
  void RenderBackground();
  void RestoreDeviceResources();
  void LoseDeviceResources();

  // Picking and the occlusion test (scene_picking.cpp).
  int PickAndDrag();
  int IsPointVisible(float x, float y, float z, float* factor = nullptr);

  // Scene files are saved, loaded and imported by scene_file::SaveToFile, LoadFromFile and
  // ImportOldScene (engine/scenefile/scene_file.h).

  // Render to texture. RenderFromCamera draws this scene from one of its cameras into the
  // render target that is set (the camera's picture) and puts the current camera back; the
  // scene's own target (m_renderTexture, m_renderSize texels square) is made and drawn from
  // the current camera by CreateRenderTarget and redrawn by RenderToTexture.
  void RenderFromCamera(CCamera& camera);
  HRESULT CreateRenderTarget();
  HRESULT RenderToTexture();

  CCamera* CurrentCamera() const;
  // Something in the scene moves by itself: its timeline plays over something the clock
  // changes, a camera or object is in continuous motion, or an object animates (a running
  // particle system).
  bool IsMoving();
  bool HasTimedContent();
  // True while the scene is as NewScene left it: no file, nothing in it, no key and no setting
  // or camera changed (the material list is the caller's to check).
  bool IsUntouchedNewScene();
  const char* Name() const { return m_name; }
  void SetName(const char* name);

  // Fields after the clock.
  int m_renderToTexture = 0;
  IDirect3DTexture8* m_renderTexture = nullptr;
  IDirect3DSurface8* m_renderDepth = nullptr;
  int m_renderInterval = 1;
  int m_renderSize = 512;
  char m_name[kNameSize] = {};
  std::string m_filePath;  // the file the scene was last saved to or read from; NewScene clears it
  std::string m_newSceneLook;  // the settings and cameras as NewScene left them
  D3DCOLORVALUE m_background{0.0f, 0.0f, 0.0f, 34.0f / 255.0f};
  D3DCOLORVALUE m_ambient{136.0f / 255.0f, 136.0f / 255.0f, 136.0f / 255.0f, 0.0f};
  D3DCOLORVALUE m_fogColor{0.0f, 0.0f, 0.0f, 1.0f};
  int m_fogOn = 0;
  float m_fogStart = 0.0f;
  float m_fogEnd = 150.0f;
  CFloatTrack m_fogStartTrack;
  CFloatTrack m_fogEndTrack;
  CColorTrack m_backgroundTrack;
  CColorTrack m_ambientTrack;
  CColorTrack m_fogColorTrack;
  float m_timeScale = 1.0f;
  float m_keyRate = 6.0f;
  float m_lastRenderedTime = -1.0f;
  float m_lastMatrixTime = -1.0f;
  int m_currentCamera = 0;
  std::array<std::unique_ptr<CCamera>, kMaxCameras> m_cameras;
  CKeyList m_cameraKeys{1};
  std::array<std::unique_ptr<CObj>, kMaxObjects> m_objects;
  std::array<std::unique_ptr<CLight>, kLightSlots> m_lights;
  // The scene's materials, made on first use by the materials (MaterialListOf).
  std::shared_ptr<CMaterialList> m_materialList;
  D3DXMATRIX m_viewMatrix;
  CAnimTransform* m_selectedTransform = nullptr;
  int m_selectedSlot = -1;
  CFrame* m_pickedFrame = nullptr;
  CFrame* m_pickedMeshFrame = nullptr;
  int m_selectionKind = kSelectNone;
  int m_mirrorPass = 0;
  int m_motionBlur = 0;
  std::uintptr_t m_treeItem = 0;
  int m_deviceObjectsMade = 0;
  const CTimelineClock* m_embeddingClock = nullptr;
  float m_frameStartTime = 0.0f;  // the real time of the frame being drawn
  float m_stepLength = 1.0f;      // transport step of StepForward and StepBack

 protected:
  void ApplyColor(int kind, const D3DCOLORVALUE& color) override;

 private:
  void ResetContents(bool tellEditor);
  void DestroyObjects();
  int FirstFreeObject() const;
  void PlaceInFrontOfCamera(CAnimTransform& transform, float distance);
  void PublishCamera();
  bool Editor() const;
  std::string Look();
};

// Camera pictures draw the current scene; their clear is its background colour.
void ConnectSceneRenderHooks();

// Lets go of the shared background quad (device shutdown).
void ReleaseSceneQuad();

// The current scene of the process (null when there is none).
CScene*& TheCurrentScene();

// A colour as the device takes it: A8R8G8B8, each channel 255 at 1 or more, 0 at 0 or less,
// else truncate(c x 255 + 0.5).
D3DCOLOR PackSceneColor(const D3DCOLORVALUE& c);
