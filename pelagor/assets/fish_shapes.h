// The shapes of the tank's fish models, shared by the model builder and the skin painter.
//
// A fish is described in its skeleton space: x along the body (snout at the smallest x,
// tail tip at the largest), y up, z to the fish's right. The model file turns that space
// into the model space the fish body expects (z up, the fish heading along -x) with one
// rotation on its top frame. Body sizes are in model units: a fish is about 250 long, and
// the tank scales it by about 0.03.
//
// The skin is a side view of the fish: a skeleton-space point (x, y) maps to the texture
// coordinates u = (x - xmin) / (xmax - xmin), v = (ymax - y) / (ymax - ymin) over the
// fish's extent; the pectoral and pelvic fins take the fin patch in the skin's lower left
// corner, the eyes the eye circle of the picture.
#pragma once

#include <string>
#include <vector>

namespace pelagor::assets {

struct FinShape {
  float start = 0, end = 0;  // along the body, 0 = snout, 1 = tail base
  float height = 0;          // tallest point, as a part of the body's largest half-height
  float peak = 0.3f;         // where along the fin it is tallest (0..1)
  float trail = 0.0f;        // height kept at the fin's end (0..1 of the tallest)
  bool present() const { return end > start && height > 0; }
};

struct FishShape {
  std::vector<std::string> files;  // the species' file names of this model
  float bodyLength = 200;          // snout to tail base
  float depth = 0.3f;              // largest half-height / body length
  float peak = 0.4f;               // where the body is deepest (0..1)
  float peduncle = 0.2f;           // half-height at the tail base / largest half-height
  float width = 0.45f;             // half-width / half-height
  float snout = 0.0f;              // a narrow beak: part of the body length
  FinShape spinyDorsal;            // bones "p4_1".."p4_3"
  FinShape softDorsal;             // bones "p2", "p2_2", "p2_3"
  FinShape anal;                   // bones "p3_1".."p3_3"
  float tailLength = 0.25f;        // of the body length
  float tailHeight = 0.9f;         // half-height of the tail tips / largest half-height
  float tailFork = 0.3f;           // depth of the fork (of the tail length); below 0 rounded
  float pectoral = 0.22f;          // pectoral fin length / body length
  float pelvic = 0.12f;            // pelvic fin length / body length
  float eye = 0.045f;              // eye radius / body length
  float eyeAt = 0.14f;             // eye position along the body
};

// The eleven fish models.
const std::vector<FishShape>& FishShapes();
// The shape whose files hold `file` (compared exactly); nullptr when none.
const FishShape* FishShapeOf(const std::string& file);

// Skeleton-space geometry of a shape.
struct FishGeometry {
  explicit FishGeometry(const FishShape& shape);

  float X(float s) const;           // body position s (0..1) to x
  float S(float x) const;           // and back (not limited)
  float HalfHeight(float s) const;  // of the body at s
  float Centre(float s) const;      // height of the body's middle line at s
  float HalfWidth(float s) const;
  float FinTop(const FinShape& fin, float t) const;  // fin height above the base at t (0..1)
  // Tail outline: the back edge x at relative height b (-1 bottom .. 1 top).
  float TailBack(float b) const;
  float TailHalfHeight(float a) const;  // at a (0 base .. 1 tips)

  // Texture coordinates of a skeleton-space point (side view).
  float U(float x) const { return (x - xmin) / (xmax - xmin); }
  float V(float y) const { return (ymax - y) / (ymax - ymin); }

  const FishShape& shape;
  float length;  // body length
  float hmax;    // largest half-height
  float x0;      // snout
  float xTail;   // tail base
  float xmin, xmax, ymin, ymax;
  float eyeX, eyeY, eyeRadius;
  float joints[5];  // x of the joints of "b1".."b5"
};

// The fin patch of the skin (pectoral and pelvic fins), in texture coordinates.
constexpr float kFinPatchU0 = 0.01f, kFinPatchU1 = 0.12f, kFinPatchV0 = 0.86f, kFinPatchV1 = 0.99f;

}  // namespace pelagor::assets
