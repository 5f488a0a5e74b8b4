// The texture library: shared names, use counts, slots, failures, the id space, numbered
// sequences, colour keys and texture lists.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/objects/camera.h"
#include "engine/storage/chunk_container.h"
#include "engine/storage/le_bytes.h"
#include "tests/textures/texture_test_support.h"

namespace {

using pelagor::storage::ReadInt32;
using pelagor::storage::ReadUInt32;

// Names are compared by base name alone with case ignored, so a/water.tga and b/Water.TGA meet in
// entry 1. The second load adds a use but keeps the first name and path, which is why the texture
// still comes from folder a.
TEST_F(LibraryTest, SameBaseNameInAnyCaseOrFolderSharesOneEntry) {
  const std::string a = Write("a/water.tga", Tga32(0xff0000ffu));
  const std::string b = Write("b/Water.TGA", Tga32(0xffff0000u));
  const int id = library_->Load(a.c_str(), -1);
  ASSERT_EQ(id, 1);
  EXPECT_EQ(library_->Load(b.c_str(), -1), id);
  CTextureEntry* entry = library_->Entry(id);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->m_useCount, 2);
  EXPECT_STREQ(entry->m_name, "water.tga");
  EXPECT_EQ(entry->m_path, a);
  // The high water mark is one past the highest id in use: entry 1 gives 2.
  EXPECT_EQ(library_->HighWaterMark(), 2);
  EXPECT_TRUE(messages_.empty());
}

// Load adds a use and Release takes one away, while GetTexture leaves the count as it is. Two
// loads therefore need two releases before the entry goes, however often the texture is fetched
// between them.
TEST_F(LibraryTest, FetchesLeaveUseCountsAloneSoReleasingOneShareKeepsTheTexture) {
  const std::string path = Write("rock.tga", Tga32(0xff808080u));
  const int id = library_->Load(path.c_str(), -1);
  library_->Load(path.c_str(), -1);  // a second mesh uses it
  for (int i = 0; i < 5; ++i) ASSERT_NE(library_->GetTexture(id), nullptr);
  EXPECT_EQ(library_->Entry(id)->m_useCount, 2);
  library_->Release(id);
  ASSERT_NE(library_->Entry(id), nullptr);
  EXPECT_NE(library_->GetTexture(id), nullptr);
  library_->Release(id);
  // The count has gone from 2 to 0, so the slot is emptied and the id yields null instead of a
  // stale texture.
  EXPECT_EQ(library_->Entry(id), nullptr);
  EXPECT_EQ(library_->GetTexture(id), nullptr);
  library_->Release(id);  // nothing left to release
}

// The second argument of Load is a wish, not a demand. A free positive slot is granted as asked;
// -1, 0, a taken slot and the system value fall back to the first free slot counting from 1. The
// returned id is the one to keep.
TEST_F(LibraryTest, SlotsFollowThePreferenceAndNeverTakeSlotZero) {
  const std::string a = Write("a.tga", Tga32(0xff000000u));
  const std::string b = Write("b.tga", Tga32(0xff000000u));
  const std::string c = Write("c.tga", Tga32(0xff000000u));
  const std::string d = Write("d.tga", Tga32(0xff000000u));
  EXPECT_EQ(library_->Load(a.c_str(), 5), 5);
  // The mark follows the highest slot, not the number of entries: one texture in slot 5 gives 6.
  EXPECT_EQ(library_->HighWaterMark(), 6);
  EXPECT_EQ(library_->Load(b.c_str(), 0), 1);  // slot 0 means none
  EXPECT_EQ(library_->Load(c.c_str(), 5), 2);  // taken: the first free one
  EXPECT_EQ(library_->Load(d.c_str(), texture_ids::kNoSlotSystem), 3);
  EXPECT_EQ(library_->Entry(3)->m_systemFlag, 1);
  EXPECT_EQ(library_->Load(d.c_str(), -1), 3);  // shared again: the flag follows the request
  EXPECT_EQ(library_->Entry(3)->m_systemFlag, 0);
  // A null path gives the same -1 as a failed load.
  EXPECT_EQ(library_->Load(nullptr, -1), -1);
  library_->Clear();
  EXPECT_EQ(library_->EntryCount(), 0);
  // An empty library reports 1 and not 0, because slot 0 is never handed out.
  EXPECT_EQ(library_->HighWaterMark(), 1);
}

