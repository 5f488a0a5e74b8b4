// Material library files: written, read back with texture ids rewritten, refused when bad.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/file_dialog.h"
#include "engine/materials/material.h"
#include "engine/materials/material_effect.h"
#include "engine/materials/material_list.h"
#include "engine/scene/scene_hooks.h"
#include "tests/textures/texture_test_support.h"

namespace {

// The texture library is shared by the whole process, so the fixture empties it on both sides of
// each test and lends it the test device only in between.
class MaterialLibrary : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    TheTextureLibrary().Clear();
    TheTextureLibrary().SetDevice(dev_);
  }
  void TearDown() override {
    // A test's dialog hook refers to that test's local variables, so it must not stay installed
    // once the body has returned.
    SetFileDialogHook({});
    TheTextureLibrary().Clear();
    TheTextureLibrary().SetDevice(nullptr);
    LibraryTest::TearDown();
  }
  int LoadTexture(const char* name, std::uint32_t argb) {
    const int id = TheTextureLibrary().Load(Write(name, Tga32(argb)).c_str(), -1);
    EXPECT_GT(id, 0) << name;
    TheTextureLibrary().MarkUsed(id);
    return id;
  }
  std::string NameOf(int id) {
    CTextureEntry* entry = TheTextureLibrary().Entry(id);
    return entry ? entry->m_name : "(none)";
  }
};

