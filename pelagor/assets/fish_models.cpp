/*
 * Turns each fish shape into a skinned model by building a tree of named frames, then meshes whose
 * vertices are weighted to those frames by name. All positions are absolute and in skeleton space;
 * one matrix, given to the top frame and to each mesh builder, takes them to model space. The
 * pivot and root helpers serve both the frame tree and the bone declarations, so a bone's rest
 * position and its frame agree. The bone names tie the two halves together and must match exactly.
 * The finished model is then copied out under every file name of its shape.
 */
#include "assets/fish_models.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <functional>
#include <list>

#include "assets/frame_tree.h"
#include "assets/skin_builder.h"

namespace pelagor::assets {

using namespace xfile;

namespace {

// Skeleton space (x along the body, y up, z right) to model space (z up, heading -x).
constexpr Float16 kToModel = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1};

// A frame at an absolute skeleton-space position; written with its offset to its parent.
using Node = FrameNode;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Three bones spread over a parameter b in [-1, 1]: first at the top, last at the bottom.
Weights Spread3(const std::string& top, const std::string& mid, const std::string& bot, float b,
                float share = 1.0f) {
  // At most one of wt and wb is above zero, so the middle weight never goes negative and the three
  // add up to share. With share 1, b = 0.3 gives top 0.5 and mid 0.5; from b = 0.6 upwards the top
  // bone has it all.
  const float wt = Clamp01(b / 0.6f), wb = Clamp01(-b / 0.6f);
  return {{top, wt * share}, {mid, (1.0f - wt - wb) * share}, {bot, wb * share}};
}

class FishBuilder {
 public:
  // The shape is held by reference and must outlive the builder.
  explicit FishBuilder(const FishShape& shape) : s_(shape), g_(shape) {}

