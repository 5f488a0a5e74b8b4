// The P3 image: round trips, field sizes, the older header chunk, scene chunks and hostile
// images.
#include <cmath>
#include <cstring>

#include "engine/storage/chunk_container.h"
#include "engine/storage/le_bytes.h"
#include "engine/project/project_file.h"
#include "tests/project/project_test_support.h"

namespace pf = project_file;

namespace {

// The bytes are copied out, so the returned image does not depend on the container's own buffer or
// on later changes to the container.
std::vector<std::uint8_t> ImageOf(CChunkContainer& container) {
  int size = 0;
  const std::uint8_t* bytes = container.Serialize(&size);
  return std::vector<std::uint8_t>(bytes, bytes + size);
}

// The value goes through its bit pattern, so a NaN or an infinity lands in the chunk unchanged.
// Nothing is checked: offset + 4 must lie inside the chunk.
void PutFloat(std::vector<std::uint8_t>& chunk, int offset, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, 4);
  pelagor::storage::WriteUInt32(chunk.data() + offset, bits);
}

// No terminator is written. Callers either rely on the zeros already in the chunk to end the text,
// or let it run on into the next field on purpose. The text must fit in the chunk.
void PutText(std::vector<std::uint8_t>& chunk, int offset, const std::string& text) {
  std::memcpy(chunk.data() + offset, text.data(), text.size());
}

// The scenes sit in slots 0 and 3 with a gap between them, so the test can tell a slot number from
// a count of scenes, and shows that a scene comes back in the slot it had.
TEST_F(ProjectTest, ImageRoundTripKeepsEveryField) {
  const std::string first = WriteSceneFile("reef.X2");
  const std::string second = WriteSceneFile("cave.X2");
  AddScene(0)->m_filePath = first;
  AddScene(3)->m_filePath = second;
  CProject::SetText(project->m_name, "Deep Blue");
  CProject::SetText(project->m_musicFile, "/music/waves.mp3");
  CProject::SetText(project->m_outputFile, "/out/deep.scr");
  CProject::SetText(project->m_author, "A. Diver");
  CProject::SetText(project->m_authorUrl, "http://example.org/");
  CProject::SetText(project->m_setupMovie, "setup.swf");
  CProject::SetText(project->m_previewMovie, "preview.swf");
  CProject::SetText(project->m_extraText, "kept");
  project->m_keyRate = 12.5f;
  project->m_length = 42.0f;
  project->m_playMode = CTimelineClock::kPlayLoop;
  project->m_saverId = 110;
  project->m_variant = 2;
  const std::uint8_t three = 3;
  // Two neighbouring keys hold the same value. The count of 2 after reading shows that the second
  // is kept although it changes nothing.
  project->m_sequence->SetKey(7, &three);
  project->m_sequence->SetKey(8, &three);
  const std::vector<std::uint8_t> image = project->WriteImage();

  // Both start at -1, a value the project never holds here, so 110 and 2 can only come from the
  // hooks being called while the image is read.
  int applied_id = -1;
  int variant = -1;
  TheProjectHooks().apply_saver_id = [&](int id) { applied_id = id; };
  TheProjectHooks().set_tank_variant = [&](int v) { variant = v; };
  project = std::make_unique<CProject>();
  // The global pointer could still name a scene of the project just replaced, so it is cleared
  // before the new project reads anything.
  TheCurrentScene() = nullptr;
  // The result is the slot of the last scene loaded, not how many were loaded: two scenes in slots
  // 0 and 3 give 3.
  EXPECT_EQ(project->ReadImage(image.data(), image.size(), 0), 3);

  EXPECT_STREQ(project->m_name, "Deep Blue");
  EXPECT_STREQ(project->m_musicFile, "/music/waves.mp3");
  EXPECT_STREQ(project->m_outputFile, "/out/deep.scr");
  EXPECT_STREQ(project->m_author, "A. Diver");
  EXPECT_STREQ(project->m_authorUrl, "http://example.org/");
  EXPECT_STREQ(project->m_setupMovie, "setup.swf");
  EXPECT_STREQ(project->m_previewMovie, "preview.swf");
  EXPECT_STREQ(project->m_extraText, "kept");
  EXPECT_EQ(project->m_keyRate, 12.5f);
  EXPECT_EQ(project->m_length, 42.0f);
  EXPECT_EQ(project->m_playMode, CTimelineClock::kPlayLoop);
  EXPECT_EQ(project->m_saverId, 110);
  EXPECT_EQ(project->m_variant, 2);
  EXPECT_EQ(applied_id, 110);
  EXPECT_EQ(variant, 2);
  EXPECT_EQ(project->m_sequence->Count(), 2);
  ASSERT_NE(project->m_sequence->GetKey(8), nullptr);
  EXPECT_EQ(*project->m_sequence->GetKey(8), 3);
  ASSERT_NE(project->Scene(0), nullptr);
  ASSERT_NE(project->Scene(3), nullptr);
  EXPECT_STREQ(project->Scene(0)->Name(), "reef.X2");
  EXPECT_STREQ(project->Scene(3)->Name(), "cave.X2");
  // The count reaches up to the highest used slot and includes the empty ones: slots 0 to 3 make
  // 4, though only two hold a scene.
  EXPECT_EQ(project->m_sceneCount, 4);
  EXPECT_EQ(project->SlotOf(TheCurrentScene()) >= 0, true);
  // Read again and written again, the image is the same bytes.
  EXPECT_EQ(project->WriteImage(), image);
}

