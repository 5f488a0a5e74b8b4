// Compiled fixed-function programs, looked up by shader key. Needs the device's GL
// context current for every call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "render/device/shader_key.h"

struct ShaderProgram {
  unsigned program = 0;
  // Uniform locations (-1 when the program does not use one).
  int wv = -1, proj = -1, normalMat = -1, texMat = -1;
  int matDiffuse = -1, matAmbient = -1, matSpecular = -1, matEmissive = -1, matPower = -1;
  int ambient = -1;
  int lightPos = -1, lightDir = -1, lightDiffuse = -1, lightSpecular = -1, lightAmbient = -1;
  int lightAtt = -1, lightSpot = -1;
  int clipPlane = -1;
  int fog = -1, fogColor = -1, viewport = -1, tfactor = -1, alphaRef = -1, bumpMat = -1,
      bumpLum = -1, depthBias = -1;
  int constants = -1;           // the vertex programs' c[]
  float depthBiasValue = 0.0f;  // last written into depthBias
  // Every fragment's alpha is 0 while the material's diffuse alpha is 0 or less.
  bool alphaZeroWithMaterial = false;
  // Versions of the device's uniform groups last written into this program.
  std::uint64_t transformVersion = 0, materialVersion = 0, lightVersion = 0, miscVersion = 0,
                constantVersion = 0;
};

class ShaderCache {
 public:
  ShaderCache() = default;
  ~ShaderCache();
  ShaderCache(const ShaderCache&) = delete;
  ShaderCache& operator=(const ShaderCache&) = delete;

  // The program for a key, built on first use; null when it does not compile (the
  // reason goes to LastError()).
  ShaderProgram* Get(const ShaderKey& key);
  void Clear();

  std::uint64_t lookups() const { return lookups_; }
  std::uint64_t hits() const { return hits_; }
  std::uint64_t programs() const { return programs_; }
  const std::string& LastError() const { return lastError_; }

 private:
  std::unique_ptr<ShaderProgram> Build(const ShaderKey& key);

  std::unordered_map<ShaderKey, std::unique_ptr<ShaderProgram>, ShaderKeyHash> map_;
  std::uint64_t lookups_ = 0, hits_ = 0, programs_ = 0;
  std::string lastError_;
};
