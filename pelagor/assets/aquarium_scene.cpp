#include "assets/aquarium_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>

#include "engine/storage/chunk_container.h"
#include "assets/creature_models.h"
#include "render/device/d3d8.h"
#include "engine/objects/engine_context.h"
#include "engine/scene/frame.h"
#include "engine/kinds/kind_factory.h"
#include "engine/materials/material.h"
#include "engine/materials/material_colors.h"
#include "engine/materials/material_effect.h"
#include "engine/materials/material_list.h"
#include "engine/materials/material_scene.h"
#include "engine/scene/scene.h"
#include "engine/scenefile/scene_file.h"
#include "engine/scene/scene_hooks.h"
#include "assets/skin_builder.h"
#include "assets/tank_assets.h"
#include "assets/fish_skins.h"
#include "assets/help_pictures.h"
#include "engine/textures/texture_ids.h"
#include "engine/textures/texture_library.h"

namespace pelagor::assets {

using namespace xfile;

namespace {

constexpr int kAquariumKind = 110;
constexpr int kCreatureRecordSize = 260;
constexpr const char* kHelpPictureFile = "help.dds";
// The middle of the fish box (0..90, 0..35, 0..45) across and up: the decoration is placed
// around it.
constexpr Float3 kBoxCentre{45.0f, 17.5f, 0.0f};

// A flat rectangle facing -z (towards the cameras), centred on its origin.
XMeshDesc Panel(const std::string& name, float w, float h, Float4 colour) {
  XMeshDesc m;
  m.name = name;
  m.positions = {{-w / 2, -h / 2, 0}, {-w / 2, h / 2, 0}, {w / 2, h / 2, 0}, {w / 2, -h / 2, 0}};
  m.texcoords = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
  m.faces = {{0, 1, 2, 3}};
  m.normals = {{0, 0, -1}};
  m.faceNormals = {{0, 0, 0, 0}};
  m.hasMaterialList = true;
  m.faceMaterials = {0};
  XMaterialDesc mat;
  mat.name = name + "Colour";
  mat.faceColor = colour;
  mat.power = 4;
  m.materials = {{{}, mat}};
  return m;
}

// The help panels hang in front of the camera at a distance of 21 (the tank moves them
// there): at the cameras' lens (1.1 rad high, 4:3) that view is 25.8 high and 34.4 wide, and
// the panel keeps the picture's 2:1 shape with a margin on every side.
constexpr float kHelpWidth = 30.0f;
constexpr float kHelpHeight = 15.0f;
// While the help opens and closes the tank scales the backing to (0.045, up to 0.12, 1): its
// mesh is made that much larger, so that at full height it lies behind the whole picture.
constexpr float kRollScaleX = 0.045f;
constexpr float kRollScaleY = 0.12f;

// A help panel: the picture of the keys on a white rectangle.
XMeshDesc HelpPanel(const std::string& name, float w, float h) {
  XMeshDesc m = Panel(name, w, h, {1, 1, 1, 1});
  m.materials[0].material.texture = kHelpPictureFile;
  return m;
}

// A horizontal rectangle facing up (floor, water surface, caustic light).
XMeshDesc Floor(const std::string& name, float w, float d, Float4 colour, float tiles = 1,
                const std::string& texture = {}) {
  XMeshDesc m = Panel(name, w, d, colour);
  m.materials[0].material.texture = texture;
  for (Float3& p : m.positions) p = {p[0], 0, p[1]};
  for (Float2& t : m.texcoords) t = {t[0] * tiles, t[1] * tiles};
  m.faces = {{0, 3, 2, 1}};
  m.normals = {{0, 1, 0}};
  return m;
}

// A box (the sand bed), its top at y = 0.
XMeshDesc SandBed(float w, float h, float d) {
  XMeshDesc m;
  m.name = "Sand";
  const Float3 lo{-w / 2, -h, -d / 2}, hi{w / 2, 0, d / 2};
  for (int i = 0; i < 8; ++i) {
    m.positions.push_back({i & 1 ? hi[0] : lo[0], i & 2 ? hi[1] : lo[1], i & 4 ? hi[2] : lo[2]});
    m.texcoords.push_back({i & 1 ? 8.0f : 0.0f, i & 4 ? 5.0f : 0.0f});
  }
  m.faces = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  m.normals = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
  for (std::uint32_t f = 0; f < 6; ++f) m.faceNormals.push_back({f, f, f, f});
  m.hasMaterialList = true;
  m.faceMaterials = {0};
  XMaterialDesc mat;
  mat.name = "SandColour";
  mat.faceColor = {0.86f, 0.78f, 0.6f, 1};
  mat.texture = "sand.dds";
  m.materials = {{{}, mat}};
  return m;
}

// Small panels scattered through a volume (bubbles, plankton), each facing the cameras.
XMeshDesc Specks(const std::string& name, int count, Float3 lo, Float3 hi, float size,
                 Float4 colour, unsigned seed) {
  XMeshDesc m = Panel(name, size, size, colour);
  const std::vector<Float3> quad = m.positions;
  m.positions.clear();
  m.faces.clear();
  m.texcoords.clear();
  m.faceNormals.clear();
  unsigned s = seed;
  auto next = [&s] {
    s = s * 1103515245u + 12345u;
    return static_cast<float>((s >> 16) & 0x7fff) / 32767.0f;
  };
  for (int i = 0; i < count; ++i) {
    const Float3 at{lo[0] + (hi[0] - lo[0]) * next(), lo[1] + (hi[1] - lo[1]) * next(),
                    lo[2] + (hi[2] - lo[2]) * next()};
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    for (const Float3& q : quad) m.positions.push_back(Add(at, q));
    m.texcoords.insert(m.texcoords.end(), {{0, 1}, {0, 0}, {1, 0}, {1, 1}});
    m.faces.push_back({base, base + 1, base + 2, base + 3});
    m.faceNormals.push_back({0, 0, 0, 0});
  }
  return m;
}

XModelDesc One(XMeshDesc mesh) {
  XModelDesc model;
  XFrameDesc f;
  f.name = mesh.name + "Frame";
  f.meshes.push_back(std::move(mesh));
  model.frames.push_back(std::move(f));
  return model;
}

bool WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                std::string* error) {
  const std::string temp = path.string() + ".tmp";
  std::ofstream out(temp, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  std::error_code ec;
  if (out) std::filesystem::rename(temp, path, ec);
  if (!out || ec) {
    if (error) *error = "cannot write " + path.string();
    return false;
  }
  return true;
}

// A tiling picture of caustic light: the bright borders of a wrapped cell pattern on black.
std::vector<std::uint32_t> CausticPixels(int n) {
  std::vector<std::array<float, 2>> points;
  unsigned s = 12345u;
  auto next = [&s] {
    s = s * 1103515245u + 12345u;
    return static_cast<float>((s >> 16) & 0x7fff) / 32767.0f;
  };
  for (int i = 0; i < 24; ++i) points.push_back({next(), next()});
  std::vector<std::uint32_t> px(static_cast<std::size_t>(n) * n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
      float f1 = 9, f2 = 9;
      for (const auto& p : points)
        for (int oy = -1; oy <= 1; ++oy)
          for (int ox = -1; ox <= 1; ++ox) {
            const float dx = u - p[0] - ox, dy = v - p[1] - oy;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d < f1) {
              f2 = f1;
              f1 = d;
            } else if (d < f2) {
              f2 = d;
            }
          }
      const float k = std::clamp(1.0f - (f2 - f1) * 14.0f, 0.0f, 1.0f);
      const auto c = static_cast<std::uint32_t>(255.0f * k * k);
      px[static_cast<std::size_t>(y) * n + x] = 0xff000000u | c << 16 | c << 8 | c;
    }
  return px;
}

// The same light in a pool that fades out towards its edges (for patches of sand).
std::vector<std::uint32_t> CausticPoolPixels(int n) {
  std::vector<std::uint32_t> px = CausticPixels(n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float dx = (x + 0.5f) / n - 0.5f, dy = (y + 0.5f) / n - 0.5f;
      const float k = std::clamp(1.0f - 4.0f * (dx * dx + dy * dy), 0.0f, 1.0f);
      std::uint32_t& p = px[static_cast<std::size_t>(y) * n + x];
      const auto c = static_cast<std::uint32_t>(static_cast<float>(p & 0xff) * k * k);
      p = 0xff000000u | c << 16 | c << 8 | c;
    }
  return px;
}

// Sand: beige grains.
std::vector<std::uint32_t> SandPixels(int n) {
  std::vector<std::uint32_t> px(static_cast<std::size_t>(n) * n);
  unsigned s = 777u;
  for (std::uint32_t& p : px) {
    s = s * 1103515245u + 12345u;
    const float g = 0.8f + 0.2f * static_cast<float>((s >> 16) & 0xff) / 255.0f;
    auto ch = [g](float c) {
      return static_cast<std::uint32_t>(std::clamp(c * g, 0.0f, 1.0f) * 255.0f);
    };
    p = 0xff000000u | ch(0.93f) << 16 | ch(0.84f) << 8 | ch(0.66f);
  }
  return px;
}

// How a material's layer draws: blending (0 none, 1 over, 2 adding), depth test, colours.
struct MaterialLook {
  const char* name;
  int blend;
  bool depthTest;
  Float4 colour;
  Float3 emissive;
  int picture = 0;  // 0 none, 1 the mesh's own textures, 2 the caustic light
  // A closed solid (the sand bed): its faces turned away from the camera lie behind the
  // others and are not drawn.
  bool solid = false;
};

const std::vector<MaterialLook>& Looks() {
  static const std::vector<MaterialLook> looks = {
      {"Aquarium", 0, true, {0.68f, 0.61f, 0.47f, 1}, {0.12f, 0.11f, 0.08f}, 1, true},
      {"FadeBG", 0, true, {0, 0, 0, 1}, {0.32f, 0.6f, 0.8f}},
      // The fog wall has no colour of its own: the tank lights it through its emissive.
      {"FOG", 1, true, {0, 0, 0, 0.7f}, {0.38f, 0.67f, 0.74f}},
      {"Boubles1", 1, true, {0.9f, 0.95f, 1, 0.6f}, {0.3f, 0.3f, 0.35f}},
      {"plankt", 1, true, {0.9f, 0.9f, 0.8f, 0.35f}, {0.2f, 0.2f, 0.2f}},
      {"black", 1, false, {0, 0, 0, 0}, {0, 0, 0}},
      {"help1", 1, false, {1, 1, 1, 0.8f}, {0, 0, 0}, 1},
      // The backing behind the help text: unlit, the deep blue of the picture's water.
      {"help2", 1, false, {0, 0, 0, 0.8f}, {0.025f, 0.14f, 0.26f}},
      {"water", 1, true, {0.1f, 0.2f, 0.3f, 0.5f}, {0.15f, 0.25f, 0.35f}},
      {"water2", 1, true, {0.1f, 0.2f, 0.3f, 0.3f}, {0.15f, 0.25f, 0.35f}},
      {"tcaust1", 2, true, {0, 0, 0, 1}, {0.25f, 0.25f, 0.25f}, 2},
      {"tcaust2", 2, true, {0, 0, 0, 1}, {0.25f, 0.25f, 0.25f}, 2},
      {"caust", 2, true, {0, 0, 0, 1}, {0.25f, 0.25f, 0.25f}, 1},
      {"caust2", 2, true, {0, 0, 0, 1}, {0.25f, 0.25f, 0.25f}, 1},
      {"caust3", 2, true, {0, 0, 0, 1}, {0.25f, 0.25f, 0.25f}, 1},
  };
  return looks;
}

// A creature as the scene file stores it (kinds 112 Kupus, 113 Plant, 114 Clam): one chunk
// of 260 bytes, four reserved zero bytes and then the model path, zero-terminated and padded
// with zeros. The creatures read it back when the scene is loaded.
class StoredCreature : public CSceneObject {
 public:
  StoredCreature(int code, std::string path) : code_(code), path_(std::move(path)) {}
  int GetType() override { return code_; }
  std::uint8_t* Save(int* size, void* collector) override {
    std::uint8_t record[kCreatureRecordSize] = {};
    std::memcpy(record + 4, path_.data(), std::min<std::size_t>(path_.size(), 255));
    if (collector) static_cast<ReferencedFiles*>(collector)->Add(path_);
    CChunkContainer c;
    c.SetChunk(0, record, kCreatureRecordSize);
    int n = 0;
    const std::uint8_t* image = c.Serialize(&n);
    if (!image || n <= 0) {
      *size = 0;
      return nullptr;
    }
    auto* out = new std::uint8_t[static_cast<std::size_t>(n)];
    std::memcpy(out, image, static_cast<std::size_t>(n));
    *size = n;
    return out;
  }