// Each bad file must give -1, exactly one message and no entry left behind, so a failed load never
// uses up a slot.
TEST_F(LibraryTest, MissingCorruptOrHugeFilesFailWithAMessageAndLeaveNoEntry) {
  struct Case {
    const char* what;
    std::string path;
  };
  const std::string huge = env_.Path("huge.tga");
  {
    std::FILE* f = std::fopen(huge.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // Growing the file with truncate gives it 314,572,800 bytes without writing them, so the size
    // can be tested cheaply.
    ASSERT_EQ(truncate(huge.c_str(), 300ll * 1024 * 1024), 0);  // sparse: no disk used
  }
  // In the truncated case 24 bytes remain. A TGA header takes 18 of them, leaving 6, while four
  // 32-bit texels need 16.
  const Case cases[] = {
      {"missing", env_.Path("nowhere.tga")},
      {"corrupt", Write("broken.tga", "not a picture at all")},
      {"truncated", Write("short.tga", Tga32(2, 2, {1, 2, 3, 4}).substr(0, 24))},
      {"huge", huge},
      {"empty", Write("empty.tga", "")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared in each round so that the count of 1 below belongs to this file alone.
    messages_.clear();
    EXPECT_EQ(library_->Load(c.path.c_str(), -1), -1);
    EXPECT_EQ(messages_.size(), 1u);
    EXPECT_EQ(library_->EntryCount(), 0);
  }
  // Without a device nothing can be made.
  library_->SetDevice(nullptr);
  // The picture itself is good, so the -1 can only come from the missing device.
  const std::string good = Write("good.tga", Tga32(0xff000000u));
  EXPECT_EQ(library_->Load(good.c_str(), -1), -1);
}

// Entry ids run from 1 to 999. Once they are all taken, a load returns -1 with one message that
// contains the word full.
TEST_F(LibraryTest, AFullLibraryRefusesWithAMessage) {
  const std::string path = Write("one.tga", Tga32(0xff000000u));
  for (int id = 1; id <= 999; ++id) {
    // Each copy needs a name of its own: loads with the same base name would share one entry and
    // the library would never fill up.
    const std::string copy = env_.Path("t" + std::to_string(id) + ".tga");
    std::filesystem::copy_file(path, copy);
    ASSERT_EQ(library_->Load(copy.c_str(), -1), id);
  }
  messages_.clear();
  // This name was not loaded above, only copied, so it needs a new slot and cannot share an
  // existing entry.
  EXPECT_EQ(library_->Load(path.c_str(), -1), -1);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("full"), std::string::npos);
}

// One integer reaches four kinds of texture. Ids 1 to 999 are entries, 1000 plus n is cube target
// n, 2000 plus n is scene n and 2100 plus n is camera slot n. So 1001 is cube target 1, 2049 is
// scene 49 and 2119 is camera 19. Ids between the ranges yield null.
TEST_F(LibraryTest, TheIdSpaceReachesEntriesCubeTargetsScenesAndCameraPictures) {
  const std::string path = Write("tile.tga", Tga32(0xff00ff00u));
  ASSERT_EQ(library_->Load(path.c_str(), -1), 1);
  IDirect3DCubeTexture8* cube = nullptr;
  ASSERT_EQ(dev_->CreateCubeTexture(32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube), D3D_OK);
  auto target = std::make_unique<CRenderTarget>();
  target->m_cube = cube;
  // The library takes over the target, and with it the cube, so the test does not release the cube
  // itself.
  library_->SetCubeTarget(1, std::move(target));

  IDirect3DTexture8* sceneTexture = nullptr;
  ASSERT_EQ(dev_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &sceneTexture),
            D3D_OK);
  CCamera camera0(0), camera19(19);
  // Both pictures of both cameras are filled, so a wrong choice between them gives a different
  // pointer and not just null.
  for (CCamera* camera : {&camera0, &camera19})
    for (auto& texture : camera->m_renderTextures)
      ASSERT_EQ(dev_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
                D3D_OK);
  camera19.m_twoTextures = 1;
  auto& hooks = TheEngineContext().hooks;
  // Cameras exist only in slots 0 and 19, and the hook answers null for the rest. This lets the
  // table below check ids 2100 and 2119 together with their neighbours.
  hooks.scene_camera = [&](int slot) -> CCamera* {
    return slot == 0 ? &camera0 : slot == 19 ? &camera19 : nullptr;
  };
  // Scenes 1 and 49 have a target, so ids 2001 and 2049 must resolve while 2000, 2002 and 2050
  // must not.
  hooks.project_scene_target = [&](int scene) -> IDirect3DBaseTexture8* {
    return scene == 1 || scene == 49 ? sceneTexture : nullptr;
  };

  IDirect3DBaseTexture8* entry = library_->Entry(1)->m_texture;
  struct Case {
    int id;
    IDirect3DBaseTexture8* expected;
  };
  // The cases sit on both sides of each range's edges, where a wrong comparison would show. Camera
  // 0 has a single picture and yields index 0; camera 19 has two and yields index 1 while its last
  // drawn index is still at its starting value.
  const Case cases[] = {
      {-1, nullptr},   {0, nullptr},
      {1, entry},      {2, nullptr},
      {999, nullptr},  {1000, nullptr},
      {1001, cube},    {1002, nullptr},
      {1029, nullptr}, {1030, nullptr},
      {2000, nullptr}, {2001, sceneTexture},
      {2002, nullptr}, {2049, sceneTexture},
      {2050, nullptr}, {2098, nullptr},
      {2099, nullptr}, {2100, camera0.m_renderTextures[0]},
      {2101, nullptr}, {2119, camera19.m_renderTextures[1]},
      {2120, nullptr}, {3000, nullptr},
      {3001, nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(library_->GetTexture(c.id), c.expected) << c.id;
  // With two textures the picture is the one not drawn last.
  camera19.m_lastDrawn = 1;
  // The last drawn index is now 1, so the fetch switches to picture 0. A picture is thus not
  // handed out while it is the one most recently drawn to.
  EXPECT_EQ(library_->GetTexture(2119), camera19.m_renderTextures[0]);

  library_->MarkUsed(1000);  // out of range: ignored
  library_->MarkUsed(1);
  EXPECT_EQ(library_->Entry(1)->m_usedMark, 1);
  library_->SetCubeTarget(1, nullptr);
  // The scene texture and the camera pictures were created by this test, so it gives them back
  // itself.
  sceneTexture->Release();
  for (CCamera* camera : {&camera0, &camera19}) camera->ReleaseRenderTargets();
}

// The pictures a sequence shows over a number of fetches, one fetch per application clock
// tick of a little more than a thirtieth of a second: 0 is the base file, i frame i.
std::vector<int> PlayedFrames(CTextureLibrary& library, int id, int fetches) {
  // The entry is looked up once, because its frame list is needed to turn each fetched pointer
  // back into a frame number.
  CTextureEntry* entry = library.Entry(id);
  std::vector<int> shown;
  float clock = 0.0f;
  TheEngineContext().hooks.app_clock = [&clock] { return clock; };
  // The extra hundredth keeps rounding from leaving a fetch just short of a step. Over the 26
  // fetches of the longest run it adds up to 0.26 of a tick at most, too little for a second step.
  TheEngineContext().frame.last_delta = 1.01f / 30.0f;
  for (int i = 0; i < fetches; ++i) {
    // The clock has to move before each fetch, because a sequence steps only when it sees a new
    // clock value.
    clock += 1.0f;
    IDirect3DBaseTexture8* texture = library.GetTexture(id);
    // Stays -1 if the fetched texture is none of the frames, so a wrong texture shows up in the
    // result and does not pass as the base, which is 0. Empty frame slots are skipped, so a null
    // fetch cannot match one.
    int index = -1;
    for (std::size_t f = 0; f < entry->m_frames.size(); ++f)
      if (entry->m_frames[f] && entry->m_frames[f] == texture) index = static_cast<int>(f);
    shown.push_back(index);
  }
  // The same clock value does not step again.
  IDirect3DBaseTexture8* again = library.GetTexture(id);
  // Both fetches see the clock value of the last loop round, so two users of one texture in the
  // same tick get the same picture.
  EXPECT_EQ(again, library.GetTexture(id));
  return shown;
}

// The base file wave00 starts a sequence that takes in wave01 to wave12. The first fetch already
// shows frame 1, and the base comes round after frame 12.
TEST_F(LibraryTest, NumberedSequencesPlayThirtyPicturesASecondAndStartOver) {
  for (int i = 0; i <= 12; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "seq/wave%.2d.tga", i);
    // The low byte of the colour holds the file's number, so a texel read back later tells which
    // file a frame came from.
    Write(name, Tga32(0xff000000u | static_cast<std::uint32_t>(i)));
  }
  // The files were written in lower case, so the load must find the base and its followers
  // whatever the case of the request.
  const int id = library_->Load(env_.Path("seq/WAVE00.TGA").c_str(), -1);
  ASSERT_GT(id, 0);
  CTextureEntry* entry = library_->Entry(id);
  // The count leaves out the base: 13 files make 12 frames.
  EXPECT_EQ(entry->m_frameCount, 12);
  EXPECT_FLOAT_EQ(entry->m_rate, 30.0f / 12.0f);
  std::vector<int> expected;
  for (int loop = 0; loop < 2; ++loop) {
    for (int f = 1; f <= 12; ++f) expected.push_back(f);
    // The base closes each round, which makes a round 13 fetches long and two rounds 26.
    expected.push_back(0);
  }
  EXPECT_EQ(PlayedFrames(*library_, id, 26), expected);
  // Frame 7 must hold the texel of wave07, which shows that list index and file number agree.
  EXPECT_EQ(TexelsOf(entry->m_frames[7])[0], 0xff000007u);
}

// Frames are gathered from number 1 upwards until one is missing or unreadable. Later files are
// not picked up, since a gap ends the sequence.
TEST_F(LibraryTest, SequencesEndAtTheFirstMissingNumberAndPlainNamesDoNotPlay) {
  for (int i = 0; i <= 12; ++i) {
    if (i == 5) continue;
    char name[32];
    std::snprintf(name, sizeof name, "seq/wave%.2d.tga", i);
    Write(name, Tga32(0xff000000u | static_cast<std::uint32_t>(i)));
  }
  const int id = library_->Load(env_.Path("seq/wave00.tga").c_str(), -1);
  ASSERT_GT(id, 0);
  // With 05 absent, frames 1 to 4 remain, and 06 to 12 are ignored although they exist. A round is
  // then 5 fetches: 1, 2, 3, 4, 0.
  EXPECT_EQ(library_->Entry(id)->m_frameCount, 4);
  EXPECT_EQ(PlayedFrames(*library_, id, 10), (std::vector<int>{1, 2, 3, 4, 0, 1, 2, 3, 4, 0}));

  Write("plain/rock.tga", Tga32(0xff000000u));
  // This neighbour must not turn rock.tga into a sequence, because the loaded name itself carries
  // no number.
  Write("plain/rock01.tga", Tga32(0xff000001u));
  const int rock = library_->Load(env_.Path("plain/rock.tga").c_str(), -1);
  EXPECT_EQ(library_->Entry(rock)->m_frameCount, 0);
  // Without frames the fetch returns the entry's own texture directly.
  EXPECT_EQ(library_->GetTexture(rock), library_->Entry(rock)->m_texture);

  // A frame that cannot be read ends the sequence there; the base still serves.
  Write("bad/fin00.tga", Tga32(0xff000000u));
  Write("bad/fin01.tga", Tga32(0xff000001u));
  Write("bad/fin02.tga", "broken");
  // A readable file after the broken one shows that loading stops at 02 and does not skip over it,
  // so only 1 and 0 alternate.
  Write("bad/fin03.tga", Tga32(0xff000003u));
  const int fin = library_->Load(env_.Path("bad/fin00.tga").c_str(), -1);
  ASSERT_GT(fin, 0);
  EXPECT_EQ(PlayedFrames(*library_, fin, 4), (std::vector<int>{1, 0, 1, 0}));
}

// A colour key is applied by reloading the picture from where it came from, so the entry must
// remember whether that was the pack or a disk file.
TEST_F(LibraryTest, PackTexturesAreFoundFirstAndColourKeysReloadFromThePack) {
  const std::uint32_t key = 0xffff00ffu;
  // Texels 0 and 2 carry the key and 1 and 3 do not, so both outcomes are checked in one picture.
  UsePack({{"keyed.tga", Tga32(2, 2, {key, 0xff112233u, key, 0xff445566u})},
           {"spark00.tga", Tga32(0xff000000u)},
           {"spark01.tga", Tga32(0xff000001u)}});
  // The pack holds this picture as keyed.tga, so the folder in front, here split off by a
  // backslash, plays no part in the lookup.
  const int id = library_->Load("textures\\keyed.tga", -1);  // nowhere on disk
  ASSERT_GT(id, 0);
  EXPECT_EQ(library_->Entry(id)->m_source.kind, TextureSource::Kind::kPack);
  EXPECT_EQ(library_->SetColorKey(id, key, 0), 0);  // apply 0: nothing happens
  EXPECT_EQ(library_->Entry(id)->m_colorKeyFlag, 0);
  ASSERT_EQ(library_->SetColorKey(id, key, 1), 1);
  EXPECT_EQ(library_->Entry(id)->m_colorKey, key);
  EXPECT_EQ(library_->Entry(id)->m_colorKeyFlag, 1);
  // A keyed texel becomes 0 as a whole, alpha and colour alike, while the others keep their exact
  // value.
  EXPECT_EQ(TexelsOf(library_->GetTexture(id)),
            (std::vector<std::uint32_t>{0, 0xff112233u, 0, 0xff445566u}));

  const int spark = library_->Load("spark00.tga", -1);
  ASSERT_GT(spark, 0);
  // The followers of a pack picture are looked for in the pack as well: spark01 is the single
  // frame.
  EXPECT_EQ(library_->Entry(spark)->m_frameCount, 1);

  // A disk texture reloads from its file.
  const std::string disk = Write("disk.tga", Tga32(2, 1, {key, 0xff000000u}));
  const int diskId = library_->Load(disk.c_str(), -1);
  ASSERT_EQ(library_->SetColorKey(diskId, key, 1), 1);
  EXPECT_EQ(TexelsOf(library_->GetTexture(diskId)), (std::vector<std::uint32_t>{0, 0xff000000u}));
  // When the file has gone, the texture stays as it was.
  std::filesystem::remove(disk);
  // The new key equals the second texel. That texel is still 0xff000000 afterwards, so a failed
  // reload does not key the old texels in place, and the 0 tells the caller that nothing was
  // changed.
  EXPECT_EQ(library_->SetColorKey(diskId, 0xff000000u, 1), 0);
  EXPECT_EQ(TexelsOf(library_->GetTexture(diskId)), (std::vector<std::uint32_t>{0, 0xff000000u}));
}

// For 0xfff0a050 the four-bit format keeps the top four bits of each channel, F, F, A and 5. The
// five-bit format keeps f0 >> 3 = 30, a0 >> 3 = 20 and 50 >> 3 = 10 plus the alpha bit. In 0x0FA5
// the colour matches but alpha is 0, so it must survive.
TEST_F(LibraryTest, KeyingSixteenBitTexturesComparesTheHighBitsWithFullAlpha) {
  struct Case {
    D3DFORMAT format;
    std::uint16_t keyed, other;
    // Serves as both the expected return value and the answer to whether the first texel is
    // cleared. It is false for the format without alpha, where both texels must stay as written.
    bool keys;
  };
  // The key 0xffF0A050 as each format holds it.
  const Case cases[] = {{D3DFMT_A4R4G4B4, 0xfFA5, 0x0FA5, true},
                        {D3DFMT_A1R5G5B5, 0x8000 | (30 << 10) | (20 << 5) | 10, 0x7fff, true},
                        {D3DFMT_R5G6B5, 0xf28a, 0x0000, false}};
  for (const auto& c : cases) {
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(dev_->CreateTexture(2, 1, 1, 0, c.format, D3DPOOL_MANAGED, &texture), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // The texture is a single row of two texels, so the row pitch is not needed to reach them.
    auto* texels = static_cast<std::uint16_t*>(locked.pBits);
    texels[0] = c.keyed;
    texels[1] = c.other;
    texture->UnlockRect(0);
    EXPECT_EQ(KeyTextureTexels(texture, 0xfff0a050u), c.keys) << c.format;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // The pointer from the first lock ended with its UnlockRect, so the address is taken afresh.
    texels = static_cast<std::uint16_t*>(locked.pBits);
    EXPECT_EQ(texels[0], c.keys ? 0 : c.keyed) << c.format;
    EXPECT_EQ(texels[1], c.other) << c.format;
    texture->UnlockRect(0);
    texture->Release();
  }
}

// Chunk 0 holds a four-byte mark, and the entry with id n goes into chunk 100 + n as 520 bytes:
// name at 0, path at 255, two zero bytes at 510, colour key at 512 and key flag at 516. An entry
// is listed only if it is marked as used and is not a system texture.
TEST_F(LibraryTest, SavedListHoldsUsedNonSystemEntriesAsFixedRecords) {
  const std::string a = Write("lists/alpha.tga", Tga32(0xff000000u));
  const std::string b = Write("lists/beta.tga", Tga32(0xff000000u));
  const std::string c = Write("lists/gamma.tga", Tga32(0xff000000u));
  const int ia = library_->Load(a.c_str(), -1);
  const int ib = library_->Load(b.c_str(), -1);
  const int ic = library_->Load(c.c_str(), texture_ids::kNoSlotSystem);
  // Set directly on the entry, as only the stored values matter here and no texel has to change.
  library_->Entry(ia)->m_colorKey = 0xff00ff00u;
  library_->Entry(ia)->m_colorKeyFlag = 1;
  library_->MarkUsed(ia);
  library_->MarkUsed(ic);  // a system texture is never listed; beta was not drawn
  int size = 0;
  const std::uint8_t* image = library_->SaveList(&size);
  CChunkContainer list;
  ASSERT_TRUE(list.Deserialize(image, static_cast<std::size_t>(size)));
  int n = 0;
  const std::uint8_t* mark = list.GetChunk(0, &n);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(ReadInt32(mark), 4);
  EXPECT_EQ(list.GetChunk(100 + ib), nullptr);
  EXPECT_EQ(list.GetChunk(100 + ic), nullptr);
  const std::uint8_t* record = list.GetChunk(100 + ia, &n);
  ASSERT_EQ(n, 520);
  EXPECT_STREQ(reinterpret_cast<const char*>(record), "alpha.tga");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record + 255)), a);
  EXPECT_EQ(record[510], 0);
  EXPECT_EQ(record[511], 0);
  EXPECT_EQ(ReadUInt32(record + 512), 0xff00ff00u);
  EXPECT_EQ(ReadInt32(record + 516), 1);
  library_->ClearUsedMarks();
  library_->SaveList(&size);
  // The image is 16 bytes: 4 of mark data and 12 of container framing.
  EXPECT_EQ(size, 4 + 8 + 4);  // the mark alone
}

