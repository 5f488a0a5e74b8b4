// The stored image of a scene object: frames under their numbers, the path chunk, short
// and older frame records, kind codes, a missing model, and "Clone".
#include <gtest/gtest.h>

#include <cstring>

#include "engine/objects/record_bytes.h"
#include "engine/scenefile/scene_file.h"
#include "tests/scenefile/scene_file_test_support.h"
#include "engine/kinds/text3d_object.h"

namespace {

using pelagor::storage::WriteInt32;

// Copies the bytes out, so the result does not depend on the container, which is often a local of
// the caller.
std::vector<std::uint8_t> Image(CChunkContainer& c) {
  int size = 0;
  const std::uint8_t* p = c.Serialize(&size);
  return std::vector<std::uint8_t>(p, p + size);
}

// An object image whose root frame image holds the given chunks.
std::vector<std::uint8_t> ObjectWithRoot(CChunkContainer& root, const void* path = nullptr,
                                         int pathSize = 0) {
  CChunkContainer object;
  const std::vector<std::uint8_t> frame = Image(root);
  object.SetChunk(0, frame.data(), static_cast<int>(frame.size()));
  // Without a path the chunk is absent altogether, which is a different case from an empty one.
  if (path) object.SetChunk(1000, path, pathSize);
  return Image(object);
}

TEST_F(SceneFileTest, ObjectOfOverAThousandFramesKeepsItsPathChunk) {
  CObj obj;
  // With the root as frame 0 the children get numbers 1 to 1001, so one of them meets id 1000,
  // where the path is stored.
  for (int i = 0; i < 1001; ++i) obj.AddChild(std::make_unique<CFrame>("part"));
  std::strcpy(obj.m_sourcePath, "/models/big.x");
  const std::vector<std::uint8_t> bytes = scene_file::SaveToChunks(obj, nullptr);
  CChunkContainer c;
  ASSERT_TRUE(c.Deserialize(bytes.data(), bytes.size()));
  int size = 0;
  const std::uint8_t* path = c.GetChunk(1000, &size);
  // The path is stored as a field of fixed size, not cut to its 13 characters.
  ASSERT_EQ(size, 255);
  EXPECT_STREQ(reinterpret_cast<const char*>(path), "/models/big.x");
  EXPECT_NE(c.GetChunk(999), nullptr);
  EXPECT_NE(c.GetChunk(1001), nullptr);  // frame 1000 alone is left out
  obj.DestroyTree();
}

TEST_F(SceneFileTest, ShortRecordsAndUnterminatedTextsAreReadWithinTheirChunks) {
  CChunkContainer root;
  const std::vector<std::uint8_t> caption(20, 'A');  // no terminator, no ints after it
  root.SetChunk(1, caption.data(), static_cast<int>(caption.size()));
  const char path[5] = {'n', 'o', 'p', 'e', '!'};
  const std::vector<std::uint8_t> image = ObjectWithRoot(root, path, sizeof path);
  CObj obj;
  // Set beforehand, so that the check for 7 below shows the load left the field alone rather than
  // writing a default.
  obj.Binding().m_materialId = 7;
  scene_file::LoadFromChunks(obj, image.data(), image.size());
  EXPECT_EQ(std::string(obj.Caption()), std::string(20, 'A'));
  EXPECT_EQ(obj.m_binding->m_materialId, 7);  // the short record has no material fields
  EXPECT_STREQ(obj.m_sourcePath, "");         // no such model: the path is emptied
  EXPECT_EQ(obj.m_sceneObject, nullptr);
  EXPECT_EQ(obj.m_child, nullptr);

  // A caption that fills the whole field is cut to leave room for its terminator.
  std::vector<std::uint8_t> full(528, 'B');
  // Four ints follow the 512 bytes of text: material flag, material id, render pass and kind code.
  // The kind code is 0 here.
  WriteInt32(full.data() + 512, 1);
  WriteInt32(full.data() + 516, 3);
  WriteInt32(full.data() + 520, 4);
  WriteInt32(full.data() + 524, 0);
  // Takes the place of the short record under the same id, so the container can be used again.
  root.SetChunk(1, full.data(), 528);
  const std::vector<std::uint8_t> second = ObjectWithRoot(root);
  CObj other;
  scene_file::LoadFromChunks(other, second.data(), second.size());
  // 512 bytes of text lose the last one to the terminator, leaving 511.
  EXPECT_EQ(std::strlen(other.Caption()), 511u);
  EXPECT_EQ(other.m_binding->m_materialFlag, 1);
  EXPECT_EQ(other.m_binding->m_materialId, 3);
  EXPECT_EQ(other.m_renderPass, 4);
}

TEST_F(SceneFileTest, OlderFrameRecordAndMappingChunksAreRead) {
  CChunkContainer root;
  std::vector<std::uint8_t> old(556, 0);
  // Copies 9 characters without a terminator; the zero fill of the record ends the text. This
  // older layout sits in chunk 0 and has its caption at byte 12, while the newer one sits in chunk
  // 1 and starts with it.
  std::memcpy(old.data() + 12, "Old Frame", 9);
  WriteInt32(old.data() + 540, 1);
  WriteInt32(old.data() + 544, 9);
  WriteInt32(old.data() + 548, 1);
  root.SetChunk(0, old.data(), 556);
  CTextureMapping mapping;
  mapping.SetTiling(4.0f, 5.0f);
  int size = 0;
  const std::uint8_t* m = mapping.Save(&size);
  // Mappings are numbered from 20, two per row: 20 + 2 x 3 + 1 = 27, read back below as Peek(3,
  // 1).
  root.SetChunk(20 + 2 * 3 + 1, m, size);  // row 3, stage 1
  const std::vector<std::uint8_t> image = ObjectWithRoot(root);
  CObj obj;
  scene_file::LoadFromChunks(obj, image.data(), image.size());
  EXPECT_STREQ(obj.Caption(), "Old Frame");
  EXPECT_EQ(obj.m_binding->m_materialFlag, 1);
  EXPECT_EQ(obj.m_binding->m_materialId, 9);
  EXPECT_EQ(obj.m_renderPass, 1);
  ASSERT_NE(obj.m_binding->Peek(3, 1), nullptr);
  EXPECT_FLOAT_EQ(obj.m_binding->Peek(3, 1)->m_tiling.x, 4.0f);
}

TEST_F(SceneFileTest, KindCodesOutsideTheFactoryRestoreNoKind) {
  struct Case {
    int code;
    bool kind;
  };
  for (const Case& c : {Case{111, false}, Case{7, false}, Case{101, true}, Case{103, true}}) {
    CChunkContainer root;
    std::vector<std::uint8_t> record(528, 0);
    // Byte 524 holds the kind code, which alone decides whether a kind is made; the caption stays
    // empty.
    WriteInt32(record.data() + 524, c.code);
    root.SetChunk(1, record.data(), 528);
    const std::uint8_t shortKind[3] = {1, 2, 3};  // too short for any kind: refused
    // Refused data does not undo the kind: codes 101 and 103 still give an object of the right
    // type.
    root.SetChunk(9, shortKind, 3);
    const std::vector<std::uint8_t> image = ObjectWithRoot(root);
    CObj obj;
    scene_file::LoadFromChunks(obj, image.data(), image.size());
    ASSERT_EQ(obj.m_sceneObject != nullptr, c.kind) << c.code;
    if (c.kind) {
      EXPECT_EQ(obj.m_sceneObject->GetType(), c.code);
    }
    obj.DestroyTree();
  }
}

TEST_F(SceneFileTest, CloneCopiesModelAndKindIntoTheFirstFreeSlot) {
  const int model = scene.LoadXObject(WriteModel().c_str(), -1);
  ASSERT_GE(model, 0);
  CObj& source = *scene.m_objects[static_cast<std::size_t>(model)];
  source.m_transform.SetPosition(1.0f, 2.0f, 3.0f);
  // Set two levels down, so the clone has to carry the binding of a nested frame and not just the
  // root's.
  source.m_child->m_child->Binding().m_materialId = 4;
  const int text = scene.CreateObject(101, 0);
  ASSERT_GE(text, 0);
  auto* kind =
      static_cast<C3DTextObject*>(scene.m_objects[static_cast<std::size_t>(text)]->m_sceneObject);
  std::strcpy(kind->m_text, "Clone me");

  // The order matters: the sources fill slots 0 and 1, so the copy of the model lands in slot 2
  // and that of the text in slot 3, which the checks after the loop rely on.
  for (int slot : {model, text}) {
    const int copy = scene_file::CloneObject(scene, slot);
    ASSERT_GE(copy, 0);
    EXPECT_NE(copy, slot);
    CObj& a = *scene.m_objects[static_cast<std::size_t>(slot)];
    CObj& b = *scene.m_objects[static_cast<std::size_t>(copy)];
    // Comparing saved images covers whatever is stored about an object in one step, the position
    // set above included.
    EXPECT_EQ(scene_file::SaveToChunks(a, nullptr), scene_file::SaveToChunks(b, nullptr)) << slot;
    EXPECT_NE(&a, &b);
  }
  CObj& modelCopy = *scene.m_objects[2];
  ASSERT_TRUE(modelCopy.m_child && modelCopy.m_child->m_child);
  // The mesh is checked by itself, so that a copy with the right frames but no model would fail.
  EXPECT_NE(modelCopy.m_child->m_child->m_mesh, nullptr);
  EXPECT_EQ(modelCopy.m_child->m_child->m_binding->m_materialId, 4);
  auto* textCopy = static_cast<C3DTextObject*>(scene.m_objects[3]->m_sceneObject);
  EXPECT_STREQ(textCopy->m_text, "Clone me");
  // Slot 40 holds no object, so there is nothing to copy and the call reports -1.
  EXPECT_EQ(scene_file::CloneObject(scene, 40), -1);
}

}  // namespace