  XModelDesc Build() {
    Node top{"fish", {0, 0, 0}, {}, {}};
    Node& bodyPart = top.Add("body_part", {0, 0, 0});
    Node& body = bodyPart.Add("_body", {0, 0, 0});
    Node& prPart = top.Add("pr_part", {0, 0, 0});
    Node& pr = prPart.Add("_pr", {0, 0, 0});
    Node& plPart = top.Add("pl_part", {0, 0, 0});
    Node& pl = plPart.Add("_pl", {0, 0, 0});

    // The body chain: "jK" places the joint, "bK" bends about it.
    Node* segment[5];
    // References and pointers returned by Add stay in use while more children are added, here and
    // through the rest of Build, so FrameNode must keep its children at stable addresses.
    Node* parent = &top;
    for (int k = 0; k < 5; ++k) {
      const Float3 at{g_.joints[k], g_.Centre(g_.S(g_.joints[k])), 0};
      Node& joint = parent->Add("j" + std::to_string(k + 1), at);
      // The bone sits at the same point as its joint, so its own offset is zero. The next joint
      // hangs on this bone, which makes a bend carry everything behind it.
      segment[k] = &joint.Add("b" + std::to_string(k + 1), at);
      parent = segment[k];
    }
    auto chain = [&](int k) -> Node& { return *segment[k]; };

    SkinBuilder bodyMesh("FishBody", kToModel);
    DeclareBodyBones(bodyMesh);
    BuildBody(bodyMesh);
    BuildTail(bodyMesh);
    // The names run front to back, and the last argument is +1 for a fin rising from the back, -1
    // for one hanging from the belly. Names and sign must be the same here, in DeclareBodyBones
    // and in the AddFinBones calls.
    BuildFin(bodyMesh, s_.spinyDorsal, {"p4_1", "p4_2", "p4_3"}, +1);
    BuildFin(bodyMesh, s_.softDorsal, {"p2", "p2_2", "p2_3"}, +1);
    BuildFin(bodyMesh, s_.anal, {"p3_1", "p3_2", "p3_3"}, -1);
    body.meshes.push_back(bodyMesh.Mesh());

    // Fin bones: a placing frame at the fin's base and the bone itself, on the body segment
    // the base lies on.
    AddFinBones(s_.spinyDorsal, {"p4_1", "p4_2", "p4_3"}, +1, chain);
    AddFinBones(s_.softDorsal, {"p2", "p2_2", "p2_3"}, +1, chain);
    AddFinBones(s_.anal, {"p3_1", "p3_2", "p3_3"}, -1, chain);

    Node& tailRoot = chain(4).Add("tail_root", TailPivot());
    // The three lobes share one pivot; only the vertex weights set in BuildTail tell them apart.
    for (const char* n : {"p1_top", "p1_mid", "p1_bot"}) tailRoot.Add(n, TailPivot());

    // Jaws, eyes and pectoral fins hang on "b1", so they follow the head and not the bends behind
    // it.
    Node& head = chain(0);
    Node& jaw = head.Add("jaw", JawPivot());
    jaw.Add("m_top", JawPivot());
    jaw.Add("m_bot", JawPivot());

    // +1 is the right side, since z points right in skeleton space.
    for (int side : {+1, -1}) {
      const std::string p = side > 0 ? "pr" : "pl";
      Node& root = head.Add(p + "_root", PectoralRoot(side));
      for (const char* part : {"_top", "_mid", "_bot"}) root.Add(p + part, PectoralRoot(side));
      // The fin's mesh goes under "_pr" or "_pl" while its bones hang on the head: the skin
      // weights, not the mesh's own parent, make it follow the fish.
      SkinBuilder fin(side > 0 ? "PectoralRight" : "PectoralLeft", kToModel);
      BuildPectoral(fin, side, p);
      (side > 0 ? pr : pl).meshes.push_back(fin.Mesh());

      const std::string e = side > 0 ? "r_eye" : "l_eye";
      Node& eye = head.Add(e, EyeCentre(side));
      Node& ball = eye.Add(e + "ball", EyeCentre(side));
      SkinBuilder eyeMesh(side > 0 ? "EyeRight" : "EyeLeft", kToModel);
      BuildEye(eyeMesh, side, e + "ball");
      ball.meshes.push_back(eyeMesh.Mesh({1, 1, 1, 1}, 30.0f));

      const std::string pb = side > 0 ? "_pbr" : "_pbl";
      // The substr drops the leading underscore, giving "pbr_part", then "_pbr", then "pbr_fin".
      // The innermost frame is the bone the pelvic mesh is weighted to, so a turn of "_pbr" moves
      // the fin through it. The holder is fixed to "b2", wherever PelvicRoot falls.
      Node& holder = chain(1).Add(pb.substr(1) + "_part", PelvicRoot(side));
      Node& part = holder.Add(pb, PelvicRoot(side));
      Node& finFrame = part.Add(pb.substr(1) + "_fin", PelvicRoot(side));
      SkinBuilder pelvic(side > 0 ? "PelvicRight" : "PelvicLeft", kToModel);
      BuildPelvic(pelvic, side, finFrame.name);
      finFrame.meshes.push_back(pelvic.Mesh());
    }

    XModelDesc model;
    XFrameDesc frame = ToFrame(top, {0, 0, 0});
    // Overwriting the top frame's matrix loses no offset because that frame sits at the origin.
    // The frames below stay in skeleton axes and are turned by this one matrix.
    frame.matrix = kToModel;
    model.frames.push_back(frame);
    return model;
  }

 private:
  // Body weights at x: linear between neighbouring joints.
  Weights BodyWeights(float x) const {
    const float* j = g_.joints;
    if (x <= j[0]) return {{"b1", 1.0f}};
    for (int k = 0; k < 4; ++k)
      if (x <= j[k + 1]) {
        // Getting here means j[k] < x <= j[k + 1], so the divisor is above zero even if two joints
        // coincide. With joints at 10 and 20, x = 15 gives each bone 0.5 and x = 18 gives 0.2 and
        // 0.8.
        const float t = (x - j[k]) / (j[k + 1] - j[k]);
        return {{"b" + std::to_string(k + 1), 1.0f - t}, {"b" + std::to_string(k + 2), t}};
      }
    return {{"b5", 1.0f}};
  }

  // Covers only the bones the body mesh uses; the pectoral, pelvic and eye builders declare their
  // own.
  void DeclareBodyBones(SkinBuilder& m) const {
    for (int k = 0; k < 5; ++k)
      m.Bone("b" + std::to_string(k + 1), {g_.joints[k], g_.Centre(g_.S(g_.joints[k])), 0});
    for (const char* n : {"m_top", "m_bot"}) m.Bone(n, JawPivot());
    for (const char* n : {"p1_top", "p1_mid", "p1_bot"}) m.Bone(n, TailPivot());
    DeclareFinBones(m, s_.spinyDorsal, {"p4_1", "p4_2", "p4_3"}, +1);
    DeclareFinBones(m, s_.softDorsal, {"p2", "p2_2", "p2_3"}, +1);
    DeclareFinBones(m, s_.anal, {"p3_1", "p3_2", "p3_3"}, -1);
  }

