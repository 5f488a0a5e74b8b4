// Transforms: setters, keys, the steps of the evaluation and the stored record.
#include <cstring>
#include <numbers>

#include "engine/objects/anim_transform.h"
#include "engine/storage/le_bytes.h"
#include "tests/objects/object_test_support.h"

namespace {

using pelagor::storage::ReadInt32;

// Follows a transform from its setters through Evaluate to the matrix it returns, and from Save
// through the raw chunks back to Load. Setters store plain values and mark the transform as
// changed; Evaluate takes keyed values from the tracks, adds the motion of the last frame step,
// and builds a matrix whose rows are right, up, direction and position. Spins and velocities
// depend on the step held in the global frame state, so those cases call Step before each
// Evaluate. Reference and camera matrices are passed by pointer and have to outlive their use.
class TransformTest : public EngineContextTest {};

// Goes through memcpy because the record is a byte buffer, where a float pointer to an arbitrary
// offset is not allowed.
float ReadF(const std::uint8_t* p) {
  float f;
  std::memcpy(&f, p, 4);
  return f;
}

TEST_F(TransformTest, ScaleComponentsOfZeroAreStoredAsOne) {
  struct Case {
    D3DVECTOR in, stored;
  };
  // Each component is replaced by itself: (0, 2, 0) becomes (1, 2, 1). A zero would flatten a
  // basis row to nothing, while negative and fractional values are kept.
  const Case cases[] = {
      {{0, 2, 0}, {1, 2, 1}}, {{0, 0, 0}, {1, 1, 1}}, {{-1, 0.5f, 3}, {-1, 0.5f, 3}}};
  for (const auto& c : cases) {
    CAnimTransform t;
    t.SetScale(c.in.x, c.in.y, c.in.z);
    EXPECT_TRUE(VectorNear(t.m_scale, c.stored, 0.0f));
    // The setter raises this mark and Evaluate puts it back to 0, as the orientation test checks.
    EXPECT_EQ(t.m_changed, 1.0f);
  }
}

TEST_F(TransformTest, OrientationGivesAnOrthonormalBasisWithPositionInTheFourthRow) {
  struct Case {
    const char* what;
    D3DVECTOR direction, up, position;
    D3DXMATRIX expected;
  };
  const float s = std::numbers::sqrt2_v<float> / 2.0f;
  // The right row is up cross direction, and the up row is then made perpendicular to both. Facing
  // +x: (0, 1, 0) x (1, 0, 0) = (0, 0, -1). In the second case the up (0, 1, 1) loses its part
  // along z and becomes (0, 1, 0).
  const Case cases[] = {
      {"identity basis",
       {0, 0, 1},
       {0, 1, 0},
       {1, 2, 3},
       Rows({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3})},
      {"up not perpendicular",
       {0, 0, 1},
       {0, 1, 1},
       {1, 2, 3},
       Rows({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3})},
      {"unnormalised vectors",
       {0, 0, 4},
       {0, 3, 0},
       {0, 0, 0},
       Rows({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0})},
      {"facing +x",
       {1, 0, 0},
       {0, 1, 0},
       {0, 0, 0},
       Rows({0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0})},
      {"diagonal",
       {1, 0, 1},
       {0, 1, 0},
       {0, 0, 0},
       Rows({s, 0, -s}, {0, 1, 0}, {s, 0, s}, {0, 0, 0})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CAnimTransform t;
    t.SetPosition(c.position.x, c.position.y, c.position.z);
    t.SetOrientation(c.direction.x, c.direction.y, c.direction.z, c.up.x, c.up.y, c.up.z);
    EXPECT_TRUE(MatrixNear(t.Evaluate(1.0f), c.expected));
    EXPECT_EQ(t.m_changed, 0.0f);
  }
}

TEST_F(TransformTest, UpParallelToTheDirectionKeepsThePreviousUp) {
  CAnimTransform t;
  // An up along x is used on purpose: if the fallback took the default up (0, 1, 0) instead of the
  // last one, the comparisons in the loop would fail.
  t.SetOrientation(0, 0, 1, 1, 0, 0);
  // Copied by value, because it serves as the expected matrix for later calls of Evaluate on the
  // same transform.
  const D3DXMATRIX first = t.Evaluate(1.0f);
  EXPECT_TRUE(MatrixNear(first, Rows({0, -1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0})));
  // Straight along the direction, and zero: both keep the up of the last basis.
  for (const D3DVECTOR up : {D3DVECTOR{0, 0, 5}, D3DVECTOR{0, 0, -1}, D3DVECTOR{0, 0, 0}}) {
    t.SetOrientation(0, 0, 1, up.x, up.y, up.z);
    EXPECT_TRUE(MatrixNear(t.Evaluate(2.0f), first));
  }
  // A new transform looking along its up has no previous basis but the identity's.
  CAnimTransform fresh;
  fresh.SetOrientation(0, 1, 0, 0, 1, 0);
  const D3DXMATRIX& m = fresh.Evaluate(1.0f);
  // With direction and up parallel their cross product is zero, and normalising it carelessly
  // would spread NaN through the rows.
  for (float v : {m._11, m._21, m._31, m._12, m._22, m._32}) EXPECT_TRUE(std::isfinite(v));
  EXPECT_TRUE(VectorNear({m._31, m._32, m._33}, {0, 1, 0}));
  // No particular up is demanded here, just one that is perpendicular to the direction.
  EXPECT_NEAR(m._21 * m._31 + m._22 * m._32 + m._23 * m._33, 0.0f, 1e-6f);
}

TEST_F(TransformTest, ScaleScalesTheBasisRows) {
  CAnimTransform t;
  t.SetScale(2, 3, 4);
  t.SetPosition(5, 0, 0);
  // The scale stretches the three basis rows and leaves the translation alone: x stays 5 although
  // the x scale is 2.
  EXPECT_TRUE(MatrixNear(t.Evaluate(1.0f), Rows({2, 0, 0}, {0, 3, 0}, {0, 0, 4}, {5, 0, 0})));
}

TEST_F(TransformTest, LocalRotationTurnsAboutTheOwnAxisEveryFrameAndTheDirectionFollows) {
  CAnimTransform t;
  // The rotation is in radians per second, so pi about y over a step of 0.5 makes a quarter turn,
  // and four steps end where they began.
  t.SetLocalRotation({0, std::numbers::pi_v<float>, 0});
  EXPECT_EQ(t.m_localRotationOn, 1);
  const D3DVECTOR directions[] = {{1, 0, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 0, 1}};
  for (const auto& expected : directions) {
    Step(0.5f);  // a quarter turn per frame
    t.Evaluate(Frame().time);
    // The turn is written back into the stored direction, which is how it builds up from frame to
    // frame.
    EXPECT_TRUE(VectorNear(t.m_direction, expected));
    EXPECT_TRUE(VectorNear(t.m_up, {0, 1, 0}));
  }
  // No frame step, no turn.
  Frame().last_delta = 0.0f;
  // The time passed in grows by a second while the frame step is zero. Nothing turns, so the angle
  // comes from the step and not from the difference between evaluation times.
  t.Evaluate(Frame().time + 1.0f);
  EXPECT_TRUE(VectorNear(t.m_direction, {0, 0, 1}));
}

TEST_F(TransformTest, RotateAroundOffsetCirclesThePositionShowingItTheSameSide) {
  CAnimTransform t;
  t.SetPosition(1, 0, 2);
  // The object starts 5 units in front of its position along z. Each frame turns it by 0.6 * 0.25
  // = 0.15 radians, about 1.8 radians in all.
  t.m_rotateAround = {0, 0, 5};
  t.SetWorldRotation({0, 0.6f, 0});
  for (int frame = 0; frame < 12; ++frame) {
    Step(0.25f);
    const D3DXMATRIX& m = t.Evaluate(Frame().time);
    const D3DXVECTOR3 place(m._41, m._42, m._43);
    const D3DXVECTOR3 fromCentre = place - D3DXVECTOR3(1, 0, 2);
    EXPECT_NEAR(D3DXVec3Length(&fromCentre), 5.0f, 1e-3f);
    // The object's direction points away from the centre: the side facing it never changes.
    EXPECT_TRUE(VectorNear(fromCentre / 5.0f, {m._31, m._32, m._33}, 1e-3f));
    // The circling shows in the matrix alone. If it were written back to the position, the centre
    // would drift from frame to frame.
    EXPECT_TRUE(VectorNear(t.m_position, {1, 0, 2}));
  }
}

TEST_F(TransformTest, WorldRotationThroughAReferenceTurnsAboutTheReferenceAxes) {
  // The reference turns the world y axis onto x: a spin about y becomes a spin about x.
  D3DXMATRIX reference;
  // With row vectors a turn of -90 degrees about z sends (0, 1, 0) to (1, 0, 0).
  D3DXMatrixRotationZ(&reference, -std::numbers::pi_v<float> / 2.0f);
  reference._41 = 100.0f;  // its translation is not used
  CAnimTransform t;
  // The transform refers to the matrix by pointer, so the matrix has to stay alive until the
  // reference is dropped.
  t.SetWorldRotationRef(&reference, {0, std::numbers::pi_v<float> / 2.0f, 0});
  Step(1.0f);
  t.Evaluate(Frame().time);
  // A quarter turn about x takes the default direction (0, 0, 1) to (0, -1, 0). Without the
  // reference the spin about y would give (1, 0, 0).
  EXPECT_TRUE(VectorNear(t.m_direction, {0, -1, 0}));
  // A zero vector drops the reference.
  t.SetWorldRotationRef(&reference, {0, 0, 0});
  EXPECT_EQ(t.m_worldRotationRef, nullptr);
  EXPECT_EQ(t.m_worldRotationOn, 0);
}

TEST_F(TransformTest, FacingTheCameraTakesTheCurrentCamerasRotation) {
  D3DXMATRIX camera;
  D3DXMatrixRotationYawPitchRoll(&camera, 0.7f, 0.3f, 0.1f);
  // A translation that must not reach the result: the object takes the camera's rotation and keeps
  // its own position.
  camera._41 = 9.0f;
  Frame().camera_world = &camera;
  CAnimTransform t;
  t.m_orientationMode = CAnimTransform::kFaceCamera;
  t.SetOrientation(1, 0, 0, 0, 0, 1);
  t.SetPosition(1, 2, 3);
  // Evaluated twice to show that the camera's rotation replaces the orientation each time and does
  // not pile up.
  for (float time : {1.0f, 2.0f}) {
    D3DXMATRIX expected = camera;
    expected._41 = 1;
    expected._42 = 2;
    expected._43 = 3;
    EXPECT_TRUE(MatrixNear(t.Evaluate(time), expected));
  }
  // Without a current camera the own orientation holds.
  Frame().camera_world = nullptr;
  // The stored direction (1, 0, 0) is back, so facing the camera did not overwrite it.
  const D3DXMATRIX& own = t.Evaluate(3.0f);
  EXPECT_TRUE(VectorNear({own._31, own._32, own._33}, {1, 0, 0}));
}

TEST_F(TransformTest, VelocityAccumulatesIntoThePositionAndCanFollowAReference) {
  CAnimTransform t;
  t.SetVelocity({2, 0, 0});
  EXPECT_EQ(t.m_velocityOn, 1);
  for (int i = 1; i <= 3; ++i) {
    Step(0.5f);
    const D3DXMATRIX& m = t.Evaluate(Frame().time);
    // Each step adds 2 * 0.5 = 1 to x, and the sum is kept in the position between calls.
    EXPECT_NEAR(m._41, 1.0f * i, 1e-5f);
  }
  D3DXMATRIX reference;
  D3DXMatrixRotationY(&reference, std::numbers::pi_v<float> / 2.0f);  // x turns onto -z
  CAnimTransform r;
  r.SetVelocityRef(&reference, {1, 0, 0});
  Step(1.0f);
  r.Evaluate(Frame().time);
  // The velocity (1, 0, 0) is turned by the reference to (0, 0, -1) and applied for one second.
  EXPECT_TRUE(VectorNear(r.m_position, {0, 0, -1}));
  // Attached to the camera, the velocity is applied unchanged.
  CAnimTransform attached;
  attached.m_cameraAttach = CAnimTransform::kFixToCamera;
  attached.SetVelocityRef(&reference, {1, 0, 0});
  // No new Step is needed, since the frame state still holds the step of one second from above.
  attached.Evaluate(Frame().time);
  EXPECT_TRUE(VectorNear(attached.m_position, {1, 0, 0}));
}

TEST_F(TransformTest, KeyedTracksDriveTheValuesAndRecordingStoresKeysOnlyWhenKeyed) {
  CAnimTransform t;
  SetAnimationRecording(true);
  Frame().time = 0.0f;
  t.SetPosition(0, 0, 0);
  Frame().time = 1.0f;  // frame 6 at the key rate of 6
  t.SetPosition(6, 0, 0);
  t.SetOrientation(1, 0, 0, 0, 1, 0);
  SetAnimationRecording(false);
  // A new transform is keyed by default, unlike a camera's field of view, so recording alone is
  // enough to store these keys.
  ASSERT_NE(t.m_positionTrack.Keys(), nullptr);
  EXPECT_EQ(t.m_positionTrack.LastKeyFrame(), 6);
  // One call of SetOrientation writes a key to both the direction and the up track, which have to
  // stay in step to give a usable basis.
  EXPECT_EQ(t.m_directionTrack.LastKeyFrame(), 6);
  EXPECT_EQ(t.m_upTrack.LastKeyFrame(), 6);

  // Position is interpolated linearly: halfway from 0 at frame 0 to 6 at frame 6 is 3. Past the
  // last key the last value holds.
  t.Evaluate(0.5f);  // key time 3, half way
  EXPECT_TRUE(VectorNear(t.m_position, {3, 0, 0}));
  t.Evaluate(2.0f);  // past the last key
  EXPECT_TRUE(VectorNear(t.m_position, {6, 0, 0}));
  EXPECT_TRUE(VectorNear(t.m_direction, {1, 0, 0}));

  CAnimTransform unkeyed;
  unkeyed.m_keyed = 0;
  SetAnimationRecording(true);
  unkeyed.SetPosition(1, 1, 1);
  // Keying the scale directly obeys the same flag as the setters, so it stores nothing either.
  unkeyed.KeyScale();
  SetAnimationRecording(false);
  EXPECT_EQ(unkeyed.m_positionTrack.Keys(), nullptr);
  EXPECT_EQ(unkeyed.m_scaleTrack.Keys(), nullptr);
  // Not recording: no key either.
  CAnimTransform quiet;
  quiet.SetPosition(1, 1, 1);
  EXPECT_EQ(quiet.m_positionTrack.Keys(), nullptr);
}

TEST_F(TransformTest, SetAnglesTakesTheRowsOfTheYawPitchRollMatrix) {
  CAnimTransform t;
  t.SetAngles(std::numbers::pi_v<float> / 2.0f, 0, 0);
  // Direction is the third row of the matrix and up is the second. A yaw of 90 degrees turns the
  // direction to +x and leaves up alone; a pitch of 90 degrees turns it straight down and moves up
  // to +z.
  EXPECT_TRUE(VectorNear(t.m_direction, {1, 0, 0}));
  EXPECT_TRUE(VectorNear(t.m_up, {0, 1, 0}));
  t.SetAngles(0, std::numbers::pi_v<float> / 2.0f, 0);
  EXPECT_TRUE(VectorNear(t.m_direction, {0, -1, 0}));
  EXPECT_TRUE(VectorNear(t.m_up, {0, 0, 1}));
}

TEST_F(TransformTest, PlaceInFrontTransformsThePoint) {
  D3DXMATRIX camera;
  D3DXMatrixRotationY(&camera, std::numbers::pi_v<float> / 2.0f);
  camera._41 = 1;
  CAnimTransform t;
  t.PlaceInFront(camera, 0, 0, 12);
  // The point is rotated first and then moved: (0, 0, 12) turns to (12, 0, 0), and the camera's x
  // of 1 makes it 13.
  EXPECT_TRUE(VectorNear(t.m_position, {13, 0, 0}));
}

TEST_F(TransformTest, StoredRecordHasTheFieldsAtTheirOffsets) {
  CAnimTransform t;
  t.SetPosition(1, 2, 3);
  t.SetScale(4, 5, 6);
  t.SetOrientation(0, 0, 1, 0, 1, 0);
  t.SetVelocity({7, 8, 9});
  t.SetWorldRotation({0.1f, 0.2f, 0.3f});
  t.SetLocalRotation({0.4f, 0.5f, 0.6f});
  t.m_rotateAround = {10, 11, 12};
  t.SetName("Fish");
  t.m_rate = 25.0f;
  t.m_keyed = 0;
  t.m_cameraAttach = 101;
  t.m_orientationMode = 101;
  int size = 0;
  const std::uint8_t* image = t.Save(&size);
  ASSERT_NE(image, nullptr);
  CChunkContainer c;
  ASSERT_TRUE(c.Deserialize(image, static_cast<std::size_t>(size)));
  int n = 0;
  const std::uint8_t* r = c.GetChunk(0, &n);
  // Laid out as eight vectors of three floats (96 bytes), two ints, a name field of 256 bytes from
  // 104, then the rate at 360 and the keyed flag at 364.
  ASSERT_EQ(n, 368);
  // Offsets and expected values. The vectors start at 0 position, 12 scale, 24 direction, 36 up,
  // 48 velocity, 60 world rotation, 72 local rotation and 84 rotate-around offset, so 32 is the
  // direction's z and 40 the up's y.
  const std::pair<int, float> floats[] = {
      {0, 1},  {4, 2},     {8, 3},     {12, 4},    {20, 6},    {32, 1},  {40, 1},  {48, 7},
      {56, 9}, {60, 0.1f}, {68, 0.3f}, {72, 0.4f}, {80, 0.6f}, {84, 10}, {92, 12}, {360, 25}};
  for (const auto& [offset, value] : floats) EXPECT_EQ(ReadF(r + offset), value) << offset;
  EXPECT_EQ(ReadInt32(r + 96), 1);
  EXPECT_EQ(ReadInt32(r + 100), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(r + 104), "Fish");
  // From the terminator after the four letters to the end of the field the bytes must be zero, so
  // no leftover memory gets into a saved image.
  for (int i = 104 + 4; i < 360; ++i) ASSERT_EQ(r[i], 0) << i;
  EXPECT_EQ(ReadInt32(r + 364), 0);
  const std::uint8_t* attach = c.GetChunk(1, &n);
  ASSERT_EQ(n, 152);
  // The chunk carries a single value, the attach mode in byte 32; the other bytes stay zero.
  for (int i = 0; i < 152; ++i) EXPECT_EQ(attach[i], i == 32 ? 101 : 0) << i;
  const std::uint8_t* mode = c.GetChunk(100, &n);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(mode[0], 101);
  for (int track : {10, 11, 12, 13}) EXPECT_NE(c.GetChunk(track), nullptr) << track;
}

TEST_F(TransformTest, LoadRoundTripsAndFollowsTheRotationSetters) {
  CAnimTransform t;
  t.SetPosition(1, 2, 3);
  t.SetLocalRotation({0, 1, 0});
  t.SetWorldRotation({0, 0, 2});
  t.SetVelocity({1, 0, 0});
  t.SetName("Rock");
  t.m_orientationMode = 101;
  // Recording is on for the scale alone, so that track is the one expected to carry a key through
  // the image.
  SetAnimationRecording(true);
  t.SetScale(2, 2, 2);
  SetAnimationRecording(false);
  int size = 0;
  const std::uint8_t* image = t.Save(&size);
  // Copied at once, so that the load below works on bytes this test owns.
  std::vector<std::uint8_t> bytes(image, image + size);

  D3DXMATRIX reference;
  D3DXMatrixIdentity(&reference);
  CAnimTransform u;
  // Gives the target a reference beforehand. A stored image holds no pointer, so Load has to drop
  // the old one and leave the world rotation on by itself.
  u.SetWorldRotationRef(&reference, {1, 0, 0});
  ASSERT_TRUE(u.Load(bytes.data(), bytes.size()));
  EXPECT_TRUE(VectorNear(u.m_position, {1, 2, 3}));
  EXPECT_TRUE(VectorNear(u.m_scale, {2, 2, 2}));
  EXPECT_EQ(u.m_localRotationOn, 1);
  EXPECT_EQ(u.m_worldRotationOn, 1);
  EXPECT_EQ(u.m_worldRotationRef, nullptr);
  EXPECT_EQ(u.m_velocityOn, 1);
  EXPECT_STREQ(u.Name(), "Rock");
  EXPECT_EQ(u.m_orientationMode, 101);
  // The source never set an attach mode, so the default of 100 comes back.
  EXPECT_EQ(u.m_cameraAttach, 100);
  EXPECT_EQ(u.m_scaleTrack.LastKeyFrame(), t.m_scaleTrack.LastKeyFrame());
  ASSERT_NE(u.m_scaleTrack.Keys(), nullptr);
}

TEST_F(TransformTest, LoadRefusesImagesWithoutAWholeRecordAndBoundsTheName) {
  CAnimTransform t;
  t.SetPosition(5, 5, 5);
  struct Case {
    const char* what;
    int recordSize;
  };
  // The record is 368 bytes, so 367 is the longest size that still has to be refused.
  for (const Case c : {Case{"no record", 0}, Case{"short record", 367}}) {
    SCOPED_TRACE(c.what);
    CChunkContainer image;
    std::vector<std::uint8_t> record(static_cast<std::size_t>(c.recordSize), 0);
    if (c.recordSize) image.SetChunk(0, record.data(), c.recordSize);
    image.SetChunk(1, record.data(), c.recordSize);
    int size = 0;
    const std::uint8_t* bytes = image.Serialize(&size);
    EXPECT_FALSE(t.Load(bytes, static_cast<std::size_t>(size)));
    // A refused load leaves the earlier position in place, although each image also has a chunk 1.
    EXPECT_TRUE(VectorNear(t.m_position, {5, 5, 5}));
  }
  EXPECT_FALSE(t.Load(nullptr, 0));
  const std::uint8_t garbage[] = {0xff, 0xff, 0xff, 0x7f, 1, 2, 3};
  EXPECT_FALSE(t.Load(garbage, sizeof garbage));

  // A name field filled to its end without a terminator is cut at 255 characters; a camera
  // attach chunk too short to hold byte 32 counts as absent.
  std::vector<std::uint8_t> record(368, 0);
  // Fills the name field from 104 up to the rate at 360 without a terminator, so a plain string
  // copy would run on into the next fields.
  std::memset(record.data() + 104, 'A', 256);
  CChunkContainer image;
  image.SetChunk(0, record.data(), 368);
  image.SetChunk(1, record.data(), 20);
  int size = 0;
  const std::uint8_t* bytes = image.Serialize(&size);
  // Set away from the default first, so that the 100 expected below proves that Load resets the
  // mode when it finds no usable chunk, and does not merely leave it alone.
  t.m_cameraAttach = 101;
  ASSERT_TRUE(t.Load(bytes, static_cast<std::size_t>(size)));
  EXPECT_EQ(std::strlen(t.Name()), 255u);
  EXPECT_EQ(t.m_cameraAttach, 100);
}

TEST_F(TransformTest, ParamsListPositionDirectionAndScale) {
  CAnimTransform t;
  std::vector<std::string> names;
  std::vector<CKeyTrack*> tracks;
  // Three tracks are counted, though names has four entries with the group title and tracks has
  // five with a null at each end.
  ASSERT_EQ(t.GetParams(names, tracks), 3);
  EXPECT_EQ(names, (std::vector<std::string>{"Transformation", "Position", "Direction", "Scale"}));
  EXPECT_EQ(tracks, (std::vector<CKeyTrack*>{nullptr, &t.m_positionTrack, &t.m_directionTrack,
                                             &t.m_scaleTrack, nullptr}));
  // The up track has no row of its own; it is reached as the twin of the direction track.
  EXPECT_EQ(t.m_directionTrack.Twin(), &t.m_upTrack);
}

TEST(IdentityMatrix, WritesTheIdentity) {
  D3DMATRIX m;
  // Fills the matrix with a huge float in each entry, so an entry that is not written cannot pass
  // for a 0 or a 1.
  std::memset(&m, 0x7f, sizeof m);
  SetIdentityMatrix(&m);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  EXPECT_TRUE(MatrixNear(m, identity, 0.0f));
}

}  // namespace
