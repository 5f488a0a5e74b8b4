/*
 * Draws the helpers that lie over the edited scene: a grid in three layers with axes, a wireframe
 * selection box and the models marking cameras and lights. ConnectEditorOverlays installs lambdas
 * in the engine's hooks; they reach one shared object, which takes its device from the engine
 * context. Before a grid draw the stored settings are compared with the grid's copy, so buffers
 * are rebuilt only for a new size or count. LoseDeviceResources must run before a device reset and
 * ResetDeviceResources after it.
 */
#include "editor/editor_overlays.h"

#include <cmath>
#include <cstring>
#include <filesystem>

#include "render/d3dx/mesh/d3dx_shapes.h"
#include "engine/objects/engine_context.h"
#include "engine/scene/mesh_object.h"
#include "saver/app/editor_settings.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"

namespace {

void ReleaseRef(auto*& p) {
  if (p) p->Release();
  p = nullptr;
}

IDirect3DDevice8* Device() { return TheEngineContext().device; }

// Returns a buffer the caller must release, or null without a device or vertices or when a call
// fails. D3DPOOL_DEFAULT memory does not survive a device reset, so the grid must release its
// buffers before one.
IDirect3DVertexBuffer8* MakeBuffer(IDirect3DDevice8* device, const std::vector<D3DVECTOR>& v) {
  if (!device || v.empty()) return nullptr;
  IDirect3DVertexBuffer8* buffer = nullptr;
  const auto bytes = static_cast<UINT>(v.size() * sizeof(D3DVECTOR));
  if (FAILED(device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, D3DFVF_XYZ, D3DPOOL_DEFAULT,
                                        &buffer)) ||
      !buffer)
    return nullptr;
  BYTE* data = nullptr;
  if (FAILED(buffer->Lock(0, 0, &data, 0)) || !data) {
    buffer->Release();
    return nullptr;
  }
  std::memcpy(data, v.data(), bytes);
  buffer->Unlock();
  return buffer;
}

D3DCOLOR PackFloats(const std::array<float, 4>& c) {
  return PackSceneColor(D3DCOLORVALUE{c[0], c[1], c[2], c[3]});
}

// Rounds a channel to one of 256 steps: 0.5 gives 128 and comes back as about 0.50196. Values from
// 1 up give 255; zero, negative values and NaN give 0.
float Quantised(float c) {
  int byte = 0;
  if (c >= 1.0f)
    byte = 255;
  else if (c > 0.0f)
    byte = static_cast<int>(c * 255.0f + 0.5f);
  return static_cast<float>(byte) * 0.003921569f;
}

}  // namespace

// ---- grid ----

CEditorGrid::~CEditorGrid() { Release(); }

// With size 100 and count 10, s is 10 and h is 50, so lines stand at -50, -40 ... 40 and also run
// from -50 to 40. There is no line at +50: the grid is count - 1 cells wide and its middle lies
// half a cell off the origin.
std::vector<D3DVECTOR> CEditorGrid::GridLines(float size, int count) {
  std::vector<D3DVECTOR> v;
  if (count < 1) return v;
  const float s = size / static_cast<float>(count);
  const float h = size / 2.0f;
  v.reserve(static_cast<std::size_t>(count) * 4);
  for (int i = 0; i < count; ++i) {
    const float x = static_cast<float>(i) * s - h;
    v.push_back({x, 0.0f, -h});
    v.push_back({x, 0.0f, h - s});
  }
  for (int i = 0; i < count; ++i) {
    const float z = static_cast<float>(i) * s - h;
    v.push_back({-h, 0.0f, z});
    v.push_back({h - s, 0.0f, z});
  }
  return v;
}

// Moving in whole cells makes the lines seem fixed in the world while the grid follows the camera:
// with cell 10, cx 37 gives 30 and cx -37 gives -30. The negated test also turns away a NaN cell.
D3DVECTOR CEditorGrid::Origin(float cell, float cx, float cz) {
  if (!(cell > 0.0f)) return {0.0f, 0.0f, 0.0f};
  return {cell * std::trunc(cx / cell), 0.0f, cell * std::trunc(cz / cell)};
}

void CEditorGrid::Release() {
  ReleaseRef(m_lines);
  ReleaseRef(m_axes);
}

// Only the line buffer is replaced; the axes do not depend on the settings and are kept if they
// exist. A count below 1 leaves m_lines null, and Render then draws nothing.
void CEditorGrid::Build() {
  ReleaseRef(m_lines);
  const int n = m_count;
  m_lineColor = {Quantised(m_color[0]), Quantised(m_color[1]), Quantised(m_color[2]), 0.0f};
  if (n < 1) {
    m_lineCount = 0;
    return;
  }
  m_cellSize = m_size / static_cast<float>(n);
  // This counts vertices, not lines: n = 10 gives 40, which Render halves to 20 primitives.
  m_lineCount = 4 * n;
  IDirect3DDevice8* device = Device();
  m_lines = MakeBuffer(device, GridLines(m_size, n));
  if (!m_axes)
    m_axes = MakeBuffer(
        device,
        {{-1000, 0, 0}, {1000, 0, 0}, {0, -1000, 0}, {0, 1000, 0}, {0, 0, -1000}, {0, 0, 1000}});
}

