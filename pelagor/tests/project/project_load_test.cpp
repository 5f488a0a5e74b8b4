// Loading scenes and projects, a new project, and saving through the files and dialogs.
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/storage/animation_recording.h"
#include "engine/storage/chunk_container.h"
#include "engine/materials/material_list.h"
#include "engine/materials/material_scene.h"
#include "platform/file_io.h"
#include "tests/storage/compressed_bomb.h"
#include "tests/project/project_test_support.h"

namespace {

// With -1 the scene goes into the first free slot and becomes current, and the slot is returned.
// Any other slot argument used here loads into the current scene instead.
TEST_F(ProjectTest, LoadSceneIntoANewSlotOrTheCurrentScene) {
  const std::string reef = WriteSceneFile("reef.X2");
  const std::string cave = WriteSceneFile("cave.X2");
  EXPECT_EQ(project->LoadScene(reef.c_str(), -1), 0);
  EXPECT_EQ(TheCurrentScene(), project->Scene(0));
  EXPECT_EQ(project->LoadScene(cave.c_str(), -1), 1);
  EXPECT_EQ(TheCurrentScene(), project->Scene(1));
  EXPECT_EQ(project->m_sceneCount, 2);
  EXPECT_STREQ(project->Scene(1)->Name(), "cave.X2");

  // Into the current scene: the slot argument only chooses the mode.
  CScene* current = TheCurrentScene();
  // The result is 1, the slot of the current scene, and not the 7 passed in. The scene object
  // stays the same and only its contents are replaced, so pointers to it remain valid.
  EXPECT_EQ(project->LoadScene(reef.c_str(), 7), 1);
  EXPECT_EQ(TheCurrentScene(), current);
  EXPECT_STREQ(current->Name(), "reef.X2");
  EXPECT_EQ(project->Scene(7), nullptr);

  // A missing file, and a cancelled dialog, change nothing; a chosen file is loaded.
  EXPECT_EQ(project->LoadScene(Path("gone.X2").c_str(), -1), -1);
  // With no answer queued in dialog_answers the dialog counts as cancelled.
  EXPECT_EQ(project->LoadScene(nullptr, -1), -1);
  dialog_answers.push_back(cave);
  EXPECT_EQ(project->LoadScene(nullptr, -1), 2);
  // Two titles for four calls with a path or without: only the calls with a null path open a
  // dialog, and a missing file does not fall back to asking.
  EXPECT_EQ(dialog_titles, (std::vector<std::string>{"Load Scene", "Load Scene"}));
  EXPECT_EQ(project->Scene(3), nullptr);
}

// A file must be refused before anything of the current scene is overwritten, and a slot meant for
// a new scene must not stay behind half made.
TEST_F(ProjectTest, ARefusedSceneFileLeavesTheTableAndTheCurrentSceneAsTheyWere) {
  CScene* reef = AddScene(0, "Reef");
  reef->m_filePath = Path("reef.X2");
  const auto write = [&](const std::string& name, const Bytes& bytes) {
    EXPECT_EQ(WriteNewFile(Path(name), bytes.data(), bytes.size()), int(bytes.size()));
    return Path(name);
  };
  struct Case {
    std::string file;
    const char* said;
  };
  // The first file asks for 200 MiB, which is 209715200 bytes, and the message names 12 more than
  // that. The second is too plain to be a scene at all.
  const Case cases[] = {
      {write("bomb.X2", CompressedBomb(200u * 1024u * 1024u)), "it claims 209715212 bytes"},
      {write("junk.X2", {'n', 'o', ' ', 's', 'c', 'e', 'n', 'e'}), "it is not a scene file"},
  };
  for (const Case& c : cases) {
    for (int slot : {-1, 0}) {  // a new slot, and into the current scene
      // Cleared for each attempt, so that the size check below means exactly one message per
      // refused load.
      messages.clear();
      EXPECT_EQ(project->LoadScene(c.file.c_str(), slot), -1) << c.file;
      ASSERT_EQ(messages.size(), 1u) << c.file;
      EXPECT_NE(messages[0].find(c.said), std::string::npos) << messages[0];
      EXPECT_EQ(TheCurrentScene(), reef);
      EXPECT_STREQ(reef->Name(), "Reef");
      EXPECT_EQ(reef->m_filePath, Path("reef.X2"));
      // Slot 1 is where a new scene would have gone, so it shows whether the attempt with -1 left
      // anything in the table.
      EXPECT_EQ(project->Scene(1), nullptr);
      EXPECT_EQ(project->m_sceneCount, 1);
    }
  }
}

// The file itself is good here, so the refusal can only come from the table having no free slot.
TEST_F(ProjectTest, LoadSceneIntoAFullTableRefusesWithAMessage) {
  for (int i = 0; i < CProject::kMaxScenes; ++i) AddScene(i);
  CScene* current = TheCurrentScene();
  const std::string reef = WriteSceneFile("reef.X2");
  EXPECT_EQ(project->LoadScene(reef.c_str(), -1), -1);
  EXPECT_EQ(messages, (std::vector<std::string>{"Maximum number of Scenes is 50!"}));
  EXPECT_EQ(TheCurrentScene(), current);
  // Every name is still the default, so the load did not fall back to overwriting some scene with
  // "reef.X2".
  for (int i = 0; i < CProject::kMaxScenes; ++i)
    EXPECT_STREQ(project->Scene(i)->Name(), "Untitled Scene");
}

// The current scene starts in slot 3 on purpose: a new project has to move it to slot 0 and drop
// the others.
TEST_F(ProjectTest, NewProjectKeepsOnlyTheCurrentSceneAsTheFirstOne) {
  AddScene(0, "Reef");
  CScene* current = AddScene(3, "Cave");
  TheCurrentScene() = current;
  int stops = 0;
  TheProjectHooks().stop_music = [&] { ++stops; };
  CProject::SetText(project->m_name, "Deep");
  CProject::SetText(project->m_musicFile, "a.mp3");
  CProject::SetText(project->m_outputFile, "o.scr");
  CProject::SetText(project->m_author, "Author");
  project->m_keyRate = 3.0f;
  project->m_length = 9.0f;
  project->m_time = 4.0f;
  project->m_saverId = 110;
  const std::uint8_t one = 1;
  project->m_sequence->SetKey(2, &one);
  project->NewProject();
  // The pointer is compared, not the contents. The scene object is kept and reset in place, as its
  // default name below shows.
  EXPECT_EQ(project->Scene(0), current);
  EXPECT_EQ(TheCurrentScene(), current);
  for (int i = 1; i < CProject::kMaxScenes; ++i) EXPECT_EQ(project->Scene(i), nullptr);
  EXPECT_STREQ(current->Name(), "Untitled Scene");
  EXPECT_STREQ(project->m_name, "Untitled Screen Saver");
  EXPECT_STREQ(project->m_musicFile, "");
  EXPECT_STREQ(project->m_outputFile, "");
  EXPECT_EQ(project->m_keyRate, 10.0f);
  EXPECT_EQ(project->m_length, 60.0f);
  EXPECT_EQ(project->m_time, 0.0f);
  EXPECT_EQ(project->m_saverId, 0);
  EXPECT_EQ(project->m_sceneCount, 1);
  EXPECT_EQ(project->m_sequence->Count(), 0);
  // The timeline must run on the project's own clock again, not on that of a scene.
  EXPECT_EQ(project->m_timelineClock, project.get());
  EXPECT_EQ(stops, 1);
}

TEST_F(ProjectTest, SaveProjectAndLoadItBack) {
  const std::string reef = WriteSceneFile("reef.X2");
  AddScene(0)->m_filePath = reef;
  CProject::SetText(project->m_name, "Saved Reef");
  const std::string file = Path("reef.P3");
  EXPECT_TRUE(project->SaveProject(file.c_str()));
  EXPECT_EQ(project->m_projectPath, file);
  const auto bytes = ReadWholeFile(file);
  ASSERT_TRUE(bytes);
  // The file holds the bare image and nothing around it, so its bytes equal those of WriteImage.
  EXPECT_EQ(*bytes, project->WriteImage());

  project = std::make_unique<CProject>();
  TheCurrentScene() = nullptr;
  int applied = 0;
  TheProjectHooks().apply_saver_id = [&](int) { ++applied; };
  project->LoadProject(file.c_str());
  EXPECT_STREQ(project->m_name, "Saved Reef");
  // Loading records the path as well, so a later save can go to the same file without asking.
  EXPECT_EQ(project->m_projectPath, file);
  ASSERT_NE(project->Scene(0), nullptr);
  EXPECT_STREQ(project->Scene(0)->Name(), "reef.X2");
  EXPECT_EQ(applied, 2);  // by the image and by the load
  EXPECT_TRUE(messages.empty());
}

// A null path means that the user is asked. Each such call opens one dialog, and a cancelled one
// leaves the project and its path alone.
TEST_F(ProjectTest, SaveAndLoadProjectAskWhenNoPathIsGiven) {
  AddScene(0);
  EXPECT_FALSE(project->SaveProject(nullptr));  // cancelled
  const std::string file = Path("asked.P3");
  dialog_answers.push_back(file);
  EXPECT_TRUE(project->SaveProject(nullptr));
  EXPECT_TRUE(FileExists(file));
  CProject::SetText(project->m_name, "Changed");
  project->LoadProject(nullptr);  // cancelled
  EXPECT_STREQ(project->m_name, "Changed");
  dialog_answers.push_back(file);
  project->LoadProject(nullptr);
  // The file was saved before the name was changed, so the default name comes back with it.
  EXPECT_STREQ(project->m_name, "Untitled Screen Saver");
  EXPECT_EQ(dialog_titles, (std::vector<std::string>{"Save Project", "Save Project", "Load Project",
                                                     "Load Project"}));
}

// A refused load must leave both the texts and the scene table as they were, and a failed save
// must not touch the file it ran into.
TEST_F(ProjectTest, BadProjectFilesAndFailedSavesChangeNothing) {
  CScene* scene = AddScene(0, "Reef");
  CProject::SetText(project->m_name, "Kept");
  const std::string junk = Path("junk.P3");
  std::ofstream(junk) << "this is no project";
  project->LoadProject(junk.c_str());
  project->LoadProject(Path("missing.P3").c_str());
  EXPECT_STREQ(project->m_name, "Kept");
  EXPECT_EQ(project->Scene(0), scene);
  // Two loads failed but there is one message: the junk file is reported, the missing one is
  // passed over in silence.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("it is not a project file"), std::string::npos);

  // A save into a folder that cannot exist keeps the old project path and says so.
  const std::string old_path = project->m_projectPath;
  // junk is an ordinary file, so a path that uses it as a folder can never be created, whatever
  // rights the test runs with.
  EXPECT_FALSE(project->SaveProject((junk + "/inside.P3").c_str()));
  EXPECT_EQ(project->m_projectPath, old_path);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[1].find("Could not save the project"), std::string::npos);
  const auto bytes = ReadWholeFile(junk);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "this is no project");
}

