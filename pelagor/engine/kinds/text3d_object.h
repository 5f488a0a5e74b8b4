// Kind 101, the 3D text: an extruded text built into its frame's mesh.
//
// Stored record (376 bytes, little-endian): text char[256] at 0, deviation float at 256,
// extrusion float at 260, font height int at 264, font face char[100] at 268, weight int at
// 368, italic int at 372.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/scene/scene_object.h"

class C3DTextObject : public CSceneObject {
 public:
  static constexpr int kType = 101;
  static constexpr int kRecordSize = 376;
  static constexpr int kTextSize = 256;
  static constexpr int kFaceSize = 100;

  C3DTextObject();

  void* GetObject() override { return this; }
  int GetType() override { return kType; }
  void SetNode(CFrame* frame) override { m_node = frame; }
  int Render(float time, int row, int setMaterials, int setTextures) override;
  std::uint8_t* Save(int* size, void* collector) override;
  // A record shorter than kRecordSize is refused (nothing changes); the text fields are
  // cut to end inside their fields.
  void Load(const void* blob, std::size_t size) override;

  // Builds the text into the frame's mesh now; the next Render builds again after a Load or
  // after new settings (m_created = 0).
  void Build();

  char m_text[kTextSize] = {};
  float m_deviation = 0.01f;
  float m_extrusion = 0.5f;
  int m_fontHeight = 12;
  char m_face[kFaceSize] = {};
  int m_weight = 400;
  int m_italic = 0;

  int m_created = 0;
  // Whether the object already stands where it belongs: the first build of a new object
  // turns it upright and moves it 3 units along z; a rebuild, or a build after its stored
  // placement was read, keeps the placement.
  bool m_placed = false;
  CFrame* m_node = nullptr;
};