  // These places fit the weights in BuildFin: t = 0.15 gives b = 0.7 there, which is all front
  // bone, 0.5 is all middle and 0.85 all back. The fin's outer edge above each bone thus follows
  // that bone alone.
  float FinT(int i) const { return 0.15f + 0.35f * static_cast<float>(i); }  // 0.15, 0.5, 0.85

  Float3 FinBase(const FinShape& fin, float t, int up) const {
    const float q = fin.start + t * (fin.end - fin.start);
    // At 0.85 of the half height the base lies inside the body, so no gap shows where the fin
    // meets the back or belly.
    return {g_.X(q), g_.Centre(q) + up * 0.85f * g_.HalfHeight(q), 0};
  }

  void DeclareFinBones(SkinBuilder& m, const FinShape& fin, const std::vector<std::string>& names,
                       int up) const {
    // BuildFin and AddFinBones make the same test, so an absent fin leaves out its bones, frames
    // and vertices together.
    if (!fin.present()) return;
    for (int i = 0; i < 3; ++i) m.Bone(names[i], FinBase(fin, FinT(i), up));
  }

  template <class Chain>
  void AddFinBones(const FinShape& fin, const std::vector<std::string>& names, int up,
                   Chain& chain) {
    if (!fin.present()) return;
    for (int i = 0; i < 3; ++i) {
      const Float3 at = FinBase(fin, FinT(i), up);
      // Finds the last joint at or ahead of the base: one between joints[2] and joints[3] goes on
      // "b3". A base ahead of joints[1] stays on "b1", and k stops at 4, the last segment.
      int k = 0;
      while (k < 4 && g_.joints[k + 1] <= at[0]) ++k;
      Node& root = chain(k).Add(names[i] + "_root", at);
      root.Add(names[i], at);
    }
  }

  // Four units ahead of the body's end, and so within the six units by which BuildTail lets the
  // fin overlap the body.
  Float3 TailPivot() const { return {g_.xTail - 4.0f, 0, 0}; }
  Float3 JawPivot() const {
    // Must stay equal to jawEnd in BuildBody, where the jaw's weight reaches zero; otherwise skin
    // at the pivot would swing with the jaw.
    const float q = s_.snout + 0.09f;
    return {g_.X(q), g_.Centre(q), 0};
  }
  Float3 PectoralRoot(int side) const {
    const float q = s_.eyeAt + 0.12f;
    // At a quarter of the half height below centre the elliptical skin is about 0.97 of the half
    // width out, so 0.92 places the root just under it.
    return {g_.X(q), g_.Centre(q) - 0.25f * g_.HalfHeight(q), side * 0.92f * g_.HalfWidth(q)};
  }
  Float3 PelvicRoot(int side) const {
    const float q = std::max(0.33f, s_.eyeAt + 0.16f);
    return {g_.X(q), g_.Centre(q) - 0.88f * g_.HalfHeight(q), side * 0.3f * g_.HalfWidth(q)};
  }
  Float3 EyeCentre(int side) const {
    const float q = s_.eyeAt;
    const float h = g_.HalfHeight(q);
    const float rel = (g_.eyeY - g_.Centre(q)) / h;
    // Solves the body's ellipse for its half width at the eye's height; the max keeps the root
    // real if the eye lies above or below the outline. The ball is then sunk by 0.3 of its radius,
    // leaving 0.7 standing out.
    const float zs = g_.HalfWidth(q) * std::sqrt(std::max(0.0f, 1.0f - rel * rel));
    return {g_.eyeX, g_.eyeY, side * (zs - 0.3f * g_.eyeRadius)};
  }

  // Projects the picture straight from the side, so left and right flanks share the same texels.
  Float2 SideUv(float x, float y) const { return {g_.U(x), g_.V(y)}; }

