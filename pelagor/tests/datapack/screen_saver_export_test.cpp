// The screen-saver build end to end in the process: a project of two scenes with models and
// music is exported; the copy carries the mark, is executable, and its appended pack gives
// back every file and the project. Missing files and failed writes are reported.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/datapack/bundle.h"
#include "engine/storage/data_file_key.h"
#include "engine/storage/package.h"
#include "platform/messages.h"
#include "engine/project/project.h"
#include "engine/project/project_file.h"
#include "saver/app/data_pack.h"
#include "saver/app/player_mark.h"
#include "engine/scenefile/scene_file.h"
#include "tests/scenefile/scene_file_test_support.h"
#include "engine/datapack/screen_saver_export.h"

namespace {

// The fixture builds a two-scene project and a tiny fake program in the test folder, so the export
// runs without a real executable. TheProject() and TheBuildSettings() outlive a single test, so
// TearDown() empties the one and resets the other; otherwise the aquarium settings would leak into
// the next test.
class ScreenSaverExportTest : public SceneFileTest {
 protected:
  void SetUp() override {
    SceneFileTest::SetUp();
    CProject& project = TheProject();
    project.NewProject();
    for (const char* name : {"fish", "rock"}) {
      scene.NewScene();
      ASSERT_GE(scene.LoadXObject(WriteModel(std::string(name) + ".x").c_str(), -1), 0);
      // The scene has to be on disk before LoadScene() runs, because the project takes it by path.
      ASSERT_TRUE(scene_file::SaveToFile(scene, Path(std::string(name) + ".X2").c_str()));
      ASSERT_GE(project.LoadScene(Path(std::string(name) + ".X2").c_str(), -1), 0);
    }
    WriteBytes(Path("music.wav"), {'R', 'I', 'F', 'F'});
    CProject::SetText(project.m_musicFile, Path("music.wav"));
    CProject::SetText(project.m_outputFile, Path("Pelagor.scr"));
    ASSERT_TRUE(project.SaveProject(Path("show.P3").c_str()));
    // A small stand-in for the program: its mark slot between other bytes.
    std::vector<std::uint8_t> program = {'E', 'L', 'F'};
    const std::string_view signature = PlayerMarkSignature();
    // With a signature of n bytes the program is n + 10 bytes long: three in front, three zeros
    // and four tail bytes behind. The bytes on both sides let the comparison of the player with
    // its program catch a mark written in the wrong place.
    program.insert(program.end(), signature.begin(), signature.end());
    program.insert(program.end(), {0, 0, 0, 't', 'a', 'i', 'l'});
    WriteBytes(Path("program"), program);
    TheBuildSettings().program_path = Path("program");
    TheBuildSettings().write_player_mark = WritePlayerMark;
  }
  void TearDown() override {
    TheProject().DestroyScenes();
    TheBuildSettings() = ScreenSaverBuildSettings();
    SceneFileTest::TearDown();
  }
};

TEST_F(ScreenSaverExportTest, TheCopyCarriesTheMarkAndAPackWithEveryFileAndTheProject) {
  const ScreenSaverBuildReport report = BuildScreenSaver(TheProject());
  EXPECT_EQ(BuildReportText(report), "Done!");

  std::vector<std::uint8_t> player = Bytes(Path("Pelagor.scr"));
  EXPECT_TRUE(ImageCarriesPlayerMark(player.data(), player.size()));
  struct stat st {};
  ASSERT_EQ(::stat(Path("Pelagor.scr").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IXUSR, 0u);

  DataPackSpan span;
  ASSERT_TRUE(LocateDataPack(player.data(), player.size(), &span));
  // The expected front of the player is made by marking the original program again. The sizes are
  // compared first because std::equal takes its length from marked alone.
  std::vector<std::uint8_t> marked = Bytes(Path("program"));
  ASSERT_TRUE(WritePlayerMark(marked));
  ASSERT_EQ(span.key_size, marked.size());
  EXPECT_TRUE(std::equal(marked.begin(), marked.end(), player.begin()));

  CPackage pack;
  // The pack starts at key_size, and the bytes in front of it, the marked program itself, are its
  // key. The original program without its mark would not be the same key.
  ASSERT_TRUE(
      pack.Open(player.data() + span.key_size, span.pack_size, player.data(), span.key_size));
  int size = 0;
  const std::uint8_t* scrdata = pack.Find("scrdata", &size);
  ASSERT_NE(scrdata, nullptr);
  EXPECT_EQ(pack.Find("thumbs"), nullptr);  // the generic edition has none
  CBundle bundle;
  ASSERT_TRUE(bundle.Read(scrdata, static_cast<std::size_t>(size), true));
  // The whole list is compared, so order counts and a file packed twice would fail: music first,
  // then for each scene its model before the scene file. The project show.P3 is not listed; it
  // comes from ProjectImage().
  EXPECT_EQ(bundle.Paths(),
            (std::vector<std::string>{Path("music.wav"), Path("fish.x"), Path("fish.X2"),
                                      Path("rock.x"), Path("rock.X2")}));
  for (std::size_t i = 0; i < bundle.Paths().size(); ++i) {
    // FileData() overwrites size for each file, so the bytes are compared before the next call.
    // The originals are still on disk to compare with.
    const std::uint8_t* data = bundle.FileData(i, &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(data, data + size), Bytes(bundle.Paths()[i]))
        << bundle.Paths()[i];
  }
  const std::uint8_t* image = bundle.ProjectImage(&size);
  ASSERT_NE(image, nullptr);
  // The project as it was built: its scene paths and its music.
  CChunkContainer stored;
  ASSERT_TRUE(stored.Deserialize(image, static_cast<std::size_t>(size)));
  std::vector<std::string> scenes;
  // Each slot has a chunk number of its own, and a slot without a chunk is skipped, so the two
  // paths come out in slot order. Reading a chunk as a string relies on its closing zero byte.
  for (int slot = 0; slot < CProject::kMaxScenes; ++slot)
    if (const std::uint8_t* path = stored.GetChunk(project_file::kFirstSceneChunk + slot))
      scenes.emplace_back(reinterpret_cast<const char*>(path));
  EXPECT_EQ(scenes, (std::vector<std::string>{Path("fish.X2"), Path("rock.X2")}));
  project_file::ProjectHeader header;
  ASSERT_TRUE(project_file::ReadProjectHeader(stored, header));
  EXPECT_EQ(header.music_file, Path("music.wav"));
}

// Three builds run on the same project, and rock.x stays missing for all of them. That is why the
// later builds look at the one result they provoke and not at the whole report.
TEST_F(ScreenSaverExportTest, MissingFilesAndFailedWritesAreReportedInsteadOfDone) {
  std::filesystem::remove(Path("rock.x"));
  ScreenSaverBuildReport report = BuildScreenSaver(TheProject());
  // A missing source is reported but does not stop the build: the player is still written.
  EXPECT_EQ(report.unresolved, std::vector<std::string>{Path("rock.x")});
  EXPECT_NE(BuildReportText(report).find("Not found: " + Path("rock.x")), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(Path("Pelagor.scr")));

  // A player path inside a file cannot be written; an old player stays as it was.
  CProject::SetText(TheProject().m_outputFile, Path("music.wav/Pelagor.scr"));
  report = BuildScreenSaver(TheProject());
  // music.wav is a regular file, so no folder can exist under that name. The entry is checked only
  // by its beginning, since rfind() from position 0 returns 0 just for a prefix; text after the
  // path is free to vary.
  ASSERT_EQ(report.failed.size(), 1u);
  EXPECT_EQ(report.failed[0].rfind("write " + Path("music.wav/Pelagor.scr"), 0), 0u);

  // A program without a mark slot gives no player at all.
  WriteBytes(Path("program"), {'n', 'o', ' ', 's', 'l', 'o', 't'});
  // A fresh name is needed here, as Pelagor.scr already exists from the first build and its
  // presence would prove nothing.
  CProject::SetText(TheProject().m_outputFile, Path("second.scr"));
  report = BuildScreenSaver(TheProject());
  EXPECT_FALSE(report.ok());
  EXPECT_FALSE(std::filesystem::exists(Path("second.scr")));
}

// With aquarium set, one build writes two files: player_path receives the program with the shared
// files, and the project's output file receives the scenes.
TEST_F(ScreenSaverExportTest, TheAquariumEditionWritesADataFileAndThumbnails) {
  std::filesystem::create_directories(Path("thumbs"));
  std::filesystem::create_directories(Path("extra"));
  WriteBytes(Path("thumbs/reef1.jpg"), {'j', '1'});
  WriteBytes(Path("thumbs/reef2.jpg"), {'j', '2'});
  WriteBytes(Path("thumbs/a.jp"), {'s'});  // a name of 4 characters is not taken
  WriteBytes(Path("extra/bubbles.wav"), {'w'});
  WriteBytes(Path("extra/shark.bmp"), {'s'});  // the skin of a species above the level
  ScreenSaverBuildSettings& settings = TheBuildSettings();
  settings.aquarium = true;
  settings.player_path = Path("AquaReef.scr");
  settings.thumbs_folder = Path("thumbs");
  settings.extra_folder = Path("extra");
  // Two species shown at the current level and one above it.
  std::filesystem::create_directories(Path("species"));
  for (const char* file : {"clown.x", "clown.bmp", "tang.x", "tang.bmp", "shark.x", "shark.bmp"})
    WriteBytes(Path(std::string("species/") + file), {'f'});
  settings.species_folder = Path("species");
  // At level 2 the species numbered 1 and 2 are packed and number 3 is left out.
  settings.tank_set_level = [] { return 2; };
  // Only the last part of a model path counts: "c:\\fish\\tang.x" is found as tang.x in the
  // species folder. "SHARK.BMP" also keeps extra/shark.bmp out of the pack, so skin names are
  // matched without regard to case.
  settings.species = [] {
    return std::vector<BuildSpecies>{{1, "clown.x", "clown.bmp"},
                                     {2, "c:\\fish\\tang.x", "tang.bmp"},
                                     {3, "shark.x", "SHARK.BMP"}};
  };
  CProject::SetText(TheProject().m_outputFile, Path("reef.VQ"));
  // A project whose id chooses no tank is built with the code the settings give it.
  TheProject().m_saverId = 0;
  // Id 0 becomes 3763 and other ids pass unchanged. The build stores the result in the project
  // before writing it, so the header read back at the end holds 3763 too.
  settings.tank_code = [](int id) { return id == 0 ? 3763 : id; };
  ASSERT_EQ(BuildReportText(BuildScreenSaver(TheProject())), "Done!");
  EXPECT_EQ(TheProject().m_saverId, 3763);

  // The player carries the shared files and the thumbnails; the scenes go to the data file.
  std::vector<std::uint8_t> player = Bytes(Path("AquaReef.scr"));
  DataPackSpan span;
  ASSERT_TRUE(LocateDataPack(player.data(), player.size(), &span));
  CPackage pack;
  ASSERT_TRUE(
      pack.Open(player.data() + span.key_size, span.pack_size, player.data(), span.key_size));
  int size = 0;
  const std::uint8_t* scrdata = pack.Find("scrdata", &size);
  CBundle shared;
  // The null check has to come first, as Read() would otherwise be handed a missing entry.
  ASSERT_TRUE(scrdata && shared.Read(scrdata, static_cast<std::size_t>(size), true));
  EXPECT_EQ(shared.Paths(),
            (std::vector<std::string>{Path("music.wav"), Path("extra/bubbles.wav"),
                                      Path("species/clown.x"), Path("species/clown.bmp"),
                                      Path("species/tang.x"), Path("species/tang.bmp")}));
  const std::uint8_t* thumbs = pack.Find("thumbs", &size);
  CBundle pictures;
  ASSERT_TRUE(thumbs && pictures.Read(thumbs, static_cast<std::size_t>(size), false));
  EXPECT_EQ(pictures.Paths(),
            (std::vector<std::string>{Path("thumbs/reef1.jpg"), Path("thumbs/reef2.jpg")}));

  std::vector<std::uint8_t> data_file = Bytes(Path("reef.VQ"));
  CPackage data;
  // The data file is a package from its first byte, with no program in front to serve as key, so
  // it is opened with the fixed key table.
  ASSERT_TRUE(data.Open(data_file.data(), data_file.size(), DataFileKeyTable().data(),
                        DataFileKeyTable().size()));
  // The project's length needs its own variable, because the next Find() overwrites size while
  // project is still in use.
  int project_size = 0;
  const std::uint8_t* project = data.Find("pr", &project_size);
  ASSERT_NE(project, nullptr);
  const std::uint8_t* bgdata = data.Find("bgdata", &size);
  CBundle scenes;
  ASSERT_TRUE(bgdata && scenes.Read(bgdata, static_cast<std::size_t>(size), true));
  // The music is absent here because the player already carries it among the shared files.
  EXPECT_EQ(scenes.Paths(), (std::vector<std::string>{Path("fish.x"), Path("fish.X2"),
                                                      Path("rock.x"), Path("rock.X2")}));
  int image_size = 0;
  const std::uint8_t* image = scenes.ProjectImage(&image_size);
  ASSERT_NE(image, nullptr);
  // The project is stored twice, as "pr" and inside the scene bundle, and both copies must be the
  // same byte for byte.
  EXPECT_EQ(std::vector<std::uint8_t>(image, image + image_size),
            std::vector<std::uint8_t>(project, project + project_size));
  CChunkContainer stored;
  project_file::ProjectHeader header;
  ASSERT_TRUE(stored.Deserialize(project, static_cast<std::size_t>(project_size)) &&
              project_file::ReadProjectHeader(stored, header));
  EXPECT_EQ(header.saver_id, 3763);
}

}  // namespace