// Builds a list image in the layout that LoadList reads, with key 0x11 and key flag 1 in each
// record. If a name is given, it replaces the base name in all records, so name and path can
// disagree.
std::vector<std::uint8_t> ListImage(const std::vector<std::pair<int, std::string>>& entries,
                                    const std::string& name = {}) {
  CChunkContainer list;
  std::uint8_t mark[4] = {5, 0, 0, 0};
  list.SetChunk(0, mark, 4);
  for (const auto& [id, path] : entries) {
    std::uint8_t record[520] = {};
    // Without a slash find_last_of gives npos, and adding 1 wraps to 0, so the whole path serves
    // as the name.
    const std::string base = name.empty() ? path.substr(path.find_last_of('/') + 1) : name;
    // Text of 255 characters or more fills its field and leaves no terminator; shorter text is
    // ended by the zeros of the record.
    std::memcpy(record, base.data(), std::min<std::size_t>(base.size(), 255));
    std::memcpy(record + 255, path.data(), std::min<std::size_t>(path.size(), 255));
    record[512] = 0x11;
    record[516] = 1;
    list.SetChunk(100 + id, record, 520);
  }
  int size = 0;
  const std::uint8_t* image = list.Serialize(&size);
  // The bytes are copied into the result before the local container goes away.
  return {image, image + size};
}

