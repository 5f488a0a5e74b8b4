// The configure road's extraction of the pack: the settings movie into the data folder and
// the "thumbs" bundle into the temp folder, never outside it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "engine/datapack/bundle.h"
#include "engine/storage/package.h"
#include "platform/path_builders.h"
#include "saver/app/app_state.h"
#include "saver/app/system_start_up_host.h"
#include "tests/platform/temp_env.h"

namespace {

namespace fs = std::filesystem;

// Builds a pack by hand, lets the start-up host extract it, and compares the files on disk with
// what was packed. The pack holds a "thumbs" bundle of two pictures and one climbing path, and a
// short "sflash" entry. Both target folders are set before the extraction, since they decide where
// the files land.
TEST(SaverDataExtract, ThumbsGoIntoTheTempFolderAndTheMovieIntoTheDataFolder) {
  TempEnv env;
  env.WriteFile("thumbs/reef.jpg", "reef picture");
  env.WriteFile("thumbs/lagoon.jpg", "lagoon picture");
  CChunkContainer thumbs =
      BuildBundle({env.Path("thumbs/reef.jpg"), env.Path("thumbs/lagoon.jpg")});
  // A hand-made entry that would climb out of the folder.
  CChunkContainer list;
  for (const char* path : {"c:\\t\\reef.jpg", "c:\\t\\lagoon.jpg", "c:\\t\\..\\..\\"})
    list.SetChunk(list.UsedCount(), path, static_cast<int>(std::strlen(path) + 1));
  int size = 0;
  const std::uint8_t* image = list.Serialize(&size);
  // The longer list replaces the one BuildBundle made. Its third entry, index 2, belongs to chunk
  // 3, which gets real bytes, so missing data cannot be the reason it is not written.
  thumbs.SetChunk(0, image, size);
  thumbs.SetChunk(3, "climb", 5);
  image = thumbs.Serialize(&size);
  CPackage builder;
  builder.Add(image, size, "thumbs");
  builder.Add("movie", 5, "sflash");
  // The same key has to be given again when the pack is opened below.
  const std::uint8_t key[4] = {1, 2, 3, 4};
  std::vector<std::uint8_t> pack;
  ASSERT_TRUE(builder.Serialize(pack, key, sizeof key));

  AppState state;
  state.pack = std::make_unique<CPackage>();
  ASSERT_TRUE(state.pack->Open(pack.data(), pack.size(), key, sizeof key));
  SetTempFolder(env.Path("private/temp"));
  SetDataFolder(env.Path("install/data"));
  fs::create_directories(env.Path("install/data"));
  SystemStartUpHost host;
  host.ExtractSaverData(state);

  std::set<std::string> written;
  // The walk starts one level above the temp folder, so a file written beside that folder would
  // show up in the set as well.
  for (const auto& e : fs::recursive_directory_iterator(env.Path("private")))
    written.insert(fs::relative(e.path(), env.Path("private")).string());
  EXPECT_EQ(written, (std::set<std::string>{"temp", "temp/reef.jpg", "temp/lagoon.jpg"}));
  EXPECT_TRUE(fs::exists(env.Path("install/data/fish3d.dat")));
  EXPECT_EQ(state.player_mode, 1);
}

}  // namespace
