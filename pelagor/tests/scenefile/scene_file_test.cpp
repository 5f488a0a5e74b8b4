// The scene file: byte-exact round trips, the stored header and chunk order, and the
// handling of missing, foreign, short and unwritable files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/materials/material.h"
#include "engine/materials/material_colors.h"
#include "engine/materials/material_effect.h"
#include "engine/materials/material_list.h"
#include "engine/particles/particle_object.h"
#include "engine/textures/texture_library.h"
#include "engine/objects/record_bytes.h"
#include "engine/scenefile/scene_file.h"
#include "tests/scenefile/scene_file_test_support.h"

namespace {

using pelagor::storage::ReadFloat;
using pelagor::storage::ReadInt32;

// The ids (object chunks as 1000 + slot and "/frame/chunk") whose bytes differ between two
// scene files: the message of a failed byte comparison.
std::vector<std::string> DifferingChunks(CChunkContainer& a, CChunkContainer& b,
                                         const std::string& at, int depth) {
  // Collects a path for each chunk that differs, descending into chunks that are containers
  // themselves. A difference deep in a model then reads "/1000/2/1 @512" (object slot 0, frame 2,
  // chunk 1, first differing byte 512). Ids from 2100 up are not looked at, so a new chunk kind
  // numbered above that needs a higher bound here.
  std::vector<std::string> out;
  for (int id = 0; id < 2100; ++id) {
    int sa = 0, sb = 0;
    const std::uint8_t* pa = a.GetChunk(id, &sa);
    const std::uint8_t* pb = b.GetChunk(id, &sb);
    if (!pa && !pb) continue;
    // Equal size is tested before memcmp, so the comparison never reads past the shorter chunk. A
    // chunk present on one side alone falls through and is reported.
    if (pa && pb && sa == sb && std::memcmp(pa, pb, static_cast<std::size_t>(sa)) == 0) continue;
    const std::string here = at + "/" + std::to_string(id);
    CChunkContainer ia, ib;
    // The depth limit gives three levels: the scene, an object in it, a frame in that object.
    // UsedCount() > 0 turns away plain data that happens to parse as a container without chunks,
    // which would have nothing to descend into.
    if (depth < 2 && pa && pb && ia.Deserialize(pa, static_cast<std::size_t>(sa)) &&
        ib.Deserialize(pb, static_cast<std::size_t>(sb)) && ia.UsedCount() > 0) {
      std::vector<std::string> inner = DifferingChunks(ia, ib, here, depth + 1);
      out.insert(out.end(), inner.begin(), inner.end());
      // The inner paths are more exact, so the outer chunk is left out when there are some. If the
      // bytes differ but no inner chunk does, for example when just the order changed, the outer
      // chunk is reported itself.
      if (!inner.empty()) continue;
    }
    // Stays 0 when one side lacks the chunk. When one chunk is the beginning of the other it stops
    // at the shorter size: 1 2 3 against 1 2 3 4 gives @3.
    int first = 0;
    while (pa && pb && first < std::min(sa, sb) && pa[first] == pb[first]) ++first;
    out.push_back(here + " @" + std::to_string(first));
  }
  return out;
}

// Builds one scene with something in each part of the file, shared by the round trip and the
// layout test. Both tests rely on its slots: the model in object slot 0, the created kinds in 1 to
// 4, the added camera in 1, the light in 0 and the material in 1.
class SceneFileRoundTrip : public SceneFileTest {
 protected:
  // A scene with a model (material binding, mapping, keyed colours on its child frame),
  // every kind, a second camera, a light, a material with a layer and keyed tracks.
  void BuildScene() {
    // 0.2, 0.4 and 0.6 are exact in bytes (51, 102, 153), so the layout test can expect the packed
    // colour 0xFF336699.
    scene.SetBackgroundColor(0.2f, 0.4f, 0.6f, 1.0f);
    scene.SetAmbientColor(0.1f, 0.1f, 0.3f, 0.0f);
    scene.SetFogColor(0.5f, 0.5f, 0.5f, 1.0f);
    scene.m_fogOn = 1;
    scene.SetFogStart(12.5f);
    scene.SetFogEnd(80.0f);
    scene.m_keyRate = 12.0f;
    scene.m_timeScale = 0.5f;
    scene.m_length = 42.0f;
    scene.m_time = 2.0f;
    scene.m_motionBlur = 1;
    scene.m_renderToTexture = 1;
    scene.m_renderInterval = 3;
    scene.m_renderSize = 256;
    // The keyed start distance can replace the 12.5 set above, which is why the tests compare with
    // scene.m_fogStart and not with a constant.
    scene.m_fogStartTrack.InsertValue(6, 20.0f);
    scene.m_fogStartTrack.InsertValue(18, 40.0f);
    const int camKey = 1;
    scene.m_cameraKeys.SetKey(24, &camKey);  // camera 1 from frame 24 (time 2 at 12 a second)
    // A library that has read a texture list counts its ids to the end of the table; the
    // first save is made from the same state as the second.
    TheTextureLibrary().LoadList(nullptr, 0);
    // An empty container still serializes to a readable image, so the library gets a real list
    // with no entries instead of the null pointer of the call before.
    CChunkContainer emptyList;
    int size = 0;
    const std::uint8_t* list = emptyList.Serialize(&size);
    TheTextureLibrary().LoadList(list, static_cast<std::size_t>(size));

    const int model = scene.LoadXObject(WriteModel().c_str(), -1);
    ASSERT_GE(model, 0);
    CObj& obj = *scene.m_objects[static_cast<std::size_t>(model)];
    obj.m_renderPass = 2;
    ASSERT_TRUE(obj.m_child && obj.m_child->m_child);
    CFrame& fin = *obj.m_child->m_child;  // the root holds "Body", which holds "Fin"
    // The binding refers to the material by number, so it can be set before the material exists.
    // The AddMaterial call at the end of this function fills slot 1.
    fin.Binding().m_materialFlag = 1;
    fin.Binding().m_materialId = 1;
    // Asks for the stage to be set up on the frame; the round trip later looks for the same pair
    // (2, 1) with Peek and expects the tiling's y of 3.
    fin.Binding().GetStage(2, 1, &fin)->SetTiling(2.0f, 3.0f);
    auto colors = std::make_shared<CMaterialColors>();
    colors->SetColor(1.0f, 0.5f, 0.25f, 1.0f);
    colors->m_colorTrack.InsertValue(6, D3DCOLORVALUE{0.0f, 1.0f, 0.0f, 1.0f});
    // The frame shares ownership of the colours while the binding holds a bare pointer. Without
    // this line the object would die with the local `colors` at the end of BuildScene and leave
    // the binding pointing at freed memory.
    fin.m_ownedMaterialColors = colors;
    fin.Binding().m_materialColors = colors.get();
    obj.m_transform.m_positionTrack.InsertValue(6, D3DVECTOR{1.0f, 2.0f, 3.0f});

    // The order matters: the codes land in slots 1 to 4, so slot i holds type 100 + i. The round
    // trip checks that rule, and the particle cast below takes slot 3 for code 103.
    for (int code : {101, 102, 103, 104}) ASSERT_GE(scene.CreateObject(code, 0), 0) << code;
    // An emitting system keeps its running emission count in its block: stopped here so that
    // the two saves see the same block.
    static_cast<CParticleObject*>(scene.m_objects[3]->m_sceneObject)->System().m_rate = 0;
    // The scene already has a default camera in slot 0, so the added one gets 1 or higher. The
    // camera key above and m_currentCamera below both name camera 1.
    ASSERT_GE(scene.AddCamera(-1), 1);
    const int light = scene.AddLight(D3DLIGHT_POINT, -1);
    ASSERT_GE(light, 0);
    scene.m_lights[static_cast<std::size_t>(light)]->SetPosition(0.0f, 5.0f, 0.0f);
    scene.m_lights[static_cast<std::size_t>(light)]->SetOrientation(0, 0, 1, 0, 1, 0);
    // The light file keeps its colour in bytes: one that bytes hold exactly.
    scene.m_lights[static_cast<std::size_t>(light)]->SetColor(1.0f, 0.0f, 1.0f, 1.0f);
    scene.m_currentCamera = 1;
    CMaterial* material = MaterialListOf(scene).AddMaterial();
    ASSERT_NE(material, nullptr);
    material->SetName("Scales");
    // One effect makes one layer, the LayerCount() of 1 expected after reading back.
    ASSERT_NE(material->AddEffect(101, nullptr), nullptr);
  }
};

// Saves, reads into a fresh scene and saves that again. A value that the reader drops or changes
// shows up as a difference between the two files even when no field check below names it.
TEST_F(SceneFileRoundTrip, SavedReadAndSavedAgainGivesTheSameBytes) {
  BuildScene();
  const std::string first = Path("first.X2");
  ASSERT_EQ(scene_file::SaveToFile(scene, first.c_str()), 1);
  // A successful save also renames the scene: the name becomes the bare file name, m_filePath the
  // full path.
  EXPECT_STREQ(scene.Name(), "first.X2");
  EXPECT_EQ(scene.m_filePath, first);

  CScene read;
  ASSERT_EQ(scene_file::LoadFromFile(read, first.c_str()), 1);
  const std::string second = Path("second.X2");
  ASSERT_EQ(scene_file::SaveToFile(read, second.c_str()), 1);
  CChunkContainer a = Open(first);
  CChunkContainer b = Open(second);
  // Compared chunk by chunk before the whole files, so that a failure names the chunks instead of
  // printing two byte arrays. The raw comparison after it also covers the chunk order and the
  // compressed form.
  EXPECT_EQ(DifferingChunks(a, b, "", 0), std::vector<std::string>{});
  EXPECT_EQ(Bytes(first), Bytes(second));
  // What was read back, field by field.
  EXPECT_NEAR(read.m_background.g, 0.4f, 1.0f / 255.0f);
  // Colours are stored as bytes. 0.3 * 255 is 76.5, so the value comes back as 76/255 or 77/255,
  // either within the tolerance of one step.
  EXPECT_NEAR(read.m_ambient.b, 0.3f, 1.0f / 255.0f);
  EXPECT_EQ(read.m_fogOn, 1);
  EXPECT_FLOAT_EQ(read.m_fogStart, scene.m_fogStart);  // as the start track left it
  EXPECT_FLOAT_EQ(read.m_fogEnd, 80.0f);
  EXPECT_FLOAT_EQ(read.m_keyRate, 12.0f);
  EXPECT_FLOAT_EQ(read.m_timeScale, 0.5f);
  EXPECT_FLOAT_EQ(read.m_length, 42.0f);
  EXPECT_EQ(read.m_motionBlur, 1);
  EXPECT_EQ(read.m_currentCamera, 1);
  EXPECT_EQ(read.m_renderInterval, 3);
  EXPECT_EQ(read.m_renderSize, 256);
  EXPECT_EQ(read.m_fogStartTrack.Keys()->Count(), 2);
  EXPECT_EQ(read.m_cameraKeys.Count(), 1);
  EXPECT_NE(read.m_cameras[1], nullptr);
  EXPECT_NE(read.m_lights[0], nullptr);
  ASSERT_NE(MaterialListOf(read).Material(1), nullptr);
  EXPECT_STREQ(MaterialListOf(read).Material(1)->Name(), "Scales");
  EXPECT_EQ(MaterialListOf(read).Material(1)->LayerCount(), 1);

  const CObj& obj = *read.m_objects[0];
  EXPECT_EQ(obj.m_renderPass, 2);
  ASSERT_TRUE(obj.m_child && obj.m_child->m_child);
  const CFrame& fin = *obj.m_child->m_child;
  EXPECT_STREQ(fin.Caption(), "Fin");
  ASSERT_TRUE(fin.m_binding);
  EXPECT_EQ(fin.m_binding->m_materialId, 1);
  ASSERT_NE(fin.m_binding->Peek(2, 1), nullptr);
  EXPECT_FLOAT_EQ(fin.m_binding->Peek(2, 1)->m_tiling.y, 3.0f);
  ASSERT_NE(fin.m_binding->m_materialColors, nullptr);
  // BuildScene sets no power of its own, so the expected value is taken from the saved scene.
  EXPECT_FLOAT_EQ(fin.m_binding->m_materialColors->m_power,
                  scene.m_objects[0]->m_child->m_child->m_binding->m_materialColors->m_power);
  EXPECT_EQ(fin.m_binding->m_materialColors->m_colorTrack.Keys()->Count(), 1);
  for (int i = 1; i <= 4; ++i) {
    ASSERT_NE(read.m_objects[static_cast<std::size_t>(i)], nullptr) << i;
    ASSERT_NE(read.m_objects[static_cast<std::size_t>(i)]->m_sceneObject, nullptr) << i;
    EXPECT_EQ(read.m_objects[static_cast<std::size_t>(i)]->m_sceneObject->GetType(), 100 + i);
  }
  // `read` is a local that ends with this test. The global current scene goes back to the
  // fixture's, so that it cannot be left pointing at a destroyed scene when TearDown runs.
  read.Clear();
  TheCurrentScene() = &scene;
}

// Checks the stored bytes at fixed offsets. The round trip alone would still pass if the writer
// and the reader were changed together, while files already saved could no longer be read.
TEST_F(SceneFileRoundTrip, StoredHeaderAndChunkOrder) {
  BuildScene();
  const std::string path = Path("layout.X2");
  ASSERT_EQ(scene_file::SaveToFile(scene, path.c_str()), 1);
  CChunkContainer c = Open(path);
  int size = 0;
  const std::uint8_t* h = c.GetChunk(scene_file::kHeaderChunk, &size);
  ASSERT_NE(h, nullptr);
  // The last field is the four-byte number at 136, hence 140 bytes.
  ASSERT_EQ(size, 140);
  EXPECT_EQ(pelagor::storage::ReadUInt32(h + 0), PackSceneColor(scene.m_background));
  // Alpha is the top byte, then red, green and blue: 1.0 gives FF, 0.2 gives 51 = 33, 0.4 gives
  // 102 = 66 and 0.6 gives 153 = 99 in hexadecimal.
  EXPECT_EQ(pelagor::storage::ReadUInt32(h + 0), 0xFF336699u);
  EXPECT_EQ(ReadInt32(h + 12), 1);
  EXPECT_FLOAT_EQ(ReadFloat(h + 16), scene.m_fogStart);
  EXPECT_FLOAT_EQ(ReadFloat(h + 20), 80.0f);
  EXPECT_FLOAT_EQ(ReadFloat(h + 32), 42.0f);
  EXPECT_FLOAT_EQ(ReadFloat(h + 36), 12.0f);
  EXPECT_FLOAT_EQ(ReadFloat(h + 40), 0.5f);
  EXPECT_EQ(ReadInt32(h + 52), 1);
  // The 80 bytes from 56 to 135 are written as zeros, so no stray memory gets into the file and
  // two saves stay comparable.
  for (int i = 56; i < 136; ++i) EXPECT_EQ(h[i], 0) << i;
  EXPECT_EQ(ReadInt32(h + 136), 1);
  const std::uint8_t* rt = c.GetChunk(scene_file::kRenderTargetChunk, &size);
  // Three numbers of four bytes: on, the interval and the size.
  ASSERT_EQ(size, 12);
  EXPECT_EQ(ReadInt32(rt), 1);
  EXPECT_EQ(ReadInt32(rt + 4), 3);
  EXPECT_EQ(ReadInt32(rt + 8), 256);

  // The image's directory lists the chunks in the order they were written.
  int length = 0;
  // The image begins with the count, followed by one entry of 8 bytes per chunk whose first four
  // bytes are the id. Entry 1 therefore has its id at 4 + 8 * 1 = 12.
  const std::uint8_t* image = c.Serialize(&length);
  const int count = ReadInt32(image);
  std::vector<int> ids;
  for (int i = 0; i < count; ++i) ids.push_back(ReadInt32(image + 4 + 8 * i));
  // The order is not ascending: 102 comes before 15, and 20 is last. A writer that sorted the
  // chunks would fail here. 1000 to 1004 are the five objects of BuildScene.
  const std::vector<int> expected{0,    1,    10,   11,   12,   13,   14,   102,  15, 101,
                                  1000, 1001, 1002, 1003, 1004, 1900, 1901, 2000, 20};
  EXPECT_EQ(ids, expected);

  // The object image: the frames under their numbers, the path in 255 bytes; the frame
  // record of 528 bytes with the kind code at 524.
  CChunkContainer object;
  const std::uint8_t* o = c.GetChunk(1000, &size);
  ASSERT_TRUE(object.Deserialize(o, static_cast<std::size_t>(size)));
  // The same number as the object's own chunk, but inside the object's container, where it holds
  // the path of the model file.
  const std::uint8_t* p = object.GetChunk(1000, &size);
  ASSERT_EQ(size, 255);
  EXPECT_STREQ(reinterpret_cast<const char*>(p), scene.m_objects[0]->m_sourcePath);
  CChunkContainer finImage;
  const std::uint8_t* f = object.GetChunk(2, &size);  // root 0, "Body" 1, "Fin" 2
  ASSERT_TRUE(finImage.Deserialize(f, static_cast<std::size_t>(size)));
  const std::uint8_t* rec = finImage.GetChunk(1, &size);
  ASSERT_EQ(size, 528);
  EXPECT_STREQ(reinterpret_cast<const char*>(rec), "Fin");
  EXPECT_EQ(ReadInt32(rec + 512), 1);
  EXPECT_EQ(ReadInt32(rec + 516), 1);
  EXPECT_EQ(ReadInt32(rec + 520), 0);
  // A frame that came from a model file has kind code 0; the root of the object created with code
  // 101 stores 101 in the same place, as checked at the end.
  EXPECT_EQ(ReadInt32(rec + 524), 0);
  for (int id : {8, 10, 11, 121}) EXPECT_NE(finImage.GetChunk(id), nullptr) << id;
  // Chunk 9 is missing on this plain model frame and present on the root of the created object
  // below.
  EXPECT_EQ(finImage.GetChunk(9), nullptr);

  CChunkContainer text;
  o = c.GetChunk(1001, &size);
  ASSERT_TRUE(text.Deserialize(o, static_cast<std::size_t>(size)));
  CChunkContainer textRoot;
  f = text.GetChunk(0, &size);
  ASSERT_TRUE(textRoot.Deserialize(f, static_cast<std::size_t>(size)));
  EXPECT_EQ(ReadInt32(textRoot.GetChunk(1) + 524), 101);
  EXPECT_NE(textRoot.GetChunk(9), nullptr);
}

// The list chunk is written even when no texture is in use. It must be a readable container with
// none of the entry ids 100 to 1099 set, not a missing or zero-length chunk.
TEST_F(SceneFileTest, SceneWithoutTexturesWritesAnEmptyTextureList) {
  ASSERT_GE(scene.LoadXObject(WriteModel().c_str(), -1), 0);
  const std::string path = Path("plain.X2");
  ASSERT_EQ(scene_file::SaveToFile(scene, path.c_str()), 1);
  CChunkContainer c = Open(path);
  int size = 0;
  const std::uint8_t* list = c.GetChunk(scene_file::kTextureListChunk, &size);
  ASSERT_NE(list, nullptr);
  CChunkContainer textures;
  ASSERT_TRUE(textures.Deserialize(list, static_cast<std::size_t>(size)));
  for (int id = 100; id < 1100; ++id) EXPECT_EQ(textures.GetChunk(id), nullptr) << id;
}

// A missing file gives -1, apart from the 0 of a file that exists but cannot be read. It is found
// out before the scene is touched, so the colour and the object remain.
TEST_F(SceneFileTest, MissingPathLeavesTheSceneAlone) {
  scene.SetBackgroundColor(1.0f, 0.0f, 0.0f, 1.0f);
  ASSERT_GE(scene.CreateObject(104, 0), 0);
  EXPECT_EQ(scene_file::LoadFromFile(scene, Path("none.X2").c_str()), -1);
  EXPECT_FLOAT_EQ(scene.m_background.r, 1.0f);
  EXPECT_NE(scene.m_objects[0], nullptr);
}

// The bytes must be decoded before the old scene is cleared: the object is still there after the
// refusal. Exactly one message is shown, not one for each step that fails.
TEST_F(SceneFileTest, FileThatIsNoSceneIsRefusedWithAMessageAndChangesNothing) {
  ASSERT_GE(scene.CreateObject(104, 0), 0);
  const std::string path = Path("junk.X2");
  WriteBytes(path, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  MessageLog log;
  EXPECT_EQ(scene_file::LoadFromFile(scene, path.c_str()), 0);
  EXPECT_EQ(log.texts.size(), 1u);
  EXPECT_NE(scene.m_objects[0], nullptr);
}

// A missing header and one that is too short both count as a successful load, with the values of a
// new scene in place of the header's fields.
TEST_F(SceneFileTest, FileWithoutHeaderKeepsTheNewSceneValues) {
  CChunkContainer c;
  const int on[3] = {1, 5, 128};
  c.SetChunk(scene_file::kRenderTargetChunk, on, sizeof on);
  // 8 bytes instead of 140. The values are not zero so that using them would show: 1 2 3 4 taken
  // as the background would give an alpha of 4/255, not the expected 34/255.
  const std::uint8_t shortHeader[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<std::uint8_t> record;
  ASSERT_TRUE(c.SerializeCompressed(record));
  const std::string noHeader = Path("noheader.X2");
  WriteBytes(noHeader, record);
  // Added to the same container, so the second file holds the render target chunk too and both can
  // be checked for the interval 5.
  c.SetChunk(scene_file::kHeaderChunk, shortHeader, sizeof shortHeader);
  ASSERT_TRUE(c.SerializeCompressed(record));
  const std::string shortOne = Path("short.X2");
  WriteBytes(shortOne, record);

  for (const std::string& path : {noHeader, shortOne}) {
    // Set again for each file, since the first load leaves the defaults behind and the second
    // would otherwise pass without resetting anything.
    scene.SetBackgroundColor(1.0f, 1.0f, 1.0f, 1.0f);
    scene.m_keyRate = 30.0f;
    ASSERT_EQ(scene_file::LoadFromFile(scene, path.c_str()), 1) << path;
    EXPECT_FLOAT_EQ(scene.m_background.a, 34.0f / 255.0f) << path;
    EXPECT_FLOAT_EQ(scene.m_keyRate, 6.0f) << path;
    EXPECT_FLOAT_EQ(scene.m_fogEnd, 150.0f) << path;
    EXPECT_EQ(scene.m_renderInterval, 5) << path;
    ASSERT_NE(scene.m_cameras[0], nullptr) << path;  // the default camera stays usable
  }
}

// The file name has 43 characters with its extension. The scene's name keeps the first 29, so the
// extension is lost as well, and loading cuts it in the same way as saving.
TEST_F(SceneFileTest, LongFileNameIsCutForTheNameAndKeptWholeInThePath) {
  const std::string name(40, 'n');
  const std::string path = Path(name + ".X2");
  ASSERT_EQ(scene_file::SaveToFile(scene, path.c_str()), 1);
  EXPECT_EQ(std::string(scene.Name()), name.substr(0, 29));
  EXPECT_EQ(scene.m_filePath, path);
  CScene read;
  ASSERT_EQ(scene_file::LoadFromFile(read, path.c_str()), 1);
  EXPECT_EQ(std::string(read.Name()), name.substr(0, 29));
  EXPECT_EQ(read.m_filePath, path);
  read.Clear();
  TheCurrentScene() = &scene;
}

TEST_F(SceneFileTest, UnwritablePathFailsWithAMessageAndKeepsTheOldFile) {
  const std::string blocker = Path("file");
  WriteBytes(blocker, {1, 2, 3});
  MessageLog log;
  // A folder that is a file: nothing can be written.
  EXPECT_EQ(scene_file::SaveToFile(scene, (blocker + "/scene.X2").c_str()), 0);
  EXPECT_EQ(log.texts.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(blocker + "/scene.X2"));
  // The name changes on success alone; a failed save leaves the scene as unnamed as before.
  EXPECT_STREQ(scene.Name(), "Untitled Scene");
  // A target that cannot be replaced (a non-empty folder) keeps what it held.
  const std::string folder = Path("taken.X2");
  std::filesystem::create_directories(folder + "/inside");
  EXPECT_EQ(scene_file::SaveToFile(scene, folder.c_str()), 0);
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/inside"));
  // The log spans both attempts, so two texts mean one message for each failure.
  EXPECT_EQ(log.texts.size(), 2u);
}

}  // namespace

namespace {

// A 2x2 24-bit bitmap.
std::vector<std::uint8_t> TinyBitmap() {
  // 54 bytes of headers (14 for the file, 40 for the image) and 16 of pixels: a row of two pixels
  // takes 6 bytes and is padded to 8, times two rows.
  std::vector<std::uint8_t> b(54 + 16, 0);
  // Bitmap fields are little-endian, so the lowest byte goes first whatever the machine's own
  // order.
  auto put32 = [&b](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<std::uint32_t>(b.size()));
  // The pixels start right after the two headers.
  put32(10, 54);
  put32(14, 40);
  put32(18, 2);
  put32(22, 2);
  b[26] = 1;
  b[28] = 24;
  put32(34, 16);
  for (std::size_t i = 54; i < b.size(); ++i) b[i] = 0x80;
  return b;
}

TEST_F(SceneFileTest, TexturesOfMaterialsThatNothingDrawsAreKept) {
  // A material whose texture layer names a texture, bound to no frame, is still part of the
  // scene: saving must keep the texture it names.
  const std::string bitmap = Path("stone.bmp");
  WriteBytes(bitmap, TinyBitmap());
  const int id = TheTextureLibrary().Load(bitmap.c_str(), -1);
  ASSERT_GT(id, 0);
  ASSERT_GE(scene.LoadXObject(WriteModel().c_str(), -1), 0);
  CMaterial* material = MaterialListOf(scene).AddMaterial();
  ASSERT_NE(material, nullptr);
  auto* layer = static_cast<CTextureShader*>(material->AddEffect(101, nullptr));
  ASSERT_NE(layer, nullptr);
  layer->m_stages[0].enabled = 1;
  layer->m_stages[0].texture = id;
  // The file is read back by slot number, so the new material has to be in slot 1 for the check
  // below to look at the right one.
  const int slot = material == MaterialListOf(scene).Material(1) ? 1 : -1;
  ASSERT_EQ(slot, 1);

  const std::string path = Path("kept.X2");
  ASSERT_EQ(scene_file::SaveToFile(scene, path.c_str()), 1);
  // Empties the library, so that the texture found afterwards can have come from nothing but the
  // loaded file.
  TheTextureLibrary().Clear();
  CScene read;
  ASSERT_EQ(scene_file::LoadFromFile(read, path.c_str()), 1);
  CMaterial* back = MaterialListOf(read).Material(1);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->LayerCount(), 1);
  // The id is read from the loaded layer, not reused from above: loading may number the textures
  // anew, and the layer and the library have to agree on the new number.
  const int backId = static_cast<CTextureShader*>(back->Layer(0))->m_stages[0].texture;
  ASSERT_NE(TheTextureLibrary().Entry(backId), nullptr) << backId;
  EXPECT_EQ(std::filesystem::path(TheTextureLibrary().Entry(backId)->m_path).filename(),
            "stone.bmp");
  read.Clear();
  TheCurrentScene() = &scene;
}

TEST_F(SceneFileTest, TexturesTheModelsNameAreKeptWhenNothingDrawsThem) {
  // A model drawn through a material alone (or hidden) does not draw its own textures, yet a
  // player loads them with the model: saving must keep them in the texture list.
  const std::string bitmap = Path("hull.bmp");
  WriteBytes(bitmap, TinyBitmap());
  const int id = TheTextureLibrary().Load(bitmap.c_str(), -1);
  ASSERT_GT(id, 0);
  const int model = scene.LoadXObject(WriteModel().c_str(), -1);
  ASSERT_GE(model, 0);
  CFrame* meshFrame = nullptr;
  // The callback takes no captures, so the result travels through the user pointer. The null test
  // inside keeps the first frame that has a mesh.
  scene.m_objects[static_cast<std::size_t>(model)]->ForEachFrame(
      [](CFrame* f, void* user) {
        if (f->m_mesh && !*static_cast<CFrame**>(user)) *static_cast<CFrame**>(user) = f;
      },
      &meshFrame);
  ASSERT_NE(meshFrame, nullptr);
  // Names the same texture several times. The list must still hold it once, which is what the
  // count of 1 at the end checks.
  meshFrame->m_mesh->m_textureIds.assign(meshFrame->m_mesh->m_subsetCount + 1, id);
  meshFrame->m_mesh->m_visible = false;

  const std::string path = Path("hull.X2");
  ASSERT_EQ(scene_file::SaveToFile(scene, path.c_str()), 1);
  CChunkContainer c = Open(path);
  int size = 0;
  const std::uint8_t* list = c.GetChunk(scene_file::kTextureListChunk, &size);
  ASSERT_NE(list, nullptr);
  CChunkContainer textures;
  ASSERT_TRUE(textures.Deserialize(list, static_cast<std::size_t>(size)));
  int kept = 0;
  // Each entry present adds 1, the comparison's value as a number.
  for (int entry = 100; entry < 1100; ++entry) kept += textures.GetChunk(entry) != nullptr;
  EXPECT_EQ(kept, 1);
}

}  // namespace
