// What the frame tree asks of one layer of a scene material while it draws: its kind code,
// its flags, and its update, attach and draw operations.
#pragma once

class EffectInstance;

class MaterialLayer {
 public:
  static constexpr int kTextureShader = 101;
  static constexpr int kNullLayer = 199;

  virtual ~MaterialLayer() = default;
  // Per-frame update at time t.
  virtual void Update(float /*t*/) {}
  // The layer takes a new instance of a mesh for its kind.
  virtual void Attach(EffectInstance& /*instance*/) {}
  // Draws the instance's mesh its own way.
  virtual int Render(float /*t*/, EffectInstance& /*instance*/, int /*setMaterials*/,
                     int /*setTextures*/) {
    return 1;
  }

  int kind = kTextureShader;
  int enabled = 1;
  int apply_mapping = 0;
  int stop = 0;
  int transparent = 0;
  int own_material = 0;
  int use_mesh_textures = 0;
};
