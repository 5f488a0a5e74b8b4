/*
 * Turns stored text settings into an extruded mesh on the object's frame. Building is lazy: Load
 * only copies the settings and clears m_created, and the next Render finds the flag clear and
 * calls Build, which reads the device from the engine context. Later Render calls do nothing until
 * the flag is cleared again, so code that changes a setting must clear it too.
 */
#include "engine/kinds/text3d_object.h"

#include <cstring>

#include "render/d3dx/text/d3dx_text.h"
#include "engine/objects/engine_context.h"
#include "engine/scene/frame.h"
#include "engine/kinds/kind_build.h"
#include "engine/scene/mesh_object.h"
#include "engine/objects/record_bytes.h"

using pelagor::storage::ReadFloat;
using pelagor::storage::ReadInt32;
using pelagor::storage::WriteFloat;
using pelagor::storage::WriteInt32;

C3DTextObject::C3DTextObject() {
  CopyFixedText(m_text, kTextSize, "Your 3D Text Here");
  CopyFixedText(m_face, kFaceSize, "Webdings");
}

void C3DTextObject::Build() {
  // Leaving here keeps m_created at 0, so Render tries again on each call until a frame has been
  // set.
  if (!m_node) return;
  KindBuild how;
  how.replace_mesh = true;
  CMeshObject* mesh = KindMesh(m_node, how);
  if (!mesh) return;
  D3DXTEXTFONT font;
  font.face = m_face;
  font.height = m_fontHeight;
  font.weight = m_weight;
  font.italic = m_italic;
  ID3DXMesh* geometry = nullptr;
  const HRESULT hr = D3DXCreateText(TheEngineContext().device, font, m_text, m_deviation,
                                    m_extrusion, &geometry, nullptr, nullptr);
  FinishKindBuild(m_node, mesh, hr, geometry, how);
  // Set whatever the result of the text creation was, so a text that cannot be made is not tried
  // again at every Render.
  m_created = 1;
  m_node->SetCaption("3D Text Frame");
  if (!m_placed) {
    CAnimTransform& t = m_node->m_transform;
    // 1.57 radians is about a quarter turn. The move is relative, so a frame at z = 2 ends at z =
    // 5; m_placed stops a rebuild from adding another 3.
    t.SetAngles(1.57f, 0.0f, 0.0f);
    t.SetPosition(t.m_position.x, t.m_position.y, t.m_position.z + 3.0f);
    m_placed = true;
  }
}

int C3DTextObject::Render(float, int, int, int) {
  if (!m_created) Build();
  return 0;
}

std::uint8_t* C3DTextObject::Save(int* size, void*) {
  // No pointer to the array is kept here, so it passes to the caller.
  auto* p = new std::uint8_t[kRecordSize]();
  std::memcpy(p, m_text, kTextSize);
  WriteFloat(p + 256, m_deviation);
  WriteFloat(p + 260, m_extrusion);
  WriteInt32(p + 264, m_fontHeight);
  std::memcpy(p + 268, m_face, kFaceSize);
  WriteInt32(p + 368, m_weight);
  WriteInt32(p + 372, m_italic);
  *size = kRecordSize;
  return p;
}

void C3DTextObject::Load(const void* blob, std::size_t size) {
  if (!blob || size < static_cast<std::size_t>(kRecordSize)) return;
  const auto* p = static_cast<const unsigned char*>(blob);
  std::memcpy(m_text, p, kTextSize);
  // The stored bytes may fill the whole field without a terminator; the last one is given up so
  // that the text always ends inside it.
  m_text[kTextSize - 1] = '\0';
  m_deviation = ReadFloat(p + 256);
  m_extrusion = ReadFloat(p + 260);
  m_fontHeight = ReadInt32(p + 264);
  std::memcpy(m_face, p + 268, kFaceSize);
  m_face[kFaceSize - 1] = '\0';
  m_weight = ReadInt32(p + 368);
  m_italic = ReadInt32(p + 372);
  m_created = 0;
  m_placed = true;
}