// A stored texture goes back to its old id when it can. If it is already loaded elsewhere, it
// stays there and a remap from old to new id is returned, so that stored references can be
// corrected.
TEST_F(LibraryTest, ReadingAListRemapsMovedTexturesAndRestoresKeysWithoutKeying) {
  const std::string a = Write("r/one.tga", Tga32(0xff000000u));
  const std::string b = Write("r/two.tga", Tga32(0xff000000u));
  const std::string c = Write("r/three.tga", Tga32(0xff000000u));
  const std::string z = Write("r/zero.tga", Tga32(0xff000000u));
  ASSERT_EQ(library_->Load(b.c_str(), -1), 1);  // already loaded at another id
  // Ids 3 and 9 are free and are kept, 7 is already loaded as 1, and 0 is not a usable slot.
  const auto image = ListImage({{0, z}, {3, a}, {7, b}, {9, c}});
  const auto remaps = library_->LoadList(image.data(), image.size());
  // Reading a list raises the mark to the end of the entry range, although the highest entry here
  // is 9.
  EXPECT_EQ(library_->HighWaterMark(), 1000);
  EXPECT_NE(library_->Entry(3), nullptr);
  EXPECT_NE(library_->Entry(9), nullptr);
  EXPECT_EQ(library_->Entry(7), nullptr);
  // Stored id 0 names no texture: it takes the first free slot and moves nothing onto it.
  ASSERT_NE(library_->Entry(2), nullptr);
  EXPECT_STREQ(library_->Entry(2)->m_name, "zero.tga");
  EXPECT_EQ(library_->Entry(2)->m_savedId, 0);
  // Only 7 to 1 is reported. The texture stored under 0 landed in slot 2, but reporting that would
  // turn each reference to no texture into a reference to slot 2.
  ASSERT_EQ(remaps.size(), 1u);
  EXPECT_EQ(remaps[0].old_id, 7);
  EXPECT_EQ(remaps[0].new_id, 1);
  EXPECT_EQ(library_->Entry(1)->m_savedId, 7);
  // One use comes from the load above and one from the list.
  EXPECT_EQ(library_->Entry(1)->m_useCount, 2);
  EXPECT_EQ(library_->Entry(3)->m_colorKey, 0x11u);
  EXPECT_EQ(library_->Entry(3)->m_colorKeyFlag, 1);
  // The chain is a flat run of old and new ids closed by a pair of -1. With no remaps it is empty
  // and has no closing pair.
  EXPECT_EQ(CTextureLibrary::RemapChain(remaps), (std::vector<int>{7, 1, -1, -1}));
  EXPECT_TRUE(CTextureLibrary::RemapChain({}).empty());
}