// The path is split over two folders because a single name of that length would exceed the 255
// bytes that common file systems allow. 150 and 120 letters stay below that and together push the
// path past 254.
TEST_F(ProjectTest, AScenePathTooLongForItsChunkIsLeftOutAndSaid) {
  const std::string folder = std::string(150, 'd') + "/" + std::string(120, 'e');
  std::filesystem::create_directories(Path(folder));
  const std::string path = WriteSceneFile(folder + "/reef.X2");
  ASSERT_GT(path.size(), 254u);
  AddScene(0)->m_filePath = path;
  // The save still succeeds. One scene that cannot be stored costs a message, not the whole
  // project.
  EXPECT_TRUE(project->SaveProject(Path("long.P3").c_str()));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("is left out of the project"), std::string::npos);
  const auto bytes = ReadWholeFile(Path("long.P3"));
  ASSERT_TRUE(bytes);
  CChunkContainer container;
  ASSERT_TRUE(container.Deserialize(bytes->data(), bytes->size()));
  // The chunk is absent rather than cut short, since a shortened path would name a different file.
  EXPECT_EQ(container.GetChunk(100), nullptr);
}

// The first scene has a file, the second has none and the project path is set, so only the second
// scene may cause a question.
TEST_F(ProjectTest, SaveAllSavesEveryScenePlacesAndTheProject) {
  const std::string reef = WriteSceneFile("reef.X2");
  CScene* first = AddScene(0);
  first->m_filePath = reef;
  CScene* second = AddScene(1, "Cave");
  const std::string project_file = Path("all.P3");
  std::ofstream(project_file) << "old";
  project->m_projectPath = project_file;
  dialog_answers.push_back(Path("cave.X2"));
  project->SaveAll();
  EXPECT_EQ(dialog_titles, (std::vector<std::string>{"Save > Cave < As"}));
  EXPECT_EQ(second->m_filePath, Path("cave.X2"));
  EXPECT_TRUE(FileExists(Path("cave.X2")));
  // Saving the other scene must not leave it as the current one.
  EXPECT_EQ(TheCurrentScene(), first);
  const auto bytes = ReadWholeFile(project_file);
  ASSERT_TRUE(bytes);
  // The image already contains the path Cave was given in the dialog, so the scenes have to be
  // saved before the project is written.
  EXPECT_EQ(*bytes, project->WriteImage());
  // Both scenes are in the saved project now.
  CChunkContainer container;
  ASSERT_TRUE(container.Deserialize(bytes->data(), bytes->size()));
  EXPECT_NE(container.GetChunk(100), nullptr);
  EXPECT_NE(container.GetChunk(101), nullptr);
}