TEST_F(MaterialLibrary, ReadBackTwiceWithTheTextureIdsRewritten) {
  const int a = LoadTexture("a.tga", 0xff0000ffu);
  const int b = LoadTexture("b.tga", 0xff00ff00u);
  CMaterialList list;
  CMaterial* material = list.AddMaterial();
  auto* shader = static_cast<CTextureShader*>(material->AddEffect(101, nullptr));
  // The third value of a stage is its texture id. The ids go in against their loading order, b
  // first and a second, so a mix-up of the two shows up in the names read back.
  shader->m_stages[0] = {1, 0, b, 0, 4, 4, 2, 1, 2, 1};
  shader->m_stages[1] = {1, 0, a, 0, 4, 4, 2, 1, 2, 1};
  // This layer keeps its stages one level deeper, in m_shader, and the rewriting of ids has to
  // reach them there too.
  auto* bump = static_cast<CShaderEffect*>(material->AddEffect(102, nullptr));
  bump->m_shader.m_stages[0] = {1, 0, b, 0, 4, 4, 2, 1, 2, 1};
  const std::string path = env_.Path("lib.qzm");
  ASSERT_TRUE(list.SaveLibraryTo(path));

  // Another scene's library holds a different texture where "a" was.
  TheTextureLibrary().Clear();
  const int c = LoadTexture("c.tga", 0xffff0000u);
  // The rest of the test depends on this clash of ids: if the saved number were kept, stage 1
  // would now show c.tga.
  ASSERT_EQ(c, a);
  CMaterialList scene;
  // With slot 1 taken, the library's single material has to land in slot 2.
  scene.AddMaterial();
  ASSERT_TRUE(scene.OpenLibraryFile(path));
  ASSERT_EQ(scene.Count(), 2);
  auto* read = static_cast<CTextureShader*>(scene.Material(2)->Layer(0));
  EXPECT_EQ(NameOf(read->m_stages[0].texture), "b.tga");
  EXPECT_EQ(NameOf(read->m_stages[1].texture), "a.tga");
  // That number belongs to c.tga here, so a correct rewrite must give another one.
  EXPECT_NE(read->m_stages[1].texture, a);
  auto* readBump = static_cast<CShaderEffect*>(scene.Material(2)->Layer(1));
  EXPECT_EQ(NameOf(readBump->m_shader.m_stages[0].texture), "b.tga");

  // The second opening reuses the textures loaded by the first one.
  const int entries = TheTextureLibrary().EntryCount();
  ASSERT_TRUE(scene.OpenLibraryFile(path));
  ASSERT_EQ(scene.Count(), 3);
  EXPECT_EQ(TheTextureLibrary().EntryCount(), entries);
  auto* again = static_cast<CTextureShader*>(scene.Material(3)->Layer(0));
  // The pointer read still leads into material 2, so this also needs the second opening to leave
  // the earlier material's layers in place.
  EXPECT_EQ(again->m_stages[0].texture, read->m_stages[0].texture);
  EXPECT_EQ(again->m_stages[1].texture, read->m_stages[1].texture);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(MaterialLibrary, DialogsCancelsAndFailures) {
  CMaterialList list;
  list.AddMaterial();
  std::vector<FileDialogRequest> requests;
  std::optional<std::string> answer;
  // Both variables are captured by reference: each later assignment to answer decides what the
  // next dialog returns, and the empty optional stands for a cancel.
  SetFileDialogHook([&](const FileDialogRequest& r) {
    requests.push_back(r);
    return answer;
  });
  EXPECT_EQ(list.SaveLibrary(), 0);  // cancelled
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].title, "Save");
  EXPECT_EQ(requests[0].mode, kFileDialogSave);
  EXPECT_NE(requests[0].filter.find("Material Library Files (*.qzm)"), std::string::npos);

  // A save that cannot be written says so and reports it; the old file stays.
  const std::string kept = Write("kept.qzm", "old library");
  answer = env_.Path("no such folder/lib.qzm");
  EXPECT_EQ(list.SaveLibrary(), 0);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("could not be saved"), std::string::npos);
  // A directory under the target's name cannot be replaced by a file, which makes the save fail
  // without going through the dialog.
  std::filesystem::create_directory(env_.Path("busy.qzm"));
  EXPECT_FALSE(list.SaveLibraryTo(env_.Path("busy.qzm")));
  EXPECT_TRUE(std::filesystem::is_directory(env_.Path("busy.qzm")));
  answer = kept;
  EXPECT_EQ(list.SaveLibrary(), 1);
  // Two saves were tried since the last count: the failed one adds its message and the good one
  // adds none.
  EXPECT_EQ(messages_.size(), 2u);

  // Opening: a missing path does nothing; a file that is no library is refused with a message.
  int refills = 0;
  const auto savedRefill = TheSceneHooks().editor.refill_tree;
  TheSceneHooks().editor.refill_tree = [&refills] { ++refills; };
  answer = env_.Path("missing.qzm");
  EXPECT_EQ(list.OpenLibrary(), 0);
  EXPECT_EQ(requests.back().title, "Open");
  EXPECT_EQ(messages_.size(), 2u);
  answer = Write("bad.qzm", "not a library at all");
  EXPECT_EQ(list.OpenLibrary(), 0);
  EXPECT_EQ(messages_.size(), 3u);
  EXPECT_EQ(list.Count(), 1);
  // By now this file holds the one-material library saved over its old text above, so opening it
  // takes the list from 1 to 2.
  answer = kept;
  EXPECT_EQ(list.OpenLibrary(), 1);
  EXPECT_EQ(list.Count(), 2);
  // Three openings were tried with the counter in place, and just the one that added a material
  // refills the tree.
  EXPECT_EQ(refills, 1);
  // The counting lambda refers to a local, so the shared hook must be put back before the test
  // ends. The checks since the swap are all EXPECTs, which do not return early and skip this.
  TheSceneHooks().editor.refill_tree = savedRefill;

  // A library without its chunks changes nothing.
  CChunkContainer empty;
  std::vector<std::uint8_t> record;
  // The record is well formed but has no chunks in it, which is why reading it succeeds; the same
  // bytes cut to the first 7 are refused.
  ASSERT_TRUE(empty.SerializeCompressed(record));
  EXPECT_TRUE(list.ReadLibrary(record.data(), record.size()));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_FALSE(list.ReadLibrary(record.data(), 7));
}

}  // namespace
