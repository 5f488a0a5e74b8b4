// CMaterial: a named chain of effect layers that a bound frame is drawn through.
//
// Material image (a chunk container): chunk 0 the 20 name bytes; for the k-th layer
// (k from 0) chunk 100 + 2k its image and chunk 101 + 2k its int32 kind code. A reader takes
// the first 20 layers; a stored layer of a kind code without a layer kind is passed over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/storage/chunk_container.h"
#include "engine/textures/texture_library.h"

class CMaterialEffect;
class MaterialLayer;
class QWidget;

class CMaterial {
 public:
  static constexpr int kNameSize = 20;
  static constexpr int kNameChunk = 0;
  static constexpr int kFirstLayerChunk = 100;
  static constexpr int kLayersRead = 20;

  CMaterial();
  ~CMaterial();
  CMaterial(const CMaterial&) = delete;
  CMaterial& operator=(const CMaterial&) = delete;

  void SetName(const char* name);
  const char* Name() const { return m_name; }

  // Appends a new layer of the code and returns it; null, adding nothing, for an unknown code.
  // With a page parent the layer uses its kind's shared settings page, made by the first one.
  CMaterialEffect* AddEffect(int code, QWidget* pageParent);
  // Unlinks the layer of the chain and releases it (nothing for a layer outside the chain).
  void RemoveLayer(int index);
  CMaterialEffect* FirstLayer() const {
    return m_layers.empty() ? nullptr : m_layers.front().get();
  }
  std::span<MaterialLayer* const> Layers() const { return m_view; }
  int LayerCount() const { return static_cast<int>(m_layers.size()); }
  CMaterialEffect* Layer(int i) const { return m_layers[static_cast<std::size_t>(i)].get(); }

  // The material image (owned by the material until the next Save).
  const std::uint8_t* Save(int* size);
  // Reads a material image, adding its layers; false when the image cannot be read.
  bool Load(const void* image, std::size_t length);

  void RemapTextures(const std::vector<TextureRemap>& remaps);
  void MarkTextures() const;

  char m_name[kNameSize] = {};
  int m_editorMark = 0;

 private:
  std::vector<std::unique_ptr<CMaterialEffect>> m_layers;
  std::vector<MaterialLayer*> m_view;
  CChunkContainer m_saved;
};
