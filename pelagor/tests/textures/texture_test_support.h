// Helpers of the texture tests: small 32-bit Targa files, an off-screen device and a texture
// library on it, with the engine context, lookups and message boxes put back after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "render/device/d3d8.h"
#include "engine/objects/engine_context.h"
#include "platform/messages.h"
#include "tests/platform/temp_env.h"
#include "engine/textures/texture_library.h"
#include "engine/textures/texture_source.h"

// An uncompressed 32-bit Targa file stored top row first; texels are A8R8G8B8.
std::string Tga32(int width, int height, const std::vector<std::uint32_t>& texels);
inline std::string Tga32(std::uint32_t argb) { return Tga32(2, 2, {argb, argb, argb, argb}); }

// The top-level texels of a texture as A8R8G8B8 (empty when it cannot be read).
std::vector<std::uint32_t> TexelsOf(IDirect3DBaseTexture8* texture);

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a file under the test folder and gives its path.
  std::string Write(const std::string& relative, const std::string& bytes) const;
  // Makes the named blobs visible as the data pack.
  void UsePack(std::map<std::string, std::string> blobs);

  TempEnv env_;
  IDirect3D8* d3d_ = nullptr;
  IDirect3DDevice8* dev_ = nullptr;
  std::unique_ptr<CTextureLibrary> library_;
  std::vector<std::string> messages_;
  std::map<std::string, std::string> pack_;
  MessageBoxHook oldHook_;
};
