// CEditorOverlays: what the editor draws into the scene besides the scene itself: the
// ground grid with its axes, the wire box around the selection and the models that mark
// cameras and lights. One set lives for the process; its device objects follow the device.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "render/device/d3d8.h"
#include "render/d3dx/mesh/d3dx_mesh.h"

class CMeshObject;
struct EditorSettings;

class CEditorGrid {
 public:
  ~CEditorGrid();
  // The line list of a grid: 2 x count lines, 4 x count vertices; empty below 1.
  static std::vector<D3DVECTOR> GridLines(float size, int count);
  // Where the grid stands for a camera at (cx, cz): whole cells only.
  static D3DVECTOR Origin(float cell, float cx, float cz);

  void Build();
  void Render();
  void Release();

  IDirect3DVertexBuffer8* m_lines = nullptr;
  IDirect3DVertexBuffer8* m_axes = nullptr;
  int m_lineCount = 0;
  float m_cellSize = 1.0f;
  int m_on = 0;
  float m_size = 100.0f;
  float m_distance = 15.0f;
  int m_count = 10;
  std::array<float, 4> m_color{0.8666667f, 0.6f, 0.2f, 0.0f};
  std::array<float, 4> m_lineColor{};  // the colour quantised to bytes, alpha 0
};

class CEditorOverlays {
 public:
  enum Gizmo { kCameraModel, kSpotModel, kPointModel, kSecondCameraModel, kGizmoCount };

  CEditorOverlays();
  ~CEditorOverlays();

  void CreateBox(float width, float height, float depth);
  void DrawBox(D3DCOLOR rgb);
  void ResetBox();
  void ReleaseBox();

  // The gizmo models are looked for in `folder` (the working folder when empty).
  void CreateDeviceResources(const std::string& folder = {});
  void ResetDeviceResources();
  void LoseDeviceResources();

  // Takes the stored grid values (the profile's), rebuilding the grid when its shape changed.
  void ApplyGridSettings(const EditorSettings& settings);

  // Draws a gizmo model with the device's current states; false without the model.
  bool DrawGizmo(Gizmo which);

  ID3DXMesh* m_box = nullptr;
  D3DMATERIAL8 m_boxMaterial{};
  CEditorGrid m_grid;
  std::array<std::unique_ptr<CMeshObject>, kGizmoCount> m_gizmos;

 private:
  bool gizmos_tried_ = false;
};

CEditorOverlays& TheEditorOverlays();

// Installs the overlays into the scene engine's editor hooks (grid, selection box, camera
// and light markers); the grid then follows the stored settings.
void ConnectEditorOverlays();