void CEditorGrid::Render() {
  IDirect3DDevice8* device = Device();
  if (!m_on || !device || !m_lines || !m_axes) return;
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
  device->SetRenderState(D3DRS_TEXTUREFACTOR, PackFloats(m_color));
  device->SetTexture(0, nullptr);
  device->SetTexture(1, nullptr);
  const D3DMATRIX* camera = TheEngineContext().frame.camera_world;
  const float cx = camera ? camera->_41 : 0.0f;
  const float cz = camera ? camera->_43 : 0.0f;
  const D3DVECTOR o = Origin(m_cellSize, cx, cz);
  const UINT lines = static_cast<UINT>(m_lineCount / 2);
  device->SetVertexShader(D3DFVF_XYZ);
  device->SetStreamSource(0, m_lines, sizeof(D3DVECTOR));
  D3DXMATRIX world;
  D3DXMatrixTranslation(&world, o.x, o.y, o.z);
  device->SetTransform(D3DTS_WORLD, &world);
  device->DrawPrimitive(D3DPT_LINELIST, 0, lines);
  device->SetRenderState(D3DRS_TEXTUREFACTOR, PackFloats(m_lineColor));
  // The same buffer is drawn below and above the ground plane; m_distance enters only the world
  // matrix, so changing it needs no rebuild.
  for (float dy : {-m_distance, m_distance}) {
    D3DXMatrixTranslation(&world, o.x, o.y + dy, o.z);
    device->SetTransform(D3DTS_WORLD, &world);
    device->DrawPrimitive(D3DPT_LINELIST, 0, lines);
  }
  // The axes stay at the world's origin instead of following the camera, and the small offset
  // keeps them from coinciding with grid lines.
  D3DXMatrixTranslation(&world, 0.001f, 0.001f, 0.001f);
  device->SetTransform(D3DTS_WORLD, &world);
  device->SetStreamSource(0, m_axes, sizeof(D3DVECTOR));
  device->DrawPrimitive(D3DPT_LINELIST, 0, 3);
}

// ---- overlays ----

CEditorOverlays::CEditorOverlays() = default;

CEditorOverlays::~CEditorOverlays() { ReleaseBox(); }

void CEditorOverlays::CreateBox(float width, float height, float depth) {
  ReleaseBox();
  if (IDirect3DDevice8* device = Device())
    if (FAILED(D3DXCreateBox(device, width, height, depth, &m_box, nullptr))) m_box = nullptr;
}

void CEditorOverlays::ReleaseBox() { ReleaseRef(m_box); }

void CEditorOverlays::ResetBox() { CreateBox(1.0f, 1.0f, 1.0f); }

// Uses the world matrix already set and ignores the alpha byte of rgb. Without a box, one with
// edges of 5 is made first. Wireframe fill, the material and the empty texture stages remain set
// on return.
void CEditorOverlays::DrawBox(D3DCOLOR rgb) {
  IDirect3DDevice8* device = Device();
  if (!device) return;
  if (!m_box) CreateBox(5.0f, 5.0f, 5.0f);
  if (!m_box) return;
  const D3DCOLORVALUE c{static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
                        static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
                        static_cast<float>(rgb & 0xff) / 255.0f, 1.0f};
  m_boxMaterial = D3DMATERIAL8{};
  m_boxMaterial.Diffuse = c;
  m_boxMaterial.Ambient = c;
  device->SetMaterial(&m_boxMaterial);
  device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
  device->SetTexture(0, nullptr);
  device->SetTexture(1, nullptr);
  m_box->DrawSubset(0);
}

void CEditorOverlays::CreateDeviceResources(const std::string& folder) {
  m_grid.m_color = {7.0f / 15.0f, 7.0f / 15.0f, 7.0f / 15.0f, 7.0f / 15.0f};
  m_grid.Build();
  // The models are loaded for a device; without one they wait for the next call.
  if (gizmos_tried_ || !Device()) return;
  // Set before the files are looked for, so a missing spot.x, which skips all four models, is not
  // searched for again.
  gizmos_tried_ = true;
  const std::filesystem::path dir =
      folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
  std::error_code error;
  if (!std::filesystem::exists(dir / "spot.x", error)) return;
  const char* files[kGizmoCount] = {"spot.x", "point.x", "camera.x", "camera.x"};
  // Files and slots are paired by index because the enum has another order: spot.x, at index 0,
  // goes to kSpotModel, which is 1. camera.x is loaded twice, into two separate objects.
  const Gizmo gizmoSlots[kGizmoCount] = {kSpotModel, kPointModel, kCameraModel, kSecondCameraModel};
  for (int i = 0; i < kGizmoCount; ++i) {
    auto model = std::make_unique<CMeshObject>(files[i]);
    const std::string path = (dir / files[i]).string();
    if (FAILED(model->LoadFromFile(Device(), path.c_str()))) continue;
    model->m_useMaterials = 0;
    model->RestoreDevice(Device());
    m_gizmos[static_cast<std::size_t>(gizmoSlots[i])] = std::move(model);
  }
}