 private:
  int code_;
  std::string path_;
};

// Where a model's lowest point lies below its middle: the creatures are drawn centred on
// their bounds, so a creature stands on the sand when raised by this much.
float HalfHeight(const XModelDesc& model) {
  float lo = 1e9f, hi = -1e9f;
  std::function<void(const XFrameDesc&, float)> walk = [&](const XFrameDesc& f, float y) {
    const float at = y + f.matrix[13];
    for (const XMeshDesc& m : f.meshes)
      for (const Float3& p : m.positions) {
        lo = std::min(lo, p[1] + at);
        hi = std::max(hi, p[1] + at);
      }
    for (const XFrameDesc& c : f.children) walk(c, at);
  };
  for (const XFrameDesc& f : model.frames) walk(f, 0.0f);
  return hi > lo ? 0.5f * (hi - lo) : 0.0f;
}

class DeviceForBuild {
 public:
  DeviceForBuild() {
    // The build has no display: draw with Mesa's surfaceless EGL.
    if (!std::getenv("EGL_PLATFORM")) setenv("EGL_PLATFORM", "surfaceless", 0);
    Direct3DResetSystemConfig();
    d3d_ = Direct3DCreate8(D3D_SDK_VERSION);
    if (!d3d_) return;
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 64;
    pp.BackBufferFormat = D3DFMT_A8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    if (d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                           &device_) != D3D_OK)
      device_ = nullptr;
  }
  ~DeviceForBuild() {
    if (device_) device_->Release();
    if (d3d_) d3d_->Release();
  }
  IDirect3DDevice8* get() const { return device_; }