TEST_F(LibraryTest, ListRecordsWithFullFieldsAreReadBoundedAndBrokenListsAddNothing) {
  // A path that fills its field with its terminator, and a name field full to its end.
  const std::string folder = env_.Path("");
  // Folder, letters and the four characters of .tga add up to 254, which leaves one byte of the
  // 255-byte field for the terminator. The subtraction is unsigned, so the folder may be at most
  // 250 characters long.
  const std::string fits =
      Write(std::string(254 - folder.size() - 4, 'n') + ".tga", Tga32(0xff000000u));
  ASSERT_EQ(fits.size(), 254u);
  // A path one longer leaves no room for the terminator: it is read cut at 254 characters,
  // which names no file, and nothing beyond the field is read.
  const std::string tooLong =
      Write(std::string(255 - folder.size() - 4, 'm') + ".tga", Tga32(0xff000000u));
  ASSERT_EQ(tooLong.size(), 255u);
  // The 300 letters are cut to 255, so neither name field contains a terminator.
  const auto image = ListImage({{4, fits}, {6, tooLong}}, std::string(300, 'x'));
  library_->LoadList(image.data(), image.size());
  ASSERT_NE(library_->Entry(4), nullptr);
  // The name is read up to 254 characters. It comes from the record and not from the path, which
  // is how an entry can be called x...x and still load its own file.
  EXPECT_EQ(std::strlen(library_->Entry(4)->m_name), 254u);
  EXPECT_EQ(library_->Entry(4)->m_path, fits);
  EXPECT_EQ(library_->Entry(6), nullptr);
  EXPECT_EQ(library_->EntryCount(), 1);
  // The single message belongs to record 6; its failure does not undo record 4.
  EXPECT_EQ(messages_.size(), 1u);

  // A new library starts without entries, so the count at the end speaks for the two broken lists
  // alone.
  CTextureLibrary fresh;
  fresh.SetDevice(dev_);
  const std::uint8_t junk[] = {0x10, 0, 0, 0, 1};
  EXPECT_TRUE(fresh.LoadList(junk, sizeof junk).empty());
  // One missing byte at the end rejects the list as a whole; nothing is loaded from the part that
  // is still there.
  EXPECT_TRUE(fresh.LoadList(image.data(), image.size() - 1).empty());
  EXPECT_EQ(fresh.EntryCount(), 0);
}

}  // namespace