void CEditorOverlays::ResetDeviceResources() {
  ResetBox();
  // Build alone would keep the old axes buffer, so both are released first.
  m_grid.Release();
  m_grid.Build();
  for (auto& g : m_gizmos)
    if (g) g->RestoreDevice(Device());
}

void CEditorOverlays::LoseDeviceResources() {
  ReleaseBox();
  m_grid.Release();
  for (auto& g : m_gizmos)
    if (g) g->ReleaseDevice();
}

// Runs before each grid draw, so the unchanged case leaves early. The switch and the distance are
// taken before that test, as they need no buffer; a new colour alone only recalculates
// m_lineColor.
void CEditorOverlays::ApplyGridSettings(const EditorSettings& s) {
  CEditorGrid& g = m_grid;
  g.m_on = s.use_grid;
  const bool shape = g.m_size != s.grid_size || g.m_count != s.grid_count;
  const bool colour = !std::equal(g.m_color.begin(), g.m_color.end(), s.grid_color);
  g.m_distance = s.grid_dist;
  if (!shape && !colour) return;
  g.m_size = s.grid_size;
  g.m_count = s.grid_count;
  std::copy(s.grid_color, s.grid_color + 4, g.m_color.begin());
  if (shape)
    g.Build();
  else
    g.m_lineColor = {Quantised(g.m_color[0]), Quantised(g.m_color[1]), Quantised(g.m_color[2]),
                     0.0f};
}

bool CEditorOverlays::DrawGizmo(Gizmo which) {
  CMeshObject* model = m_gizmos[static_cast<std::size_t>(which)].get();
  if (!model || !model->m_deviceMesh) return false;
  model->Render(0.0f, 0, 0, nullptr);
  return true;
}

CEditorOverlays& TheEditorOverlays() {
  // Never destroyed: at the end of the process the device may already be gone, and the
  // overlays' buffers and models must not be released into it then.
  static CEditorOverlays* const overlays = new CEditorOverlays;
  return *overlays;
}

void ConnectEditorOverlays() {
  SceneEditorHooks& editor = TheSceneHooks().editor;
  editor.draw_grid = [](IDirect3DDevice8*) {
    CEditorOverlays& o = TheEditorOverlays();
    o.ApplyGridSettings(TheEditorSettings());
    o.m_grid.Render();
  };
  editor.make_selection_box = [](float size) { TheEditorOverlays().CreateBox(size, size, size); };
  editor.draw_selection_box = [](IDirect3DDevice8* device, const D3DVECTOR& size,
                                 const D3DMATRIX& world, D3DCOLOR colour) {
    CEditorOverlays& o = TheEditorOverlays();
    // The box is remade at the asked size for each draw, replacing the one from
    // make_selection_box. DrawBox sets no world matrix, so it must be set here first.
    o.CreateBox(size.x, size.y, size.z);
    if (device) device->SetTransform(D3DTS_WORLD, &world);
    o.DrawBox(colour);
  };
  editor.release_selection_box = [] { TheEditorOverlays().ReleaseBox(); };
  editor.overlay_box = []() -> ID3DXMesh* { return TheEditorOverlays().m_box; };
  EngineHooks& hooks = TheEngineContext().hooks;
  hooks.draw_camera_marker = [](IDirect3DDevice8*) {
    return TheEditorOverlays().DrawGizmo(CEditorOverlays::kCameraModel);
  };
  hooks.has_light_markers = [] {
    return TheEditorOverlays().m_gizmos[CEditorOverlays::kPointModel] != nullptr;
  };
  hooks.draw_light_marker = [](IDirect3DDevice8*, int type) {
    // Point lights, spot lights; directional lights take the second camera model.
    const CEditorOverlays::Gizmo models[] = {CEditorOverlays::kPointModel,
                                             CEditorOverlays::kSpotModel,
                                             CEditorOverlays::kSecondCameraModel};
    // Direct3D light types start at 1, hence the shift: type 2 picks models[1], the spot model.
    // Other values draw nothing.
    if (type >= 1 && type <= 3) TheEditorOverlays().DrawGizmo(models[type - 1]);
  };
}