 private:
  IDirect3D8* d3d_ = nullptr;
  IDirect3DDevice8* device_ = nullptr;
};

}  // namespace

std::vector<AquariumPiece> AquariumPieces() {
  const float floorY = -17.5f;
  return {
      {"sand.X", "Aquarium", {0, floorY, 22}, One(SandBed(130, 4, 80))},
      {"backwall.X", "FadeBG", {0, 5, 62}, One(Panel("BackWall", 480, 260, {0.3f, 0.5f, 0.7f, 1}))},
      {"fog.X", "FOG", {0, 3, 50}, One(Panel("FogWall", 420, 200, {0.4f, 0.65f, 0.75f, 0.7f}))},
      {"bubbles.X",
       "Boubles1",
       {0, 0, 0},
       One(Specks("Bubbles", 60, {30, floorY, 30}, {34, 19, 34}, 0.6f, {1, 1, 1, 0.6f}, 7))},
      {"plankton.X",
       "plankt",
       {0, 0, 0},
       One(Specks("Plankton", 150, {-50, -16, 0}, {50, 18, 48}, 0.25f, {1, 1, 1, 0.4f}, 11))},
      // The fade overlay fills camera 1's view just in front of it.
      {"black.X", "black", {0, 0, -42}, One(Panel("Black", 8, 6, {0, 0, 0, 0}))},
      // The help screen, and the plain backing behind it that rolls open before the text
      // brightens and rolls shut after it fades.
      {"help1.X", "help1", {0, 0, -50}, One(HelpPanel("Help1", kHelpWidth, kHelpHeight)), false,
       true},
      {"help2.X",
       "help2",
       {0, 0, -50},
       One(Panel("Help2", kHelpWidth / kRollScaleX, kHelpHeight / kRollScaleY, {1, 1, 1, 1})),
       false,
       true},
      {"water.X", "water", {0, 19, 22}, One(Floor("Water", 260, 160, {0.5f, 0.75f, 0.9f, 0.5f}))},
      {"water2.X",
       "water2",
       {0, 19.5f, 22},
       One(Floor("Water2", 260, 160, {0.6f, 0.8f, 0.95f, 0.3f}))},
      {"tcaust1.X",
       "tcaust1",
       {0, floorY + 0.05f, 22},
       One(Floor("Caustic1", 120, 70, {1, 1, 1, 1}, 4))},
      {"tcaust2.X", "tcaust2", {0, 5, 61}, One(Panel("Caustic2", 160, 100, {1, 1, 1, 1}))},
      // Pools of brighter light on the sand.
      {"caust.X",
       "caust",
       {-20, floorY + 0.1f, 12},
       One(Floor("Caustic3", 45, 35, {1, 1, 1, 1}, 1, "caustic_pool.dds"))},
      {"caust2.X",
       "caust2",
       {22, floorY + 0.15f, 28},
       One(Floor("Caustic4", 50, 40, {1, 1, 1, 1}, 1, "caustic_pool.dds"))},
      {"caust3.X",
       "caust3",
       {-5, floorY + 0.2f, 40},
       One(Floor("Caustic5", 60, 30, {1, 1, 1, 1}, 1, "caustic_pool.dds"))},
  };
}