  void BuildBody(SkinBuilder& m) const {
    constexpr int kRings = 32, kAround = 20;
    std::vector<std::vector<std::uint32_t>> rings;
    const float jawEnd = s_.snout + 0.09f;
    for (int i = 0; i < kRings; ++i) {
      // The exponent packs rings towards the head, where the jaws need them: the first step covers
      // about 0.019 of the length, the last about 0.037. The ends stay exactly 0 and 1.
      const float s = std::pow(static_cast<float>(i) / (kRings - 1), 1.15f);
      const float x = g_.X(s), c = g_.Centre(s), h = g_.HalfHeight(s), w = g_.HalfWidth(s);
      std::vector<std::uint32_t> ring;
      for (int j = 0; j < kAround; ++j) {
        const float a = 2 * std::numbers::pi_v<float> * j / kAround;
        const float y = c + h * std::cos(a), z = w * std::sin(a);
        // The gradient of the ellipse, not scaled to unit length and without the body's slope
        // along x. It divides by h and w, so neither may be zero on any ring, the end rings
        // included.
        const Float3 n{0, std::cos(a) / h, std::sin(a) / w};
        Weights wt = BodyWeights(x);
        // k falls from 1 at the snout's tip to 0 at jawEnd, so the jaw blends into the body
        // without a crease. With jawEnd = 0.2, a ring at s = 0.05 is 0.75 jaw and 0.25 body.
        if (s < jawEnd) {
          // The snout follows the jaws: its upper half the upper jaw, the lower the lower.
          const float k = 1.0f - s / jawEnd;
          wt = Join(Scaled(wt, 1.0f - k), {{std::cos(a) >= 0 ? "m_top" : "m_bot", k}});
        }
        ring.push_back(m.Vertex({x, y, z}, n, SideUv(x, y), wt));
      }
      rings.push_back(ring);
    }
    for (int i = 0; i + 1 < kRings; ++i)
      for (int j = 0; j < kAround; ++j) {
        // The ring closes on its first vertices without a doubled seam, which works because the
        // side projection has no jump in its coordinates there.
        const int jn = (j + 1) % kAround;
        const Float3 pa = m.Position(rings[i][j]);
        const float c = g_.Centre(g_.S(pa[0]));
        // Points from the centre line to the vertex, to tell Quad which way the face looks. This
        // relies on Position giving back skeleton-space coordinates.
        const Float3 out{0, pa[1] - c, pa[2]};
        m.Quad(rings[i][j], rings[i][jn], rings[i + 1][jn], rings[i + 1][j], out);
      }
    // Caps: the mouth and the tail base.
    const float cm = g_.Centre(0);
    // Weighted half to each jaw, the mouth's centre stays midway between them as they open.
    const std::uint32_t mouth = m.Vertex({g_.x0 - 1.5f, cm, 0}, {-1, 0, 0}, SideUv(g_.x0, cm),
                                         {{"m_top", 0.5f}, {"m_bot", 0.5f}});
    const std::uint32_t back =
        m.Vertex({g_.xTail + 1.0f, 0, 0}, {1, 0, 0}, SideUv(g_.xTail, 0), {{"b5", 1.0f}});
    for (int j = 0; j < kAround; ++j) {
      const int jn = (j + 1) % kAround;
      m.Triangle(mouth, rings.front()[j], rings.front()[jn], {-1, 0, 0});
      m.Triangle(back, rings.back()[j], rings.back()[jn], {1, 0, 0});
    }
  }

  void BuildTail(SkinBuilder& m) const {
    constexpr int kCols = 7, kRows = 9;
    std::vector<std::vector<std::uint32_t>> grid(kCols);
    for (int i = 0; i < kCols; ++i) {
      const float a = static_cast<float>(i) / (kCols - 1);
      for (int r = 0; r < kRows; ++r) {
        const float b = 1.0f - 2.0f * r / (kRows - 1);
        const float start = g_.xTail - 6.0f;
        const float x = start + a * (g_.TailBack(b) - start);
        const float y = b * g_.TailHalfHeight(a);
        // The front edge stays wholly on "b5" and the lobes take over behind it. For the first
        // four columns fin is 0, about 0.17, about 0.58 and 1, so the rear half bends with the
        // lobes alone.
        const float fin = Clamp01((a - 0.1f) / 0.4f);
        const Weights w = Join({{"b5", 1.0f - fin}}, Spread3("p1_top", "p1_mid", "p1_bot", b, fin));
        grid[i].push_back(m.Vertex({x, y, 0}, {0, 0, 1}, SideUv(x, y), w));
      }
    }
    for (int i = 0; i + 1 < kCols; ++i)
      for (int r = 0; r + 1 < kRows; ++r)
        m.Quad(grid[i][r], grid[i + 1][r], grid[i + 1][r + 1], grid[i][r + 1], {0, 0, 1}, true);
  }

