/*
 * Owns a chain of effect layers and converts it to and from a chunk image. The chain is held three
 * ways: the owning m_layers, the plain pointers in m_view at the same indices, and the m_next
 * links between layers. AddEffect and RemoveLayer keep these in step, so layers must be added and
 * removed through them. Load also adds through AddEffect, so it appends to layers already present
 * instead of replacing them.
 */
#include "engine/materials/material.h"

#include "engine/materials/effect_kinds.h"
#include "engine/materials/material_effect.h"
#include "engine/materials/material_hooks.h"
#include "engine/storage/object_notice.h"
#include "engine/objects/record_bytes.h"

using namespace pelagor::storage;

CMaterial::CMaterial() = default;
// Editor windows bound to the material drop it here.
CMaterial::~CMaterial() { NoticeObjectGone(this); }

void CMaterial::SetName(const char* name) { CopyTextField(m_name, kNameSize, name, kNameSize); }

CMaterialEffect* CMaterial::AddEffect(int code, QWidget* pageParent) {
  std::unique_ptr<CMaterialEffect> layer = CreateEffect(code);
  if (!layer) return nullptr;
  CMaterialEffect* added = layer.get();
  // Must come before the push, while back() is still the previous last layer.
  if (!m_layers.empty()) m_layers.back()->m_next = added;
  m_layers.push_back(std::move(layer));
  m_view.push_back(added);
  if (pageParent) {
    if (EffectKindRow* row = FindEffectKind(code)) {
      // The first layer of a kind that is given a page parent creates the page and stores it in
      // the kind's row; later ones, in other materials too, attach to that page.
      if (row->page)
        added->UsePage(row->page);
      else
        row->page = added->CreatePage(pageParent, nullptr);
    }
  }
  return added;
}

void CMaterial::RemoveLayer(int index) {
  if (index < 0 || index >= LayerCount()) return;
  const auto at = static_cast<std::size_t>(index);
  // Holds the layer until the function ends, so it is destroyed only after both lists and the link
  // before it have let go of it.
  std::unique_ptr<CMaterialEffect> gone = std::move(m_layers[at]);
  m_layers.erase(m_layers.begin() + index);
  m_view.erase(m_view.begin() + index);
  // After the erase, index at names the layer that followed. Removing 1 from A, B, C links A to C;
  // removing 2 ends the chain at B. The first layer has no predecessor to relink.
  if (index > 0) m_layers[at - 1]->m_next = at < m_layers.size() ? m_layers[at].get() : nullptr;
}

const std::uint8_t* CMaterial::Save(int* size) {
  // Without this, chunks of layers removed since the last Save would remain in the image and come
  // back on Load.
  m_saved.Clear();
  m_saved.SetChunk(kNameChunk, m_name, kNameSize);
  for (std::size_t k = 0; k < m_layers.size(); ++k) {
    const int id = kFirstLayerChunk + 2 * static_cast<int>(k);
    int partSize = 0;
    const std::uint8_t* part = m_layers[k]->Save(&partSize);
    // A layer without an image still gets its code chunk, so Load recreates it with its initial
    // settings. The third layer, k = 2, uses chunks 104 and 105.
    if (part) m_saved.SetChunk(id, part, partSize);
    unsigned char code[4];
    WriteInt32(code, m_layers[k]->GetKind());
    m_saved.SetChunk(id + 1, code, 4);
  }
  return m_saved.Serialize(size);
}

bool CMaterial::Load(const void* image, std::size_t length) {
  CChunkContainer container;
  if (!image || !container.Deserialize(image, length)) return false;
  int size = 0;
  const std::uint8_t* name = container.GetChunk(kNameChunk, &size);
  if (name)
    CopyTextField(m_name, kNameSize, reinterpret_cast<const char*>(name),
                  static_cast<std::size_t>(size));
  for (int k = 0; k < kLayersRead; ++k) {
    const int id = kFirstLayerChunk + 2 * k;
    const std::uint8_t* code = container.GetChunk(id + 1, &size);
    // A gap skips only this position; later layers are still read and close up in the chain.
    if (!code || size < 4) continue;
    CMaterialEffect* layer = AddEffect(ReadInt32(code), TheMaterialHooks().page_parent());
    if (!layer) continue;  // a kind this program does not know: its record is passed over
    const std::uint8_t* part = container.GetChunk(id, &size);
    if (part) layer->Load(part, static_cast<std::size_t>(size));
  }
  return true;
}

void CMaterial::RemapTextures(const std::vector<TextureRemap>& remaps) {
  for (auto& layer : m_layers) layer->RemapTextures(remaps);
}

void CMaterial::MarkTextures() const {
  for (const auto& layer : m_layers) layer->MarkTextures();
}
