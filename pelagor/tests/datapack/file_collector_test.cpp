// The build's file collector: each file name once (the first path wins), exclusion by a
// second collector, and the files a scene file references.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/storage/chunk_container.h"
#include "engine/datapack/file_collector.h"
#include "platform/messages.h"
#include "platform/path_builders.h"
#include "engine/project/project.h"
#include "tests/platform/temp_env.h"

namespace {

// Builds small scene files in a temporary folder and checks which paths a collector keeps. The
// helpers nest containers: a record is filled, flattened to bytes and set as a chunk of the scene
// container, which is compressed and written to disk. CollectSceneFiles reads that file back and
// sorts its references into Paths and Unresolved. The failure test swaps the message box for a
// hook, so that the reported text can be compared.
std::vector<std::uint8_t> Plain(CChunkContainer& c) {
  int size = 0;
  const std::uint8_t* p = c.Serialize(&size);
  return std::vector<std::uint8_t>(p, p + size);
}

// Callers pass temporaries that are gone before the container is serialized, so the tests rely on
// SetChunk keeping its own copy of the bytes.
void Put(CChunkContainer& c, int id, const std::vector<std::uint8_t>& bytes) {
  c.SetChunk(id, bytes.data(), static_cast<int>(bytes.size()));
}

// The copy stops one byte short of the end, so the field keeps a closing zero: size 520 with at
// 255 leaves room for 520 - 255 - 1 = 264 characters. The offset must be below the size, or the
// unsigned subtraction wraps.
std::vector<std::uint8_t> Field(const std::string& text, std::size_t size, std::size_t at = 0) {
  std::vector<std::uint8_t> field(size, 0);
  std::memcpy(field.data() + at, text.data(), std::min(text.size(), size - at - 1));
  return field;
}

TEST(FileCollector, TakesEachFileNameOnceAndLeavesOutTheExcludedOnes) {
  CFileCollector main;
  main.Add("/a/fish.x");
  main.Add("/b/fish.x");  // the same name elsewhere: the first path wins
  main.Add("/b/Fish.x");  // names are kept as written
  // The exclusion goes by file name and not by path: /c/fish.x is left out although main holds it
  // as /a/fish.x.
  CFileCollector scenes(&main);
  scenes.Add("/c/fish.x");
  scenes.Add("/c/rock.jpg");
  // The predicate gets the name without its folder, which is why it can compare /c/skin.bmp with
  // "skin.bmp".
  scenes.skip = [](std::string_view name) { return name == "skin.bmp"; };
  scenes.Add("/c/skin.bmp");
  EXPECT_EQ(main.Paths(), (std::vector<std::string>{"/a/fish.x", "/b/Fish.x"}));
  EXPECT_EQ(scenes.Paths(), (std::vector<std::string>{"/c/rock.jpg"}));
}

TEST(FileCollector, CollectsTheModelsReferencedFilesAndTexturesOfASceneFile) {
  TempEnv env;
  TheProject();  // the project sets the scene folder when it is made
  // The temp and program folders point at a folder that is not made, so sand.jpg has to come from
  // the scene folder.
  SetTempFolder(env.Path("nowhere"));
  SetSceneFolder(env.Path("tex"));
  SetProgramFolder(env.Path("nowhere"));
  env.WriteFile("models/fish.x", "x");
  env.WriteFile("other/fish.x", "x");
  env.WriteFile("skins/diver.x", "x");
  env.WriteFile("tex/sand.jpg", "jpg");  // listed as sand.bmp: found as a scene folder variant

  CChunkContainer scene;
  const auto object = [](const std::string& path) {
    CChunkContainer o;
    Put(o, 1000, Field(path, 255));
    return Plain(o);
  };
  Put(scene, 1000, object(env.Path("models/fish.x")));
  Put(scene, 1001, object(env.Path("other/fish.x")));  // a second fish.x: collected once
  Put(scene, 1002, object(env.Path("models/gone.x")));
  Put(scene, 1003, object(""));  // a kind without a model
  CChunkContainer referenced;
  const std::string diver = env.Path("skins/diver.x");
  // The stored length includes the closing zero, as in the next chunk: "/gone/creature.x" has 16
  // characters and is stored as 17 bytes.
  referenced.SetChunk(0, diver.c_str(), static_cast<int>(diver.size() + 1));
  referenced.SetChunk(1, "/gone/creature.x", 17);
  Put(scene, 20, Plain(referenced));
  CChunkContainer textures;
  Put(textures, 101, Field("c:\\art\\sand.bmp", 520, 255));
  Put(textures, 102, Field("c:\\lost\\kelp.png", 520, 255));
  Put(scene, 101, Plain(textures));
  std::vector<std::uint8_t> record;
  ASSERT_TRUE(scene.SerializeCompressed(record));
  env.WriteFile("s.X2", std::string(record.begin(), record.end()));

  CFileCollector collector;
  EXPECT_TRUE(CollectSceneFiles(env.Path("s.X2"), collector));
  // The order counts here: object models first, then the referenced file, then the texture,
  // although chunk 20 has a lower number than the objects.
  EXPECT_EQ(collector.Paths(),
            (std::vector<std::string>{env.Path("models/fish.x"), diver, env.Path("tex/sand.jpg")}));
  // Paths that lead to no file are kept as the scene wrote them. The second fish.x and the empty
  // path are not among them: a duplicate or a missing model is not a failure.
  EXPECT_EQ(collector.Unresolved(),
            (std::vector<std::string>{env.Path("models/gone.x"), "/gone/creature.x",
                                      "c:\\lost\\kelp.png"}));
}

TEST(FileCollector, AMissingOrForeignSceneFileShowsItsCodeAndAddsNothing) {
  TempEnv env;
  env.WriteFile("junk.X2", "not a scene");
  std::vector<std::string> shown;
  const MessageBoxHook old = SetMessageBoxHook([&](std::string_view, std::string_view text) {
    shown.emplace_back(text);
    return kMessageOk;
  });
  CFileCollector collector;
  EXPECT_FALSE(CollectSceneFiles(env.Path("missing.X2"), collector));
  EXPECT_FALSE(CollectSceneFiles(env.Path("junk.X2"), collector));
  // The hook writes into the local vector, so it has to be taken out before the test returns.
  SetMessageBoxHook(old);
  EXPECT_EQ(shown, (std::vector<std::string>{"ERR 43007\r\n", "ERR 43007\r\n"}));
  EXPECT_TRUE(collector.Paths().empty());
}

}  // namespace