// Save All asks for a file only for scenes that hold something: a new scene nobody touched is
// not asked for, a scene with any one change is.
TEST_F(ProjectTest, SaveAllAsksForNoFileForAnUntouchedNewScene) {
  const struct {
    const char* change;
    std::function<void(CScene&)> make;
    bool asked;
  } cases[] = {
      {"none", [](CScene&) {}, false},
      {"played a while", [](CScene& s) { s.m_time = 2.5f; s.m_direction = 1; }, false},
      // The editor plays its start scene in a loop from the first frame.
      {"played in a loop", [](CScene& s) { s.Play(CTimelineClock::kPlayLoop); }, false},
      {"background", [](CScene& s) { s.m_background.r = 0.5f; }, true},
      {"fog on", [](CScene& s) { s.m_fogOn = 1; }, true},
      {"renamed", [](CScene& s) { s.SetName("Reef"); }, true},
      {"a light", [](CScene& s) { s.AddLight(1, -1); }, true},
      {"a camera", [](CScene& s) { s.AddCamera(-1); }, true},
      {"camera moved", [](CScene& s) { s.m_cameras[0]->SetPosition(1.0f, 2.0f, 3.0f); }, true},
      {"a material", [](CScene& s) { MaterialListOf(s).PutMaterial(3); }, true},
      {"an ambient key",
       [](CScene& s) {
         // Recording is a global switch. It is on only around this one change, so that the colour
         // is stored as a key, and must be off again before the next case.
         SetAnimationRecording(true);
         s.SetColor(CScene::kAmbientColor, 0x80ff0000u);
         SetAnimationRecording(false);
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    // The same project serves all cases. Its scenes are destroyed first and the global pointer is
    // cleared, since it could still name one of them.
    project->DestroyScenes();
    TheCurrentScene() = nullptr;
    CScene* scene = AddScene(0);
    c.make(*scene);
    dialog_titles.clear();
    // Without a path the project dialog must appear in every case, which shows that Save All went
    // on to the project even after the scene's dialog was cancelled.
    project->m_projectPath.clear();
    project->SaveAll();
    std::vector<std::string> expected;
    // The title uses the name the scene has now, because the "renamed" case changes it to "Reef".
    // The scene's question comes before the project's.
    if (c.asked) expected.push_back(std::string("Save > ") + scene->Name() + " < As");
    expected.push_back("Save Project");
    EXPECT_EQ(dialog_titles, expected);
  }
}

}  // namespace