  void BuildFin(SkinBuilder& m, const FinShape& fin, const std::vector<std::string>& bones,
                int up) const {
    if (!fin.present()) return;
    constexpr int kCols = 12, kRows = 3;
    std::vector<std::vector<std::uint32_t>> grid(kCols);
    for (int i = 0; i < kCols; ++i) {
      const float t = static_cast<float>(i) / (kCols - 1);
      const Float3 base = FinBase(fin, t, up);
      // The floor of one unit keeps the sheet from collapsing, or turning over, where the outline
      // gives little or no height.
      const float height = std::max(g_.FinTop(fin, t), 1.0f);
      const Weights body = BodyWeights(base[0]);
      // The fin's three bones share the fin over its length: front, middle, back.
      const float b = 1.0f - 2.0f * t;
      for (int r = 0; r < kRows; ++r) {
        const float k = static_cast<float>(r) / (kRows - 1);
        const float y = base[1] + up * k * height;
        // The bottom row moves with the body alone and the top row with the fin bones alone; the
        // middle row is half and half. That keeps the base attached while the fin folds.
        const Weights w = Join(Scaled(body, 1.0f - k), Spread3(bones[0], bones[1], bones[2], b, k));
        grid[i].push_back(m.Vertex({base[0], y, 0}, {0, 0, 1}, SideUv(base[0], y), w));
      }
    }
    for (int i = 0; i + 1 < kCols; ++i)
      for (int r = 0; r + 1 < kRows; ++r)
        m.Quad(grid[i][r], grid[i + 1][r], grid[i + 1][r + 1], grid[i][r + 1], {0, 0, 1}, true);
  }

  Float2 FinPatchUv(float along, float across) const {
    // Clamping keeps the coordinates inside the fin patch, so these fins never pick up
    // neighbouring parts of the skin.
    return {kFinPatchU0 + (kFinPatchU1 - kFinPatchU0) * Clamp01(along),
            kFinPatchV0 + (kFinPatchV1 - kFinPatchV0) * Clamp01(across)};
  }

  void BuildPectoral(SkinBuilder& m, int side, const std::string& p) const {
    const Float3 root = PectoralRoot(side);
    const float len = s_.pectoral * g_.length;
    for (const char* part : {"_top", "_mid", "_bot"}) m.Bone(p + part, root);
    constexpr int kRays = 7, kSteps = 4;
    std::vector<std::vector<std::uint32_t>> grid(kRays);
    for (int k = 0; k < kRays; ++k) {
      const float b = 1.0f - 2.0f * k / (kRays - 1);  // 1 top ray .. -1 bottom ray
      const float phi = b * 0.75f;
      // The rays run towards the tail, since the fish heads along -x, and lean outwards. Unit
      // length makes reach the ray's true length: len for the middle ray, about 0.84 of it for the
      // outermost two.
      const Float3 dir = Normalized({std::cos(phi), std::sin(phi), side * 0.35f});
      // Rounded outline: the middle rays are the longest.
      const float reach = len * (0.75f + 0.25f * std::cos(b * 1.2f));
      for (int r = 0; r < kSteps; ++r) {
        const float f = static_cast<float>(r) / (kSteps - 1);
        // The rays start spread above and below the root rather than at one point, which gives the
        // fin a base 0.24 of its length wide.
        const Float3 p0 = Add(root, {0, 0.12f * len * b, 0});
        const Float3 pt = Add(p0, Mul(dir, f * reach));
        grid[k].push_back(m.Vertex(pt, {0, 0, static_cast<float>(side)},
                                   FinPatchUv(f, 0.5f - 0.5f * b),
                                   Spread3(p + "_top", p + "_mid", p + "_bot", b)));
      }
    }
    for (int k = 0; k + 1 < kRays; ++k)
      for (int r = 0; r + 1 < kSteps; ++r)
        m.Quad(grid[k][r], grid[k][r + 1], grid[k + 1][r + 1], grid[k + 1][r],
               {0, 0, static_cast<float>(side)}, true);
  }