// Each text is far longer than its field and made of a letter of its own, so a text that spills
// over shows up as the wrong letter in the field beside it.
TEST_F(ProjectTest, LongTextsAreCutToTheirFieldsAndLeaveTheNeighboursWhole) {
  struct Field {
    char (*text)[CProject::kTextSize];
    int chunk;
    int offset;
    int size;
  };
  // The order of this table matters: it hands out the letters from 'a' to 'h', and the limits and
  // read_back lists further down follow the same order.
  const Field fields[] = {
      {&project->m_name, pf::kHeaderChunk, pf::kNameOffset, pf::kNameField},
      {&project->m_musicFile, pf::kHeaderChunk, pf::kMusicOffset, pf::kMusicField},
      {&project->m_author, pf::kHeaderChunk, pf::kAuthorOffset, pf::kAuthorField},
      {&project->m_authorUrl, pf::kHeaderChunk, pf::kUrlOffset, pf::kUrlField},
      {&project->m_setupMovie, pf::kMoviesChunk, pf::kSetupMovieOffset, pf::kMovieField},
      {&project->m_previewMovie, pf::kMoviesChunk, pf::kPreviewMovieOffset, pf::kMovieField},
      {&project->m_extraText, pf::kMoviesChunk, pf::kExtraTextOffset, pf::kMovieField},
      {&project->m_outputFile, pf::kOutputChunk, 0, pf::kPathSize},
  };
  char letter = 'a';
  for (const Field& f : fields) CProject::SetText(*f.text, std::string(400, letter++));
  // The first cut happens in memory: 400 letters become 254 whichever field the text will be
  // written to.
  for (const Field& f : fields) EXPECT_EQ(std::strlen(*f.text), 254u);
  project->m_saverId = 0x1234;
  project->m_variant = 0x0502;
  project->m_keyRate = 7.0f;
  const std::vector<std::uint8_t> image = project->WriteImage();

  CChunkContainer container;
  ASSERT_TRUE(container.Deserialize(image.data(), image.size()));
  letter = 'a';
  for (const Field& f : fields) {
    int size = 0;
    const std::uint8_t* chunk = container.GetChunk(f.chunk, &size);
    ASSERT_NE(chunk, nullptr);
    // The second cut happens in the image, where a field gives up one byte to the terminator. The
    // shorter of the two limits wins: the music text keeps 125 of its 254 letters, while the name
    // keeps all 254.
    const std::size_t kept = std::min<std::size_t>(254, std::size_t(f.size) - 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(chunk + f.offset), kept),
              std::string(kept, letter))
        << "field of " << letter;
    // The last byte of the field must be zero even when the text fills all the rest, or a reader
    // would run on into the next field.
    EXPECT_EQ(chunk[f.offset + f.size - 1], 0) << "field of " << letter;
    ++letter;
  }
  int size = 0;
  const std::uint8_t* header = container.GetChunk(pf::kHeaderChunk, &size);
  EXPECT_EQ(size, pf::kHeaderSize);
  // Numbers are stored low byte first, so 0x1234 is the byte 0x34 followed by 0x12.
  EXPECT_EQ(header[pf::kSaverIdOffset], 0x34);
  EXPECT_EQ(header[pf::kSaverIdOffset + 1], 0x12);
  EXPECT_EQ(header[pf::kVariantOffset], 0x02);
  float rate = 0;
  std::memcpy(&rate, header + pf::kKeyRateOffset, 4);
  EXPECT_EQ(rate, 7.0f);
  container.GetChunk(pf::kMoviesChunk, &size);
  EXPECT_EQ(size, pf::kMoviesSize);

  // The entries of fields point into the old project, which is destroyed here, so the table must
  // not be used from this line on. That is why the texts are collected afresh in read_back.
  project = std::make_unique<CProject>();
  project->ReadImage(image.data(), image.size(), 0);
  // What survives both cuts, in the order of fields. The two values of 254 come from the limit in
  // memory, the others from the size of the field in the image.
  const std::size_t limits[] = {254, 125, 224, 224, 224, 224, 224, 254};
  const char* read_back[] = {project->m_name,      project->m_musicFile,  project->m_author,
                             project->m_authorUrl, project->m_setupMovie, project->m_previewMovie,
                             project->m_extraText, project->m_outputFile};
  letter = 'a';
  for (std::size_t i = 0; i < 8; ++i, ++letter)
    EXPECT_EQ(std::string(read_back[i]), std::string(limits[i], letter)) << "field of " << letter;
  EXPECT_EQ(project->m_saverId, 0x1234);
  EXPECT_EQ(project->m_variant, 0x0502);
}

