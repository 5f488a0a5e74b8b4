// Texture mappings: the static matrix, setters, animation steps, the device apply, the
// stored record and the per-frame table.
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/storage/le_bytes.h"
#include "tests/objects/object_test_support.h"
#include "tests/objects/recording_device.h"
#include "engine/textures/texture_mapping_table.h"

namespace {

using pelagor::storage::ReadInt32;

// Adds nothing to its base and only gives these tests a suite name of their own.
class MappingTest : public EngineContextTest {};

// Copies the bytes because a position in a record need not be aligned for a float. The value is
// taken in the byte order of the host.
float ReadF(const std::uint8_t* p) {
  float f;
  std::memcpy(&f, p, 4);
  return f;
}

// Turns about one axis add up, so n animation steps of angle a must equal Yaw(n * a). The step
// tests build their expected matrices on this.
D3DXMATRIX Yaw(float angle) {
  D3DXMATRIX m;
  D3DXMatrixRotationYawPitchRoll(&m, angle, 0, 0);
  return m;
}

TEST_F(MappingTest, NewMappingDefaults) {
  CTextureMapping m;
  EXPECT_EQ(m.m_kind, CTextureMapping::kProjected);
  EXPECT_TRUE(VectorNear(m.Size(), {2, 2, 2}, 0.0f));
  EXPECT_EQ(m.m_tiling.x, 1.0f);
  EXPECT_EQ(m.m_offset.y, 0.5f);
  EXPECT_EQ(m.m_rotationFlag, 0);
  EXPECT_EQ(m.m_scrollFlag, 0);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  EXPECT_TRUE(MatrixNear(m.m_anim, identity, 0.0f));
}

// With these numbers a camera mapping uses tiling and offset as they are. An environment mapping
// takes 1 / tiling, 1 / 2 = 0.5 and 1 / 0.5 = 2. The other kinds take size / tiling, 2 / 2 = 1 and
// 4 / 0.5 = 8. Outside the camera kind the offset is scaled by the size: 0.25 * 2 = 0.5 and 0.75 *
// 4 = 3.
TEST_F(MappingTest, StaticMatrixFollowsKindSizeTilingAndOffset) {
  struct Case {
    std::uint16_t kind;
    float e11, e22, e41, e42;
  };
  // size (2, 4, 6), tiling (2, 0.5), offset (0.25, 0.75)
  const Case cases[] = {
      {CTextureMapping::kCamera, 2, 0.5f, 0.25f, 0.75f},
      {CTextureMapping::kEnvironment, 0.5f, 2, 0.5f, 3},
      {CTextureMapping::kProjected, 1, 8, 0.5f, 3},
      {CTextureMapping::kCubeMapping, 1, 8, 0.5f, 3},
      {CTextureMapping::kOriginal, 1, 8, 0.5f, 3},
  };
  for (const auto& c : cases) {
    D3DXVECTOR3 size(2, 4, 6);
    CTextureMapping m;
    m.BindSize(&size);
    // Writing the field rebuilds nothing by itself. The setters that follow rebuild the matrix, so
    // the kind has to be in place before them.
    m.m_kind = c.kind;
    m.SetTiling(2, 0.5f);
    m.SetOffset(0.25f, 0.75f);
    EXPECT_TRUE(MatrixNear(
        m.m_matrix, D3DXMATRIX(c.e11, 0, 0, 0, 0, c.e22, 0, 0, 0, 0, 1, 0, c.e41, c.e42, 0, 1)))
        << c.kind;
  }
  // A bound size is followed: the owner's size changes the next build.
  D3DXVECTOR3 size(2, 2, 2);
  CTextureMapping m;
  m.BindSize(&size);
  size = {4, 4, 4};
  // The mapping is not told when the owner's size changes, so the matrix has to be built again to
  // pick it up: 4 / 1 = 4.
  m.BuildMatrix();
  EXPECT_FLOAT_EQ(m.m_matrix._11, 4.0f);
}

TEST_F(MappingTest, TilingOfZeroBecomesAHundredthWhenSetAndWhenRead) {
  CTextureMapping m;
  m.SetTiling(0, 0);
  EXPECT_FLOAT_EQ(m.m_tiling.x, 0.01f);
  EXPECT_FLOAT_EQ(m.m_tiling.y, 0.01f);
  // The replacement works on each axis alone, so the 3 for v passes unchanged beside a u of 0.
  m.SetTiling(0, 3);
  EXPECT_FLOAT_EQ(m.m_tiling.y, 3.0f);

  // A stored tiling of 0 would divide by zero: it reads as 0.01 too.
  std::uint8_t record[84] = {};
  // Only the kind and the size are filled in; both tiling values stay 0 in the record.
  record[0] = 3;
  const float size[3] = {2, 2, 2};
  std::memcpy(record + 4, size, 12);
  CChunkContainer image;
  image.SetChunk(0, record, 84);
  int n = 0;
  const std::uint8_t* bytes = image.Serialize(&n);
  CTextureMapping read;
  ASSERT_TRUE(read.Load(bytes, static_cast<std::size_t>(n)));
  EXPECT_FLOAT_EQ(read.m_tiling.x, 0.01f);
  EXPECT_FLOAT_EQ(read.m_tiling.y, 0.01f);
  // With 0.01 in place of 0 the scale is 2 / 0.01 = 200, large but finite.
  for (const auto& row : read.m_matrix.m)
    for (float v : row) EXPECT_TRUE(std::isfinite(v));
}

// Apply adds the frame time to a step clock and runs one animation step for each sixtieth of a
// second in it, so the speed of an animation does not depend on the frame rate.
TEST_F(MappingTest, StepClockTurnsFrameStepsIntoSixtyStepsASecond) {
  RecordingDevice device;
  struct Case {
    float frameStep;
    int steps;
  };
  // A frame of 1/30 s holds two steps and one of 0.5 s holds 30. A frame of 0.01 s is shorter than
  // 1/60 s, about 0.0167, and makes none.
  const Case cases[] = {{1.0f / 30.0f, 2}, {0.0f, 0}, {0.01f, 0}, {0.5f, 30}};
  for (const auto& c : cases) {
    CTextureMapping m;
    // The rotation is an angle per step and not per second: 30 steps of 0.1 turn by 3 radians.
    m.SetRotation(0, 0.1f, 0);
    Frame().last_delta = c.frameStep;
    m.Apply(&device, 0);
    EXPECT_TRUE(MatrixNear(m.m_anim, Yaw(0.1f * static_cast<float>(c.steps)), 1e-4f))
        << c.frameStep;
    EXPECT_TRUE(MatrixNear(m.m_currentAnim, m.m_anim, 0.0f));
    // What remains after Apply is no more than one step; a larger rest would mean that steps had
    // been left undone.
    EXPECT_LE(m.m_stepClock, CTextureMapping::kStepSeconds);
  }
  // Steps left over add up: 0.01 s, then 0.01 s more, make one step.
  CTextureMapping m;
  m.SetRotation(0, 0.1f, 0);
  Frame().last_delta = 0.01f;
  m.Apply(&device, 0);
  // The clock reaches 0.02 s here, which gives one step and leaves about 0.0033 s for the next
  // frame.
  m.Apply(&device, 0);
  EXPECT_TRUE(MatrixNear(m.m_anim, Yaw(0.1f), 1e-5f));
}

TEST_F(MappingTest, WaterFlowOffsetScalesTheStepsByTheFlowSpeed) {
  RecordingDevice device;
  TheEngineContext().hooks.water_flow_speed = [] { return 2.0f; };
  CTextureMapping m;
  // The u offset doubles as a switch: this particular value makes the steps follow the water flow.
  m.SetOffset(CTextureMapping::kTankFlowOffset, 0.5f);
  m.SetRotation(0, 0.1f, 0);
  Frame().last_delta = 0.1f;  // x 2 x 0.7 = 0.14 s: 8 steps
  m.Apply(&device, 0);
  // 0.14 s holds 8.4 steps, of which 8 are taken, giving 8 * 0.1 = 0.8. Without the flow factor
  // 0.1 s would give only 6.
  EXPECT_TRUE(MatrixNear(m.m_anim, Yaw(0.8f), 1e-4f));
}

TEST_F(MappingTest, PlanePositionScrollsAlongTheCurrentRotation) {
  CTextureMapping m;
  m.SetPlanePosition(0.1f, 0.2f);
  EXPECT_EQ(m.m_scrollFlag, 1);
  // The v part changes sign on its way into the vector, so 0.2 becomes -0.2.
  EXPECT_TRUE(VectorNear(m.m_scrollVector, {0.1f, -0.2f, 0}));
  EXPECT_TRUE(
      VectorNear({m.m_scrollStep._41, m.m_scrollStep._42, m.m_scrollStep._43}, {0.1f, -0.2f, 0}));
  // Turned a quarter about z first, the scroll turns with it.
  m.SetAngles(0, 0, std::numbers::pi_v<float> / 2.0f);
  // The angles must be set before the scroll: a u of 1, turned a quarter about z, then runs along
  // y.
  m.SetPlanePosition(1, 0);
  EXPECT_TRUE(VectorNear(m.m_scrollVector, {0, 1, 0}));
  m.SetPlanePosition(0, 0);
  // A scroll of zero clears the flag again, so the mapping no longer counts as scrolling.
  EXPECT_EQ(m.m_scrollFlag, 0);

  // In tank mode 5 the stored scroll is cut to unit length unless offset v is 77.
  TheEngineContext().hooks.tank_mode = [] { return 5; };
  CTextureMapping tank;
  tank.SetPlanePosition(3, 4);
  // The length of (3, 4) is 5, hence 3 / 5 = 0.6 and 4 / 5 = 0.8.
  EXPECT_FLOAT_EQ(tank.m_scroll.x, 0.6f);
  EXPECT_FLOAT_EQ(tank.m_scroll.y, 0.8f);
  EXPECT_TRUE(VectorNear(tank.m_scrollVector, {3, -4, 0}));  // the step keeps the given pair
  tank.SetPosition(0, 0, 2);
  // Unlike the plane setter, SetPosition puts the shortened value into the step itself: 2 becomes
  // 1.
  EXPECT_FLOAT_EQ(tank.m_scrollStep._43, 1.0f);
  CTextureMapping kept;
  kept.SetOffset(0.5f, CTextureMapping::kNoNormaliseOffset);
  kept.SetPlanePosition(3, 4);
  EXPECT_FLOAT_EQ(kept.m_scroll.x, 3.0f);
  kept.SetPosition(0, 0, 2);
  EXPECT_FLOAT_EQ(kept.m_scrollStep._43, 2.0f);
}

// The stage matrix is the inverse of static matrix times animation times a part that depends on
// the kind. The product places the mapping in camera space, and its inverse takes the generated
// camera-space coordinates back into the mapping. The original kind uses the mesh's own
// coordinates, with an identity matrix and the transform switched off.
TEST_F(MappingTest, ApplySetsTheStageTransformFlagsAndCoordinates) {
  RecordingDevice device;
  D3DXMATRIX world, view;
  D3DXMatrixTranslation(&world, 1, 2, 3);
  D3DXMatrixRotationY(&view, 0.3f);
  // Apply is passed only the device and a stage, so world and view must be found on the device.
  device.transforms[D3DTS_WORLD] = world;
  device.transforms[D3DTS_VIEW] = view;
  TheEngineContext().hooks.horizontal_sway = [] { return 0.5f; };

  struct Case {
    std::uint16_t kind;
    DWORD index;
    DWORD flags;
  };
  const Case cases[] = {
      {CTextureMapping::kOriginal, 0, D3DTTFF_DISABLE},
      {CTextureMapping::kEnvironment, D3DTSS_TCI_CAMERASPACEPOSITION, D3DTTFF_COUNT2},
      {CTextureMapping::kCamera, D3DTSS_TCI_CAMERASPACEPOSITION, D3DTTFF_COUNT2},
      {CTextureMapping::kProjected, D3DTSS_TCI_CAMERASPACEPOSITION, D3DTTFF_COUNT2},
      {CTextureMapping::kCubeMapping, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR, D3DTTFF_COUNT2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    CTextureMapping m;
    m.m_kind = c.kind;
    m.SetAngles(0, 0.2f, 0);
    // The kind was assigned directly, so the matrix is built again before it is applied.
    m.BuildMatrix();
    m.Apply(&device, 1);
    EXPECT_EQ(device.Stage(1, D3DTSS_TEXCOORDINDEX), c.index);
    EXPECT_EQ(device.Stage(1, D3DTSS_TEXTURETRANSFORMFLAGS), c.flags);
    D3DXMATRIX l;
    D3DXMatrixMultiply(&l, &m.m_matrix, &m.m_anim);
    D3DXMATRIX extra;
    D3DXMatrixIdentity(&extra);
    if (c.kind == CTextureMapping::kOriginal) {
      D3DXMatrixIdentity(&l);
    } else if (c.kind == CTextureMapping::kEnvironment || c.kind == CTextureMapping::kCamera) {
      // The sway counts three times: 0.5 * 3 = 1.5 along u.
      D3DXMatrixTranslation(&extra, 0.5f * 3.0f, 0, 0);
    } else if (c.kind == CTextureMapping::kProjected) {
      // World comes before view, because vectors are rows here and the left matrix acts first.
      D3DXMatrixMultiply(&extra, &world, &view);
    }
    D3DXMatrixMultiply(&l, &l, &extra);
    D3DXMATRIX expected = l;
    if (c.kind != CTextureMapping::kOriginal) D3DXMatrixInverse(&expected, nullptr, &l);
    EXPECT_TRUE(MatrixNear(device.transforms[D3DTS_TEXTURE1], expected));
  }
}

// A size of 0 makes both scale factors 0, so the product has no inverse. The stage must then get
// the identity and not a matrix that was never filled in.
TEST_F(MappingTest, ASingularTransformKeepsTheIdentity) {
  RecordingDevice device;
  D3DXVECTOR3 flat(0, 0, 0);  // an owner without extent
  CTextureMapping m;
  m.BindSize(&flat);
  m.BuildMatrix();
  m.Apply(&device, 0);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  EXPECT_TRUE(MatrixNear(device.transforms[D3DTS_TEXTURE0], identity, 0.0f));
}

// The record is 84 bytes. Kind and a signed 16-bit value come first, then size at 4, angles at 16,
// rotation at 28, offset at 52, tiling at 60, scroll at 68 and two integer flags at 76 and 80.
// Changing any position breaks the reading of stored mappings.
TEST_F(MappingTest, StoredRecordHasItsFieldsAndReadsBack) {
  // The scroll set below is about 1.42 long. Mode 5 would cut it to unit length, and the stored
  // pair would no longer be 0.9 and 1.1.
  TheEngineContext().hooks.tank_mode = [] { return 0; };
  D3DXVECTOR3 size(3, 4, 5);
  CTextureMapping m;
  m.BindSize(&size);
  m.m_kind = CTextureMapping::kCubeMapping;
  m.m_reserved = -2;
  m.SetAngles(0.1f, 0.2f, 0.3f);
  m.SetRotation(0.4f, 0.5f, 0.6f);
  m.SetOffset(0.7f, 0.8f);
  m.SetTiling(2, 3);
  m.SetPlanePosition(0.9f, 1.1f);
  int n = 0;
  const std::uint8_t* image = m.Save(&n);
  // Kept as a copy because the same bytes are loaded again further down, after n has been reused.
  std::vector<std::uint8_t> bytes(image, image + n);
  CChunkContainer c;
  ASSERT_TRUE(c.Deserialize(bytes.data(), bytes.size()));
  const std::uint8_t* r = c.GetChunk(0, &n);
  ASSERT_EQ(n, 84);
  EXPECT_EQ(r[0] | (r[1] << 8), 4);
  EXPECT_EQ(static_cast<std::int16_t>(r[2] | (r[3] << 8)), -2);
  const std::pair<int, float> floats[] = {{4, 3},     {12, 5},    {16, 0.1f}, {24, 0.3f},
                                          {28, 0.4f}, {36, 0.6f}, {52, 0.7f}, {56, 0.8f},
                                          {60, 2},    {64, 3},    {68, 0.9f}, {72, 1.1f}};
  for (const auto& [offset, value] : floats) EXPECT_FLOAT_EQ(ReadF(r + offset), value) << offset;
  EXPECT_EQ(ReadInt32(r + 76), 1);
  EXPECT_EQ(ReadInt32(r + 80), 1);

  CTextureMapping read;
  ASSERT_TRUE(read.Load(bytes.data(), bytes.size()));
  EXPECT_EQ(read.m_kind, 4);
  EXPECT_TRUE(VectorNear(read.Size(), {3, 4, 5}, 0.0f));
  size = {9, 9, 9};  // the read mapping owns its own size
  EXPECT_TRUE(VectorNear(read.Size(), {3, 4, 5}, 0.0f));
  // The record holds no matrices, so Load must rebuild the animation, the steps and the static
  // matrix from the stored numbers.
  EXPECT_TRUE(MatrixNear(read.m_anim, m.m_anim));
  EXPECT_TRUE(MatrixNear(read.m_rotationStep, m.m_rotationStep));
  EXPECT_TRUE(VectorNear(read.m_scrollVector, m.m_scrollVector));
  // The owner's size is 9 by now, but m has not been rebuilt since, so its matrix still stands for
  // 3, 4, 5.
  EXPECT_TRUE(MatrixNear(read.m_matrix, m.m_matrix));

  CTextureMapping untouched;
  // One byte short of a full record, inside a container that is otherwise well formed, so it is
  // the record's length that must be refused.
  std::uint8_t shortRecord[83] = {};
  CChunkContainer bad;
  bad.SetChunk(0, shortRecord, 83);
  const std::uint8_t* badImage = bad.Serialize(&n);
  EXPECT_FALSE(untouched.Load(badImage, static_cast<std::size_t>(n)));
  EXPECT_FALSE(untouched.Load(bytes.data(), 7));
  // A failed Load leaves the mapping as it was, here with its starting kind.
  EXPECT_EQ(untouched.m_kind, CTextureMapping::kProjected);
}

// GetStage makes a missing entry and afterwards returns the same one, whereas Peek only looks and
// gives null. Positions outside the table give null too.
TEST_F(MappingTest, TableMakesEntriesOnFirstUseAndAppliesOnlyStagesZeroAndOne) {
  RecordingDevice device;
  D3DXVECTOR3 ownerSize(6, 6, 6);
  CTextureMappingTable table;
  EXPECT_EQ(table.Peek(3, 0), nullptr);
  table.ApplyRow(&device, 3);  // no row: nothing applied
  EXPECT_TRUE(device.stageStates.empty());
  CTextureMapping* entry = table.GetStage(3, 1, nullptr, &ownerSize);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(table.GetStage(3, 1, nullptr, &ownerSize), entry);
  // The new entry is already built with the owner's size: 6 / 1 = 6.
  EXPECT_FLOAT_EQ(entry->m_matrix._11, 6.0f);
  EXPECT_EQ(table.GetStage(20, 0, nullptr), nullptr);
  EXPECT_EQ(table.GetStage(0, 4, nullptr), nullptr);
  EXPECT_EQ(table.GetStage(-1, 0, nullptr), nullptr);
  // If stage 2 were applied, this kind would set its coordinate index to 0, so the untouched value
  // checked below proves that it is not.
  table.GetStage(3, 2, nullptr)->m_kind = CTextureMapping::kOriginal;
  table.ApplyRow(&device, 3);
  EXPECT_EQ(device.Stage(1, D3DTSS_TEXCOORDINDEX), D3DTSS_TCI_CAMERASPACEPOSITION);
  EXPECT_EQ(device.Stage(0, D3DTSS_TEXCOORDINDEX), 0xdeadbeefu);  // stage 0 has no entry
  EXPECT_EQ(device.Stage(2, D3DTSS_TEXCOORDINDEX), 0xdeadbeefu);  // kept, never applied

  // Tiling u 763 hands out the shared default entry in its place, also when applied.
  CTextureMapping& shared = SharedDefaultMapping();
  shared.m_kind = CTextureMapping::kCubeMapping;
  CTextureMapping* zero = table.GetStage(3, 0, nullptr);
  // The entry stays in the table under its own address, as Peek shows; the special tiling only
  // redirects GetStage and ApplyRow.
  zero->m_tiling.x = CTextureMapping::kSharedEntryTiling;
  EXPECT_EQ(table.GetStage(3, 0, nullptr), &shared);
  EXPECT_EQ(table.Peek(3, 0), zero);
  table.ApplyRow(&device, 3);
  // The entry itself is still projected, so a reflection vector on stage 0 can only come from the
  // shared mapping.
  EXPECT_EQ(device.Stage(0, D3DTSS_TEXCOORDINDEX), D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
  // The shared mapping outlives this test, so its kind is put back for the tests that follow.
  shared.m_kind = CTextureMapping::kProjected;
}

TEST_F(MappingTest, MaterialOverrideGoesThroughTheKeyedColoursHook) {
  CTextureMappingTable table;
  int calls = 0;
  TheEngineContext().hooks.apply_material_colors = [&](CMaterialColors*, float time) {
    ++calls;
    // The answer depends on the time, so the two calls below show that the time reaches the hook
    // and that its result is passed back.
    return time > 1.0f ? 1 : 0;
  };
  EXPECT_EQ(table.ApplyMaterialOverride(2.0f), 0);  // no keyed colours
  EXPECT_EQ(calls, 0);
  // Any non-null pointer will do, because the hook above never looks at the object.
  table.m_materialColors = reinterpret_cast<CMaterialColors*>(&table);
  EXPECT_EQ(table.ApplyMaterialOverride(2.0f), 1);
  EXPECT_EQ(table.ApplyMaterialOverride(0.5f), 0);
  // Both calls with colours reached the hook, also the one that answered 0, and the call without
  // colours did not.
  EXPECT_EQ(calls, 2);
}

}  // namespace