  void BuildPelvic(SkinBuilder& m, int side, const std::string& bone) const {
    const Float3 root = PelvicRoot(side);
    m.Bone(bone, root);
    const float len = s_.pelvic * g_.length;
    const float z = side * 0.15f * len;
    // A single four-cornered sheet, trailing back and down from the root, its lower two corners
    // set outwards by z.
    const Float3 pts[4] = {root, Add(root, {0.35f * len, 0.05f * len, 0}),
                           Add(root, {0.9f * len, -0.6f * len, z}),
                           Add(root, {0.5f * len, -0.85f * len, z})};
    const Float2 uv[4] = {FinPatchUv(0, 0), FinPatchUv(0, 1), FinPatchUv(1, 1), FinPatchUv(1, 0)};
    std::uint32_t v[4];
    for (int i = 0; i < 4; ++i)
      v[i] = m.Vertex(pts[i], {0, 0, static_cast<float>(side)}, uv[i], {{bone, 1.0f}});
    m.Quad(v[0], v[1], v[2], v[3], {0, 0, static_cast<float>(side)}, true);
  }

  void BuildEye(SkinBuilder& m, int side, const std::string& bone) const {
    const Float3 c = EyeCentre(side);
    m.Bone(bone, c);
    const float r = g_.eyeRadius;
    constexpr int kLat = 8, kLon = 14;
    std::vector<std::vector<std::uint32_t>> grid(kLat + 1);
    for (int i = 0; i <= kLat; ++i) {
      // Each pole is a full row of kLon vertices at one point, so the first and last bands are
      // made of quads with one collapsed edge.
      const float th = std::numbers::pi_v<float> * i / kLat;  // from the top
      for (int j = 0; j < kLon; ++j) {
        const float ph = 2 * std::numbers::pi_v<float> * j / kLon;
        const Float3 n{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
        const Float3 p = Add(c, Mul(n, r));
        // The picture's eye circle, seen from the side.
        grid[i].push_back(
            m.Vertex(p, n, SideUv(g_.eyeX + r * n[0], g_.eyeY + r * n[1]), {{bone, 1.0f}}));
      }
    }
    for (int i = 0; i < kLat; ++i)
      for (int j = 0; j < kLon; ++j) {
        const int jn = (j + 1) % kLon;
        // The radius serves as the facing direction. It is zero only if the eye has no radius, and
        // then the upward vector stands in.
        const Float3 out = Sub(m.Position(grid[i][j]), c);
        m.Quad(grid[i][j], grid[i][jn], grid[i + 1][jn], grid[i + 1][j],
               Dot(out, out) > 0 ? out : Float3{0, 1, 0});
      }
  }

  const FishShape& s_;
  FishGeometry g_;
};

}  // namespace

// The builder lives only for this call and the model is returned by value, so nothing keeps hold
// of the shape.
XModelDesc fishModel(const FishShape& shape) { return FishBuilder(shape).Build(); }

std::vector<std::pair<std::string, XModelDesc>> fishModels() {
  std::vector<std::pair<std::string, XModelDesc>> out;
  for (const FishShape& s : FishShapes()) {
    // Built once per shape, then copied for each name; a shape without file names adds nothing.
    const XModelDesc model = fishModel(s);
    for (const std::string& file : s.files) out.emplace_back(file, model);
  }
  return out;
}

// Built on the first call and kept for the life of the program, so callers may hold the reference.
// The list is written by hand while Build pieces some of these names together, so a renamed frame
// must be changed in both.
const std::vector<std::string>& FishFrameNames() {
  static const std::vector<std::string> names = {
      "b1",     "b2",     "b3",     "b4",     "b5",     "p2",     "p2_2",   "p2_3",
      "p3_1",   "p3_2",   "p3_3",   "p4_1",   "p4_2",   "p4_3",   "_body",  "_pr",
      "_pl",    "_pbr",   "_pbl",   "l_eye",  "r_eye",  "p1_top", "p1_mid", "p1_bot",
      "pr_top", "pr_mid", "pr_bot", "pl_top", "pl_mid", "pl_bot", "m_top",  "m_bot"};
  return names;
}

}  // namespace pelagor::assets