std::vector<AquariumCreature> AquariumCreatures() {
  return {{"kupus.X", 112, {10, 0, 44}},        {"purple_tree.X", 112, {26, 0, 50}},
          {"algae.X", 112, {82, 0, 47}},        {"grass.X", 112, {62, 0, 42}},
          {"mushroom.X", 112, {42, 0, 36}},     {"kupus_worm.X", 112, {8, 0, 22}},
          {"kupus_spined.X", 112, {86, 0, 20}}, {"plant.X", 113, {70, 0, 30}},
          {"plant.X", 113, {18, 0, 34}},        {"clam.X", 114, {52, 0, 12}}};
}

const std::vector<std::string>& AquariumMaterialNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const MaterialLook& l : Looks()) out.push_back(l.name);
    return out;
  }();
  return names;
}

bool WriteAquariumScene(const std::filesystem::path& folder, std::string* error) {
  const std::filesystem::path dir = std::filesystem::absolute(folder / kAquariumFolder);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const std::vector<AquariumPiece> pieces = AquariumPieces();
  for (const AquariumPiece& p : pieces)
    if (!WriteBytes(dir / p.file, writeXModel(p.model, {}), error)) return false;

  if (!WriteBytes(dir / "sand.dds", DdsFile(SandPixels(64), 64, 64), error) ||
      !WriteBytes(dir / "caustics.dds", DdsFile(CausticPixels(128), 128, 128), error) ||
      !WriteBytes(dir / "caustic_pool.dds", DdsFile(CausticPoolPixels(128), 128, 128), error) ||
      !WriteBytes(dir / kHelpPictureFile,
                  DdsFile(HelpPicturePixels(), kHelpPictureWidth, kHelpPictureHeight), error))
    return false;

  DeviceForBuild device;
  if (!device.get()) {
    if (error) *error = "no device to build the aquarium scene with";
    return false;
  }
  TheEngineContext().device = device.get();
  TheTextureLibrary().SetDevice(device.get());
  const int caustics = TheTextureLibrary().Load((dir / "caustics.dds").string().c_str(), -1);
  if (caustics < 0) {
    if (error) *error = "cannot load the caustic picture";
    return false;
  }
  ConnectSceneMaterials();
  TheSceneHooks().create_kind = CreateSceneKind;

  auto scene = std::make_unique<CScene>();
  scene->NewScene();
  TheCurrentScene() = scene.get();
  scene->SetName("Aquarium");

  CMaterialList& list = MaterialListOf(*scene);
  int slot = 2;
  std::vector<std::pair<std::string, int>> index;
  for (const MaterialLook& look : Looks()) {
    CMaterial* m = list.PutMaterial(slot);
    if (!m) {
      if (error) *error = "no material slot for " + std::string(look.name);
      return false;
    }
    m->SetName(look.name);
    auto* layer = dynamic_cast<CTextureShader*>(m->AddEffect(101, nullptr));
    if (layer) {
      layer->m_keyed.SetColor(look.colour[0], look.colour[1], look.colour[2], look.colour[3]);
      layer->m_keyed.SetEmissive(look.emissive[0], look.emissive[1], look.emissive[2], 1);
      layer->m_alphaBlend = look.blend != 0;
      layer->m_srcBlend = look.blend == 2 ? 2 : 5;   // one, or source alpha
      layer->m_destBlend = look.blend == 2 ? 2 : 6;  // one, or inverse source alpha
      layer->m_depthTest = look.depthTest;
      layer->m_depthWrite = look.blend == 0;
      layer->m_cullMode = look.solid ? D3DCULL_CCW : D3DCULL_NONE;
      // Without a picture the stage passes the lit colour of the layer's material on; with
      // one it lights the picture (the mesh's own, or the caustic light).
      ShaderStage& stage = layer->m_stages[0];
      stage.enabled = 1;
      stage.texture = look.picture == 1   ? texture_ids::kDefaultTexture
                      : look.picture == 2 ? caustics
                                          : 0;
      stage.color_op = look.picture ? D3DTOP_MODULATE : D3DTOP_SELECTARG1;
      stage.color_arg1 = look.picture ? D3DTA_TEXTURE : D3DTA_DIFFUSE;
      stage.color_arg2 = D3DTA_DIFFUSE;
      stage.alpha_op = D3DTOP_SELECTARG1;
      stage.alpha_arg1 = D3DTA_DIFFUSE;
    }
    index.emplace_back(look.name, slot++);
  }
  auto materialOf = [&](const std::string& name) {
    for (const auto& [n, i] : index)
      if (n == name) return i;
    return 0;
  };

  for (const AquariumPiece& p : pieces) {
    const int s = scene->LoadXObject((dir / p.file).string().c_str(), -1);
    if (s < 0) {
      if (error) *error = "cannot load " + (dir / p.file).string();
      return false;
    }
    CObj& obj = *scene->m_objects[static_cast<std::size_t>(s)];
    obj.m_transform.SetScale(1, 1, 1);
    obj.m_transform.SetOrientation(0, 0, 1, 0, 1, 0);
    const Float3 at = p.centred ? Add(p.position, kBoxCentre) : p.position;
    obj.m_transform.SetPosition(at[0], at[1], at[2]);
    if (p.onCamera) obj.m_transform.m_cameraAttach = CAnimTransform::kFixToCamera;
    obj.Binding().m_materialId = materialOf(p.material);
    obj.Binding().m_materialFlag = 1;
  }

  const int tank = scene->CreateObject(kAquariumKind, 0);
  if (tank < 0) {
    if (error) *error = "cannot make the aquarium object";
    return false;
  }
  CObj& aquarium = *scene->m_objects[static_cast<std::size_t>(tank)];
  aquarium.m_transform.SetScale(1, 1, 1);
  aquarium.m_transform.SetOrientation(0, 0, 1, 0, 1, 0);
  aquarium.m_transform.SetPosition(0.0f, 0.0f, 0.0f);
  // The colours the fish are drawn with.
  aquarium.m_ownedMaterialColors = std::make_shared<CMaterialColors>();
  aquarium.m_ownedMaterialColors->SetColor(0.55f, 0.55f, 0.55f, 1.0f);
  aquarium.Binding().m_materialColors = aquarium.m_ownedMaterialColors.get();

  // Plants and creatures on the sand, from the generated creature models.
  const auto models = creatureModels();
  for (const AquariumCreature& c : AquariumCreatures()) {
    float raise = 0.0f;
    for (const auto& [file, model] : models)
      if (file == c.file) raise = HalfHeight(model);
    const std::string path = std::filesystem::absolute(folder / kCreatureFolder / c.file).string();
    TheSceneHooks().create_kind = [&](int code) -> std::unique_ptr<CSceneObject> {
      return std::make_unique<StoredCreature>(code, path);
    };
    const int s = scene->CreateObject(c.kind, 0);
    TheSceneHooks().create_kind = CreateSceneKind;
    if (s < 0) {
      if (error) *error = "cannot place " + c.file;
      return false;
    }
    CObj& obj = *scene->m_objects[static_cast<std::size_t>(s)];
    obj.m_transform.SetScale(1, 1, 1);
    obj.m_transform.SetOrientation(0, 0, 1, 0, 1, 0);
    obj.m_transform.SetPosition(c.position[0], raise, c.position[2]);
  }

  if (scene->AddCamera(1) != 1) {
    if (error) *error = "cannot make camera 1";
    return false;
  }
  // Camera 0 looks straight into the tank, camera 1 from its front left corner, a little
  // above; both with the same lens, as the fish are drawn with camera 0's.
  const Float3 eyes[2] = {{kBoxCentre[0], kBoxCentre[1], -45.0f}, {12.0f, 30.0f, -38.0f}};
  const Float3 looks[2] = {{0.0f, 0.0f, 1.0f}, {0.55f, -0.2f, 1.0f}};
  for (int c = 0; c < 2; ++c) {
    CCamera& cam = *scene->m_cameras[static_cast<std::size_t>(c)];
    cam.SetName(c == 0 ? "Tank Cam" : "Corner Cam");
    cam.SetPosition(eyes[c][0], eyes[c][1], eyes[c][2]);
    cam.SetOrientation(looks[c][0], looks[c][1], looks[c][2], 0.0f, 1.0f, 0.0f);
    cam.SetProjection(1.1f, 4.0f / 3.0f, 1.0f, 1000.0f);
    cam.Evaluate(0.0f);
  }
  scene->m_currentCamera = 0;

  // A point light far above the tank: the tank sets its colour to the light colour x 100,
  // which the distance brings down to about 0.7 of the light colour.
  if (scene->AddLight(D3DLIGHT_POINT, 0) == 0) {
    CLight& light = *scene->m_lights[0];
    light.SetColor(140, 140, 140, 1);
    light.SetPosition(kBoxCentre[0], 500, -200);
  }
  scene->SetBackgroundColor(0.05f, 0.2f, 0.35f, 1);
  scene->SetAmbientColor(0.5f, 0.5f, 0.55f, 1);
  scene->SetFogColor(82 / 255.0f, 153 / 255.0f, 204 / 255.0f, 1);
  scene->SetFogStart(130);
  scene->SetFogEnd(800);
  scene->m_fogOn = 1;

  const std::filesystem::path file = dir / kAquariumSceneFile;
  const bool saved = scene_file::SaveToFile(*scene, file.string().c_str()) > 0;
  TheCurrentScene() = nullptr;
  scene.reset();
  TheTextureLibrary().Clear();
  TheTextureLibrary().SetDevice(nullptr);
  TheEngineContext().device = nullptr;
  if (!saved) {
    if (error) *error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace pelagor::assets
