// The player's pack lookup: by file name, ignoring case and folders, the pack before the
// current data file, and only in player mode once the pack is open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/datapack/bundle.h"
#include "engine/datapack/package_set.h"
#include "engine/project/project.h"
#include "tests/platform/temp_env.h"

namespace {

// Writes small files, bundles them, and looks names up through the shared package set. The fixture
// makes a compressed pack and a data bundle that both hold a fish.x, so the contents returned tell
// which one answered. SetUp also switches the project to player mode, and a test then opens the
// pack itself, which lets the lookup be tried before and after. TearDown closes the set and leaves
// player mode, since both outlive the test.
CChunkContainer BundleOf(const TempEnv& env,
                         const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<std::string> paths;
  for (const auto& [path, bytes] : files) {
    env.WriteFile(path, bytes);
    paths.push_back(env.Path(path));
  }
  return BuildBundle(paths);
}

class PackageSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CChunkContainer pack = BundleOf(env_, {{"pack/Fish.X", "pack fish"}, {"pack/sea.jpg", "sea"}});
    ASSERT_TRUE(pack.SerializeCompressed(scrdata_));
    data_.Take(BundleOf(env_, {{"data/fish.x", "data fish"}, {"data/Rock.BMP", "rock"}}));
    TheProject().m_playerMode = 1;
  }
  void TearDown() override {
    ThePackageSet().Close();
    TheProject().m_playerMode = 0;
  }
  std::string Find(const std::string& name) {
    int size = 0;
    const std::uint8_t* p = ThePackageSet().FindFile(name, &size);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(size))
             : "<none>";
  }

  TempEnv env_;
  std::vector<std::uint8_t> scrdata_;
  CBundle data_;
};

TEST_F(PackageSetTest, FindsByFileNameIgnoringCaseThePackBeforeTheDataFile) {
  ASSERT_TRUE(ThePackageSet().OpenPack(scrdata_.data(), scrdata_.size()));
  ThePackageSet().SetDataBundle(&data_);
  // rock.bmp is only in the data bundle, so it shows the fall back from the pack. rock.jpg and
  // fish show that neither another extension nor a missing one is matched.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"fish.x", "pack fish"},
      {"C:\\Program Files\\Models\\FISH.X", "pack fish"},
      {"/somewhere/else/SEA.JPG", "sea"},
      {"rock.bmp", "rock"},
      {"textures\\ROCK.bmp", "rock"},
      {"rock.jpg", "<none>"},
      {"fish", "<none>"},
      {"", "<none>"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(Find(name), expected) << name;
}

TEST_F(PackageSetTest, FindsNothingInTheEditorOrBeforeThePackIsOpen) {
  // SetUp has already switched player mode on, so the closed pack alone explains this miss.
  EXPECT_EQ(Find("fish.x"), "<none>");
  ASSERT_TRUE(ThePackageSet().OpenPack(scrdata_.data(), scrdata_.size()));
  TheProject().m_playerMode = 0;
  EXPECT_EQ(Find("fish.x"), "<none>");
  TheProject().m_playerMode = 1;
  EXPECT_EQ(Find("fish.x"), "pack fish");
  // An image that is no compressed bundle opens nothing.
  const std::vector<std::uint8_t> junk(64, 0x5a);
  // A failed open also drops the pack opened before it: fish.x was found just above and is gone
  // afterwards.
  EXPECT_FALSE(ThePackageSet().OpenPack(junk.data(), junk.size()));
  EXPECT_EQ(Find("fish.x"), "<none>");
}

}  // namespace
