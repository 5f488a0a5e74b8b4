// Cameras: projection, keyed field of view and aspect, levelling, gizmo and the stored form.
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/objects/camera.h"
#include "engine/storage/le_bytes.h"
#include "tests/objects/object_test_support.h"
#include "tests/objects/recording_device.h"

namespace {

using pelagor::storage::ReadInt32;

// Builds cameras through their public setters and fields, runs Evaluate or Level, and compares the
// matrices, vectors and tracks they leave behind. Projection values are worked out by hand, while
// view matrices are checked by multiplying them back against the world matrix. Key recording and
// the scene clock are global state, so a case that records sets the clock before a keyed setter
// and turns recording off before it evaluates. Storage is checked twice: by reading the chunks at
// fixed offsets and by loading the image into a second camera.
class CameraTest : public EngineContextTest {};

// Copies the four bytes instead of casting the pointer, because an offset inside a byte buffer
// promises no float alignment. The bytes are taken in the machine's own order.
float ReadCameraFloat(const std::uint8_t* p) {
  float f;
  std::memcpy(&f, p, 4);
  return f;
}

TEST_F(CameraTest, ProjectionIsTheLeftHandedPerspective) {
  struct Case {
    const char* what;
    float fov, aspect, zn, zf;
    float e11, e22, e33, e43;
  };
  const float pi = std::numbers::pi_v<float>;
  // The expected entries follow from e22 = 1/tan(fov/2), e11 = e22/aspect, e33 = zf/(zf - zn) and
  // e43 = -zn * e33. For "wide": 1/tan(30 degrees) = 1.7320508, halved by the aspect of 2 to
  // 0.8660254; 50.5/50 = 1.01; -0.5 * 1.01 = -0.505.
  const Case cases[] = {
      {"new camera", 0.7853982f, 1.33f, 0.01f, 10000.0f, 1.8152f, 2.4142f, 1.000001f, -0.0100000f},
      {"square, quarter turn", pi / 2, 1.0f, 1.0f, 101.0f, 1.0f, 1.0f, 1.01f, -1.01f},
      {"wide", pi / 3, 2.0f, 0.5f, 50.5f, 0.8660254f, 1.7320508f, 1.01f, -0.505f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CCamera camera(0);
    // The first row skips the setter, so it pins the projection the constructor builds. Renaming
    // that row would silently turn it into another setter case.
    if (std::string(c.what) != "new camera") camera.SetProjection(c.fov, c.aspect, c.zn, c.zf);
    const D3DXMATRIX& p = camera.m_projection;
    EXPECT_NEAR(p._11, c.e11, 1e-4f);
    EXPECT_NEAR(p._22, c.e22, 1e-4f);
    // With near 0.01 and far 10000 this entry exceeds 1 only in the sixth decimal, so the depth
    // entries need a tighter tolerance than the two above.
    EXPECT_NEAR(p._33, c.e33, 1e-6f);
    EXPECT_NEAR(p._43, c.e43, 1e-6f);
    // This entry copies view z into w with a positive sign, which is what makes the matrix
    // left-handed; a right-handed one has -1 here.
    EXPECT_EQ(p._34, 1.0f);
    for (float zero : {p._12, p._13, p._14, p._21, p._23, p._24, p._31, p._32, p._41, p._42, p._44})
      EXPECT_EQ(zero, 0.0f);
  }
}

// Other cases lean on these defaults: the view test expects the eye at (10, 0, 0), and the refused
// load takes an interval of 1 as proof that nothing was written.
TEST_F(CameraTest, NewCameraDefaults) {
  CCamera camera(7);
  EXPECT_EQ(camera.Index(), 7);
  EXPECT_TRUE(VectorNear(camera.m_position, {10, 0, 0}, 0.0f));
  EXPECT_TRUE(VectorNear(camera.m_direction, {1, 0.5f, 0}, 0.0f));
  EXPECT_EQ(camera.m_cameraKeyed, 0);
  EXPECT_EQ(camera.m_cameraLastTime, -2.0f);
  EXPECT_EQ(camera.m_interval, 1);
  EXPECT_EQ(camera.m_textureSize, 512);
  EXPECT_EQ(camera.m_renderObjectOnTexture, 1);
  EXPECT_EQ(camera.m_gizmoMaterial.Ambient.r, 1.0f);
  EXPECT_EQ(camera.m_gizmoMaterial.Diffuse.a, 0.0f);
}

TEST_F(CameraTest, EvaluateRefreshesViewAndRotation) {
  CCamera camera(0);
  const D3DXMATRIX world = camera.Evaluate(1.0f);
  D3DXMATRIX product;
  // World times view gives the identity only if the view is the inverse of the world matrix
  // returned by the same Evaluate, so a stale view fails here.
  D3DXMatrixMultiply(&product, &world, &camera.m_view);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  EXPECT_TRUE(MatrixNear(product, identity));
  EXPECT_TRUE(VectorNear({world._41, world._42, world._43}, {10, 0, 0}));
  // The rotation matrix must equal the world matrix with its translation row cleared, exactly,
  // hence the zero tolerance.
  D3DXMATRIX rotation = world;
  rotation._41 = rotation._42 = rotation._43 = 0.0f;
  EXPECT_TRUE(MatrixNear(camera.m_rotation, rotation, 0.0f));
  EXPECT_EQ(camera.m_cameraLastTime, 1.0f);
}

// Takes the keyed flag through off, on and off again. Recording alone stores no key; the setter
// also needs m_cameraKeyed, and Evaluate reads the tracks under the same flag.
TEST_F(CameraTest, FieldOfViewAndAspectAreKeyedOnlyWhenTheCameraIsKeyed) {
  CCamera camera(0);
  SetAnimationRecording(true);
  camera.SetFieldOfView(1.0f);
  EXPECT_EQ(camera.m_fieldOfViewTrack.Keys(), nullptr);
  camera.m_cameraKeyed = 1;
  // The clock has to be set before the setters run, since a key lands on the frame of the current
  // scene time.
  Frame().time = 0.0f;
  camera.SetFieldOfView(1.0f);
  camera.SetAspect(1.0f);
  Frame().time = 2.0f;  // frame 12
  camera.SetFieldOfView(0.5f);
  SetAnimationRecording(false);
  EXPECT_EQ(camera.m_fieldOfViewTrack.LastKeyFrame(), 12);
  // Values set while not recording are replaced by the tracks at the next evaluation.
  camera.SetFieldOfView(1.2f);
  camera.SetAspect(1.33f);

  camera.Evaluate(2.0f);
  EXPECT_FLOAT_EQ(camera.m_fieldOfView, 0.5f);
  // Both entries are 1/tan(0.5/2), about 3.916, because the aspect key of 1 wins over the 1.33 set
  // afterwards; with 1.33 the _11 entry would be about 2.945.
  EXPECT_NEAR(camera.m_projection._22, 1.0f / std::tan(0.25f), 1e-5f);
  EXPECT_NEAR(camera.m_projection._11, 1.0f / std::tan(0.25f), 1e-5f);  // aspect 1 from its key
  camera.Evaluate(0.0f);
  EXPECT_FLOAT_EQ(camera.m_fieldOfView, 1.0f);
  // Not keyed: the tracks are not consulted.
  camera.m_cameraKeyed = 0;
  // The field still holds 1.0 from the evaluation at time 0. Had the track been read at time 2, it
  // would now be 0.5.
  camera.Evaluate(2.0f);
  EXPECT_FLOAT_EQ(camera.m_fieldOfView, 1.0f);
}

TEST_F(CameraTest, LevelRebuildsTheBasisAgainstTheWorldUp) {
  struct Case {
    const char* what;
    D3DVECTOR direction, up;
    D3DVECTOR levelledUp;
  };
  const float s = std::numbers::sqrt2_v<float> / 2.0f;
  // The levelled up is the world up with its part along the direction removed, then normalised. On
  // the slope the direction is (0, -s, s), which leaves (0, 0.5, 0.5) and so (0, s, s).
  const Case cases[] = {
      {"rolled camera", {0, 0, 1}, {1, 1, 0}, {0, 1, 0}},
      {"looking down a slope", {0, -1, 1}, {1, 0, 0}, {0, s, s}},
      // Straight up or down the world up gives no basis: the previous up stays.
      {"straight up", {0, 1, 0}, {0, 0, -1}, {0, 0, -1}},
      {"straight down", {0, -1, 0}, {1, 0, 0}, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CCamera camera(0);
    camera.SetPosition(1, 2, 3);
    camera.SetOrientation(c.direction.x, c.direction.y, c.direction.z, c.up.x, c.up.y, c.up.z);
    camera.Evaluate(1.0f);
    // Taken by value after Evaluate, which has normalised the direction, and before Level, so that
    // a direction changed by Level would show.
    const D3DXVECTOR3 d = camera.m_direction;
    camera.Level();
    const D3DXMATRIX& m = camera.m_world;
    EXPECT_TRUE(VectorNear(camera.m_up, c.levelledUp));
    EXPECT_TRUE(VectorNear({m._21, m._22, m._23}, c.levelledUp));
    EXPECT_TRUE(VectorNear({m._31, m._32, m._33}, d));
    EXPECT_TRUE(VectorNear(camera.m_position, {1, 2, 3}));
    D3DXVECTOR3 right;
    const D3DXVECTOR3 up = camera.m_up;
    // The first row must be up cross direction; for the rolled camera (0, 1, 0) x (0, 0, 1) = (1,
    // 0, 0). Swapping the operands would mirror the basis.
    D3DXVec3Cross(&right, &up, &d);
    EXPECT_TRUE(VectorNear({m._11, m._12, m._13}, right));
    D3DXMATRIX product;
    // Level has to bring the view up to date along with the world matrix; no Evaluate runs in
    // between.
    D3DXMatrixMultiply(&product, &m, &camera.m_view);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    EXPECT_TRUE(MatrixNear(product, identity));
  }
}

TEST_F(CameraTest, GizmoTakesItsAmbientFromTheGizmoColour) {
  RecordingDevice device;
  int markers = 0;
  TheEngineContext().hooks.draw_camera_marker = [&](IDirect3DDevice8*) { return ++markers > 0; };
  CCamera camera(0);
  camera.m_gizmoColor = 0x00ff8000;
  camera.Evaluate(1.0f);
  camera.DrawGizmo(&device);
  EXPECT_FLOAT_EQ(device.material.Ambient.r, 1.0f);
  EXPECT_FLOAT_EQ(device.material.Ambient.g, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(device.material.Ambient.b, 0.0f);
  // The camera stands at (10, 0, 0) by default, so the identity that the device starts with would
  // not pass.
  EXPECT_TRUE(MatrixNear(device.transforms[D3DTS_WORLD], camera.m_world, 0.0f));
  EXPECT_EQ(markers, 1);
}

TEST_F(CameraTest, StoredCameraHasItsRecordsAndRoundTrips) {
  CCamera camera(3);
  camera.SetProjection(1.0f, 1.5f, 0.5f, 500.0f);
  camera.m_gizmoColor = 0x123456;
  camera.m_cameraRate = 12.0f;
  camera.m_cameraKeyed = 1;
  camera.m_interval = 7;
  camera.m_textureSize = 256;
  camera.m_pictureState = -1;
  camera.m_twoTextures = 1;
  camera.m_renderObjectOnTexture = 0;
  camera.m_renderToTexture = 1;
  camera.SetPosition(4, 5, 6);
  int size = 0;
  const std::uint8_t* image = camera.Save(&size);
  // The image is copied out at once, so the later Load does not depend on how long the buffer
  // behind Save's pointer lives.
  std::vector<std::uint8_t> bytes(image, image + size);
  CChunkContainer c;
  ASSERT_TRUE(c.Deserialize(bytes.data(), bytes.size()));
  int n = 0;
  const std::uint8_t* r = c.GetChunk(0, &n);
  // Seven fields of four bytes: the four projection values, the gizmo colour, the rate and the
  // keyed flag.
  ASSERT_EQ(n, 28);
  EXPECT_EQ(ReadCameraFloat(r), 1.0f);
  EXPECT_EQ(ReadCameraFloat(r + 4), 1.5f);
  EXPECT_EQ(ReadCameraFloat(r + 8), 0.5f);
  EXPECT_EQ(ReadCameraFloat(r + 12), 500.0f);
  EXPECT_EQ(ReadInt32(r + 16), 0x123456);
  EXPECT_EQ(ReadCameraFloat(r + 20), 12.0f);
  EXPECT_EQ(ReadInt32(r + 24), 1);
  const std::uint8_t* p = c.GetChunk(2, &n);
  ASSERT_EQ(n, 24);
  // The order is that of the record: interval, texture size, picture state, two textures, render
  // object on texture, render to texture, at bytes 0 to 20.
  const int expected[] = {7, 256, -1, 1, 0, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ReadInt32(p + 4 * i), expected[i]) << i;
  for (int id : {1, 10, 11}) EXPECT_NE(c.GetChunk(id), nullptr) << id;

  CCamera loaded(3);
  ASSERT_TRUE(loaded.Load(bytes.data(), bytes.size()));
  EXPECT_EQ(loaded.m_far, 500.0f);
  EXPECT_EQ(loaded.m_pictureState, -1);
  EXPECT_EQ(loaded.m_renderToTexture, 1);
  EXPECT_TRUE(VectorNear(loaded.m_position, {4, 5, 6}));
  // No Evaluate runs on the loaded camera, so Load itself must have rebuilt the projection from
  // the stored values.
  EXPECT_TRUE(MatrixNear(loaded.m_projection, camera.m_projection, 0.0f));

  // Without chunk 0 nothing changes.
  CChunkContainer partial;
  // The pointer was obtained from container c, so c and the byte vector must still be alive here.
  // The chunk holds an interval of 7, which would show below if Load applied it before refusing.
  partial.SetChunk(2, p, 24);
  const std::uint8_t* partialImage = partial.Serialize(&size);
  CCamera untouched(0);
  EXPECT_FALSE(untouched.Load(partialImage, static_cast<std::size_t>(size)));
  EXPECT_EQ(untouched.m_interval, 1);
}

TEST_F(CameraTest, ParamsListFieldOfViewAndAspect) {
  CCamera camera(0);
  std::vector<std::string> names;
  std::vector<CKeyTrack*> tracks;
  // The count covers the tracks alone. The names gain a group title in front, and the track list
  // pairs that title with a null and ends with another null.
  ASSERT_EQ(camera.CameraParams().GetParams(names, tracks), 2);
  EXPECT_EQ(names, (std::vector<std::string>{"Camera", "Field of View", "Aspect (4:3)"}));
  EXPECT_EQ(tracks, (std::vector<CKeyTrack*>{nullptr, &camera.m_fieldOfViewTrack,
                                             &camera.m_aspectTrack, nullptr}));
  // The same vectors are passed again, and the first name is the new title, so the lists are
  // replaced and not appended to.
  ASSERT_EQ(camera.TransformParams().GetParams(names, tracks), 3);
  EXPECT_EQ(names[0], "Transformation");
}

}  // namespace