// The older layout is built by hand from its offsets: name at 0, key rate at 256, music at 260,
// author at 386, saver id at 512 and variant at 514. When both headers are present the values of
// the older one must come out.
TEST_F(ProjectTest, OlderHeaderChunkIsReadAndWinsOverTheNewOne) {
  std::vector<std::uint8_t> old(pf::kOldHeaderSize, 0);
  PutText(old, 0, "Old Reef");
  PutFloat(old, 256, 5.0f);
  PutText(old, 260, "old.mid");
  PutText(old, 386, std::string(130, 'w'));  // runs into the id: only 125 are the author's
  // These four bytes must be set after the author text, whose 130 letters from offset 386 reach to
  // 515 and cover them. The author's field is left with 126 letters and no terminator, of which
  // 125 are read. Low byte first, the id is 104 and the variant 2.
  old[512] = 104;
  old[513] = 0;
  old[514] = 2;
  old[515] = 0;
  // Apart from the name everything here is zero, including the key rate. The NewOnly case
  // therefore expects the default of 10, because a rate of zero is not taken.
  std::vector<std::uint8_t> fresh(pf::kHeaderSize, 0);
  PutText(fresh, 0, "New Reef");
  struct Case {
    const char* name;
    bool with_old;
    bool with_new;
    const char* expected_name;
    float key_rate;
    int saver_id;
  };
  const Case cases[] = {{"OldOnly", true, false, "Old Reef", 5.0f, 104},
                        {"Both", true, true, "Old Reef", 5.0f, 104},
                        {"NewOnly", false, true, "New Reef", 10.0f, 0},
                        // Neither: the defaults stay.
                        {"Neither", false, false, "Untitled Screen Saver", 10.0f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    project = std::make_unique<CProject>();
    TheCurrentScene() = nullptr;
    CChunkContainer container;
    if (c.with_old) container.SetChunk(pf::kOldHeaderChunk, old.data(), int(old.size()));
    if (c.with_new) container.SetChunk(pf::kHeaderChunk, fresh.data(), int(fresh.size()));
    const std::uint8_t clock[8] = {};
    container.SetChunk(pf::kClockChunk, clock, 4);  // a short clock chunk: the length only
    const auto image = ImageOf(container);
    project->ReadImage(image.data(), image.size(), 0);
    EXPECT_STREQ(project->m_name, c.expected_name);
    EXPECT_EQ(project->m_keyRate, c.key_rate);
    EXPECT_EQ(project->m_saverId, c.saver_id);
    EXPECT_EQ(project->m_length, 60.0f);  // a zero length is not taken
    if (c.with_old) {
      EXPECT_STREQ(project->m_musicFile, "old.mid");
      EXPECT_EQ(std::string(project->m_author), std::string(125, 'w'));
      EXPECT_EQ(project->m_variant, 2);
      EXPECT_STREQ(project->m_authorUrl, "");
    }
  }
}

// Slot 0 has a file that exists, slot 1 has no path and slot 2 names a file that is not there.
// Only the first may leave a trace in the image.
TEST_F(ProjectTest, OnlyScenesWithAFileAreWrittenAndUnresolvedOnesAreLeftOut) {
  const std::string saved = WriteSceneFile("saved.X2");
  AddScene(0)->m_filePath = saved;
  AddScene(1);  // never saved
  AddScene(2)->m_filePath = Path("gone.X2");
  auto image = project->WriteImage();
  CChunkContainer container;
  ASSERT_TRUE(container.Deserialize(image.data(), image.size()));
  // A scene's chunk id is 100 plus its slot, so 100, 101 and 102 stand for the three scenes above.
  EXPECT_NE(container.GetChunk(100), nullptr);
  EXPECT_EQ(container.GetChunk(101), nullptr);
  EXPECT_EQ(container.GetChunk(102), nullptr);

  // A project naming a missing scene in slot 0 and an existing one in slot 5.
  std::uint8_t path[pf::kPathSize] = {};
  std::memcpy(path, Path("gone.X2").c_str(), Path("gone.X2").size());
  container.SetChunk(100, path, pf::kPathSize);
  // The buffer is cleared between the two paths so that no tail of the first can follow the
  // second, and so that a terminator is there.
  std::memset(path, 0, sizeof path);
  std::memcpy(path, saved.c_str(), saved.size());
  container.SetChunk(105, path, pf::kPathSize);
  image = ImageOf(container);
  project = std::make_unique<CProject>();
  TheCurrentScene() = nullptr;
  // Slot 0 cannot be resolved and stays empty, while chunk 105 still goes to slot 5. One missing
  // scene neither stops the load nor shifts the scenes after it.
  EXPECT_EQ(project->ReadImage(image.data(), image.size(), 0), 5);
  EXPECT_EQ(project->Scene(0), nullptr);
  EXPECT_EQ(TheCurrentScene(), project->Scene(5));

  // Nothing resolves: an empty scene of the table is current.
  TheProjectHooks().resolve_file = [](const std::string&) { return std::nullopt; };
  // With no scene loaded the result is -1, yet there must be a current scene, and it must belong
  // to the table.
  EXPECT_EQ(project->ReadImage(image.data(), image.size(), 0), -1);
  ASSERT_NE(TheCurrentScene(), nullptr);
  EXPECT_EQ(project->SlotOf(TheCurrentScene()), 0);
  EXPECT_STREQ(TheCurrentScene()->Name(), "Untitled Scene");
}

// A last argument of 1 adds the image's scenes to those already in the project. The slots named by
// the chunk ids then no longer count: chunks 100 and 104 end up in slots 2 and 3, the first free
// ones.
TEST_F(ProjectTest, AddingScenesFillsFreeSlotsFromOneAndStopsAtAFullTable) {
  const std::string saved = WriteSceneFile("saved.X2");
  std::vector<std::string> asked;
  TheProjectHooks().resolve_file = [&](const std::string& p) -> std::optional<std::string> {
    asked.push_back(p);
    return saved;
  };
  CChunkContainer container;
  std::uint8_t path[pf::kPathSize] = {};
  std::strcpy(reinterpret_cast<char*>(path), "reef.X2");
  container.SetChunk(100, path, pf::kPathSize);
  container.SetChunk(104, path, pf::kPathSize);
  const auto image = ImageOf(container);

  CScene* kept = AddScene(0, "Kept");
  AddScene(1, "Also Kept");
  EXPECT_EQ(project->ReadImage(image.data(), image.size(), 1), 3);
  EXPECT_EQ(project->Scene(0), kept);
  EXPECT_STREQ(project->Scene(1)->Name(), "Also Kept");
  EXPECT_STREQ(project->Scene(2)->Name(), "saved.X2");
  EXPECT_STREQ(project->Scene(3)->Name(), "saved.X2");
  // The hook receives the path as it is stored in the image, once for each chunk, even when two
  // chunks name the same file.
  EXPECT_EQ(asked, (std::vector<std::string>{"reef.X2", "reef.X2"}));

  // Slots 0 to 3 are taken by now, so this fills the rest of the table.
  for (int i = 4; i < CProject::kMaxScenes; ++i) AddScene(i);
  CScene* current = TheCurrentScene();
  // With no free slot nothing is added, the result is -1 and the current scene stays the same
  // object.
  EXPECT_EQ(project->ReadImage(image.data(), image.size(), 1), -1);
  EXPECT_EQ(TheCurrentScene(), current);
  EXPECT_GE(project->SlotOf(current), 0);
}

// The cases do not expect particular values. They demand that the project stays usable after each
// image, whatever the image claims about sizes, counts or numbers.
TEST_F(ProjectTest, HostileImagesAreReadWithinTheirBytes) {
  struct Case {
    const char* name;
    std::function<void(CChunkContainer&)> build;
  };
  // The chunk is filled with 'z' rather than zeros, so that no text in it has a terminator unless
  // fill puts one there. The function fill then patches single fields.
  auto header_of = [](std::size_t size, auto fill) {
    return [size, fill](CChunkContainer& c) {
      std::vector<std::uint8_t> chunk(size, 'z');
      fill(chunk);
      c.SetChunk(pf::kHeaderChunk, chunk.data(), int(chunk.size()));
    };
  };
  // The key rate occupies bytes 256 to 259, so a header of 258 bytes ends after two of its four
  // bytes.
  const Case cases[] = {
      {"ShortHeaderWithoutTerminator", header_of(10, [](auto&) {})},
      {"HeaderEndingInsideTheKeyRate", header_of(258, [](auto&) {})},
      {"NotANumberKeyRate", header_of(840, [](auto& c) { PutFloat(c, 256, NAN); })},
      {"ZeroKeyRate", header_of(840, [](auto& c) { PutFloat(c, 256, 0.0f); })},
      {"NegativeKeyRate", header_of(840, [](auto& c) { PutFloat(c, 256, -3.0f); })},
      {"HugeKeyRate", header_of(840, [](auto& c) { PutFloat(c, 256, INFINITY); })},
      {"TinyOldHeader",
       [](CChunkContainer& c) {
         const std::uint8_t b[3] = {'a', 'b', 'c'};
         c.SetChunk(pf::kOldHeaderChunk, b, 3);
       }},
      {"InfiniteLength",
       [](CChunkContainer& c) {
         std::vector<std::uint8_t> clock(8, 0);
         PutFloat(clock, 0, INFINITY);
         c.SetChunk(pf::kClockChunk, clock.data(), 8);
       }},
      {"SceneSlotsOutsideTheTable",
       [](CChunkContainer& c) {
         // One byte per key, with values from 200 to 229. These still fit in a byte but lie well
         // outside the scene table.
         CKeyList keys(1);
         for (int f = 0; f < 30; ++f) {
           const std::uint8_t s = static_cast<std::uint8_t>(200 + f);
           keys.SetKey(f, &s);
         }
         WriteKeyListChunk(pf::kSequenceChunk, c, &keys);
       }},
      {"SequenceCountPastTheChunk",
       [](CChunkContainer& c) {
         // Read low byte first, the leading four bytes are 0x3fffffff, more than a billion, and
         // only four more bytes follow.
         std::uint8_t b[8] = {0xff, 0xff, 0xff, 0x3f, 1, 0, 0, 0};
         c.SetChunk(pf::kSequenceChunk, b, 8);
       }},
      {"ScenePathWithoutTerminator",
       [](CChunkContainer& c) {
         // A thousand letters with no zero among them, longer than a path field. Chunk 149 belongs
         // to slot 49, the last of the 50, and holds a path of a single letter.
         std::vector<std::uint8_t> p(1000, 'p');
         c.SetChunk(100, p.data(), 1000);
         c.SetChunk(149, p.data(), 1);
       }},
      {"EmptyChunks",
       [](CChunkContainer& c) {
         for (int id : {0, 1, 2, 3, 10, 11, 100}) c.SetChunk(id, nullptr, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    project = std::make_unique<CProject>();
    TheCurrentScene() = nullptr;
    CChunkContainer container;
    c.build(container);
    const auto image = ImageOf(container);
    project->ReadImage(image.data(), image.size(), 0);
    // Rate and length must be finite and above zero after every image; a bad value from the chunk
    // must not replace the default.
    EXPECT_TRUE(std::isfinite(project->m_keyRate) && project->m_keyRate > 0.0f);
    EXPECT_TRUE(std::isfinite(project->m_length) && project->m_length > 0.0f);
    EXPECT_LE(std::strlen(project->m_name), 254u);
    EXPECT_GE(project->SlotOf(TheCurrentScene()), 0);
    // The check is repeated after a seek because moving in time can consult the scene sequence,
    // which in some cases names slots that do not exist.
    project->Seek(12.0f);
    EXPECT_GE(project->SlotOf(TheCurrentScene()), 0);
    project->WriteImage();
  }

  // Bytes that are no container change nothing.
  project = std::make_unique<CProject>();
  CProject::SetText(project->m_name, "Kept");
  const std::uint8_t broken[] = {5, 0, 0, 0, 2, 0, 0, 0, 0xff, 0xff, 0, 0};
  // Nothing may be changed before the container has been accepted: the name set above must survive
  // both the broken bytes and the null image of size 0.
  EXPECT_EQ(project->ReadImage(broken, sizeof broken, 0), -1);
  EXPECT_EQ(project->ReadImage(nullptr, 0, 0), -1);
  EXPECT_STREQ(project->m_name, "Kept");
}

// Three limits end a text, and they do not cost the same. A field reserves its last byte, so a
// field of 3 at offset 3 gives "cd" and a field of 1 gives nothing. The end of the chunk reserves
// none, so the same offset with a field of 10 gives "cdef". An offset at the end of the chunk or
// below zero gives an empty text.
TEST(ProjectFileFields, TextFieldsStopAtTheTerminatorTheFieldAndTheChunk) {
  const std::uint8_t bytes[] = {'a', 'b', 0, 'c', 'd', 'e', 'f'};
  struct Case {
    int size;
    int offset;
    int field;
    const char* text;
  };
  const Case cases[] = {{7, 0, 10, "ab"}, {7, 3, 10, "cdef"}, {7, 3, 3, "cd"}, {5, 3, 10, "cd"},
                        {7, 7, 10, ""},   {7, 3, 1, ""},      {7, -1, 10, ""}};
  for (const Case& c : cases)
    EXPECT_EQ(pf::ReadTextField(bytes, c.size, c.offset, c.field), c.text)
        << c.size << " " << c.offset << " " << c.field;
}

}  // namespace
