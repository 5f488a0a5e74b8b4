/*
 * Builds the skinned models of the plants and creatures in code, one frame tree with its meshes
 * for each model file. A builder first lays down named bones, both as nodes of the tree and as
 * bones of its meshes, then sweeps tubes, blades and blobs along paths given as functions of a
 * parameter from 0 to 1. Each vertex carries weights that refer to bones by name, so the names in
 * the tree, in the meshes and in the weights must agree. The finished meshes are hung on a node,
 * and the tree is turned into a model as the last step.
 */
#include "assets/creature_models.h"

#include <cmath>
#include <functional>
#include <list>

#include "assets/frame_tree.h"
#include "assets/skin_builder.h"

namespace pelagor::assets {

using namespace xfile;

namespace {

constexpr float kPi = 3.14159265358979f;

using Node = FrameNode;

// The tree is converted as it stands at the call, so bones and meshes must be attached before it.
XModelDesc Model(const Node& top) {
  XModelDesc m;
  m.frames.push_back(ToFrame(top, {0, 0, 0}));
  return m;
}

// Weights along a run of bones at increasing parameter: linear between neighbours.
Weights Along(const std::vector<std::string>& bones, float f) {
  // Five bones and f = 0.45 give p = 1.8, so the second bone gets 0.2 and the third 0.8; the two
  // add up to 1. Values of f outside 0..1 stay on the end bones. The list must hold at least one
  // bone, because its size less one is taken unsigned.
  const float p = std::clamp(f, 0.0f, 1.0f) * static_cast<float>(bones.size() - 1);
  const std::size_t i = std::min(static_cast<std::size_t>(p), bones.size() - 1);
  // At f = 1 the index is the last bone, which has no neighbour above it, so it takes the whole
  // weight.
  if (i + 1 >= bones.size()) return {{bones.back(), 1.0f}};
  const float t = p - static_cast<float>(i);
  return {{bones[i], 1.0f - t}, {bones[i + 1], t}};
}

// A tube along a path; radius and weights by the path parameter.
void Tube(SkinBuilder& m, const std::function<Float3(float)>& path,
          const std::function<float(float)>& radius, const std::function<Weights(float)>& weights,
          int rings = 12, int around = 10, bool capTop = true) {
  // `rings` counts the segments, so rings + 1 circles of vertices are made, the first at path(0)
  // and the last at path(1).
  std::vector<std::vector<std::uint32_t>> grid;
  for (int i = 0; i <= rings; ++i) {
    const float f = static_cast<float>(i) / rings;
    const Float3 c = path(f);
    // The direction comes from two points 0.01 to either side, held within 0..1, so at the ends it
    // is taken from one side only. The path has to move between these points, or there is no
    // direction to normalise.
    const Float3 d =
        Normalized(Sub(path(std::min(f + 0.01f, 1.0f)), path(std::max(f - 0.01f, 0.0f))));
    // Two axes across the path.
    const Float3 side =
        Normalized(std::fabs(d[1]) < 0.9f ? Cross(d, {0, 1, 0}) : Cross(d, {1, 0, 0}));
    // With the path's direction, `side` and `up` make a right-angled frame, so the circle lies
    // square across the path and n is a unit normal. The fixed axis used for `side` changes for
    // steep paths because a cross product with y would shrink to nothing along a vertical one.
    const Float3 up = Cross(side, d);
    std::vector<std::uint32_t> ring;
    for (int j = 0; j < around; ++j) {
      const float a = 2 * kPi * j / around;
      const Float3 n = Add(Mul(side, std::cos(a)), Mul(up, std::sin(a)));
      ring.push_back(
          m.Vertex(Add(c, Mul(n, radius(f))), n, {f, static_cast<float>(j) / around}, weights(f)));
    }
    grid.push_back(ring);
  }
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < around; ++j) {
      // The last column joins back to the first one's vertices, so the tube closes without a
      // doubled seam.
      const int jn = (j + 1) % around;
      // The way from the path's point to the vertex tells Quad which side is outside; it needs a
      // radius above zero at every ring that starts a segment.
      const Float3 out = Sub(m.Position(grid[i][j]), path(static_cast<float>(i) / rings));
      m.Quad(grid[i][j], grid[i][jn], grid[i + 1][jn], grid[i + 1][j], out);
    }
  // The cap is a fan from one vertex at the path's end to the last ring, facing along the path's
  // final stretch. The start of a tube stays open.
  if (capTop) {
    const Float3 tip = path(1.0f);
    const std::uint32_t t = m.Vertex(tip, {0, 1, 0}, {1, 0}, weights(1.0f));
    for (int j = 0; j < around; ++j)
      m.Triangle(t, grid.back()[j], grid.back()[(j + 1) % around], Sub(path(1.0f), path(0.98f)));
  }
}

// A flat blade (two-sided) along a path, `width` across it in direction `across`.
void Blade(SkinBuilder& m, const std::function<Float3(float)>& path,
           const std::function<float(float)>& width, Float3 across,
           const std::function<Weights(float)>& weights, int steps = 10) {
  std::vector<std::uint32_t> l, r;
  // One normal serves the whole blade, taken from the straight line between the path's ends, even
  // where the path curves. `across` must not run parallel to that line.
  const Float3 n = Normalized(Cross(across, Sub(path(1.0f), path(0.0f))));
  for (int i = 0; i <= steps; ++i) {
    const float f = static_cast<float>(i) / steps;
    const Float3 c = path(f);
    // The width is laid off to both sides, so the blade is twice as wide as the function says: 1.8
    // gives 3.6 units. `across` is used at its own length, so callers pass a unit vector. A width
    // of 0 at the end brings both vertices together in a point.
    const float w = width(f);
    l.push_back(m.Vertex(Sub(c, Mul(across, w)), n, {0, f}, weights(f)));
    r.push_back(m.Vertex(Add(c, Mul(across, w)), n, {1, f}, weights(f)));
  }
  for (int i = 0; i < steps; ++i) m.Quad(l[i], r[i], r[i + 1], l[i + 1], n, true);
}

// A sphere of lat + 1 rings from the top pole to the bottom one. All its vertices share the same
// weights, so it moves as one piece.
void Blob(SkinBuilder& m, Float3 c, float r, const Weights& w, int lat = 6, int lon = 10) {
  std::vector<std::vector<std::uint32_t>> grid(lat + 1);
  for (int i = 0; i <= lat; ++i)
    for (int j = 0; j < lon; ++j) {
      // At both poles the sine is practically zero, so a pole's vertices fall together and the
      // quads touching it narrow to triangles.
      const float th = kPi * i / lat, ph = 2 * kPi * j / lon;
      const Float3 n{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
      grid[i].push_back(m.Vertex(Add(c, Mul(n, r)), n, {0, 0}, w));
    }
  for (int i = 0; i < lat; ++i)
    for (int j = 0; j < lon; ++j) {
      const int jn = (j + 1) % lon;
      const Float3 out = Sub(m.Position(grid[i][j]), c);
      // A radius of zero leaves no outward direction, so straight up stands in for it.
      m.Quad(grid[i][j], grid[i][jn], grid[i + 1][jn], grid[i + 1][j],
             Dot(out, out) > 0 ? out : Float3{0, 1, 0});
    }
}

// Both ends are included: "b", 1, 5 gives b1 to b5.
std::vector<std::string> Names(const std::string& prefix, int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i <= to; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

// Bones side by side under the root, at the heights given (a bone's matrix moves the part
// of the model near it).
void Siblings(Node& root, SkinBuilder* const* meshes, int count,
              const std::vector<std::string>& bones, const std::vector<Float3>& at) {
  // `at` needs a position for each bone. Each mesh is given all the bones, at the same positions
  // as the nodes, even those that only another mesh's vertices use.
  for (std::size_t i = 0; i < bones.size(); ++i) {
    root.Add(bones[i], at[i]);
    for (int k = 0; k < count; ++k) meshes[k]->Bone(bones[i], at[i]);
  }
}

// Three stalks share one set of five bones. Weights follow the path parameter and not the height,
// so stalks 18, 20 and 22 high bend alike.
XModelDesc SoftCoral() {
  Node top{"kupus", {0, 0, 0}, {}, {}};
  const auto main = Names("b", 1, 5);
  SkinBuilder stalk("CoralStalk"), polyps("CoralPolyps");
  SkinBuilder* meshes[] = {&stalk, &polyps};
  std::vector<Float3> at;
  for (int i = 0; i < 5; ++i) at.push_back({0, 4.0f * i, 0});
  Siblings(top, meshes, 2, main, at);
  for (int k = 0; k < 3; ++k) {
    const float a = 2 * kPi * k / 3, lean = 3.0f + k;
    auto path = [=](float f) -> Float3 {
      return {std::cos(a) * lean * f * f, 18.0f * f + 2.0f * k * f, std::sin(a) * lean * f * f};
    };
    Tube(
        stalk, path, [](float f) { return 1.6f - 0.8f * f; },
        [&](float f) { return Along(main, f); });
    // The polyps sit at f = 0.45 up to 1.0 and take the stalk's weights at that same f, which
    // keeps them on the stalk as it bends.
    for (int p = 0; p < 6; ++p) {
      const float f = 0.45f + 0.11f * p;
      Blob(polyps, Add(path(f), {std::cos(a + p) * 1.2f, 0.5f, std::sin(a + p) * 1.2f}), 0.9f,
           Along(main, f));
    }
  }
  top.meshes.push_back(stalk.Mesh({0.75f, 0.35f, 0.55f, 1}, 8.0f, 0.3f));
  top.meshes.push_back(polyps.Mesh({0.95f, 0.85f, 0.9f, 1}, 20, 0.3f));
  return Model(top);
}

// The body's bones and the two rows of fin bones are all siblings, so a fin bone does not inherit
// the body's movement through the tree; only the blended weights tie the fins to the body.
XModelDesc FanWorm() {
  Node top{"worm", {0, 0, 0}, {}, {}};
  const auto main = Names("w", 1, 5), left = Names("p", 1, 6), right = Names("q", 1, 6);
  SkinBuilder body("WormBody"), fins("WormFins");
  SkinBuilder* meshes[] = {&body, &fins};
  std::vector<Float3> at;
  for (int i = 0; i < 5; ++i) at.push_back({0, 3.0f * i, 0});
  Siblings(top, meshes, 2, main, at);
  std::vector<Float3> lat, rat;
  for (int i = 0; i < 6; ++i) {
    lat.push_back({-1.0f, 2.0f + 2.4f * i, 0});
    rat.push_back({1.0f, 2.0f + 2.4f * i, 0});
  }
  Siblings(top, meshes, 2, left, lat);
  Siblings(top, meshes, 2, right, rat);
  auto path = [](float f) -> Float3 { return {0.8f * std::sin(f * 3.0f), 15.0f * f, 0}; };
  Tube(
      body, path, [](float f) { return 1.0f - 0.3f * f; }, [&](float f) { return Along(main, f); },
      14, 10);
  for (int i = 0; i < 6; ++i) {
    // The body is 15 high, so dividing by 15 turns the fin bone's height into the path parameter,
    // and the fin starts level with its bone.
    const float f = (2.0f + 2.4f * i) / 15.0f;
    for (int side : {-1, 1}) {
      const Float3 base = path(f);
      const std::string& bone = side < 0 ? left[i] : right[i];
      Blade(
          fins,
          [=](float g) -> Float3 {
            return {base[0] + side * (0.8f + 3.0f * g), base[1] + 1.0f * g, base[2]};
          },
          [](float g) { return 0.9f * (1.0f - 0.6f * g); }, {0, 0.0f, 1},
          [&](float g) {
            // The root of a fin follows the body entirely and its tip the fin's own bone, so the
            // fin can wave without tearing off. For the lowest pair f = 0.133 gives w1 0.467 and
            // w2 0.533; a quarter of the way out this becomes w1 0.35, w2 0.4 and the fin bone
            // 0.25.
            return Join(Scaled(Along(main, f), 1.0f - g), {{bone, g}});
          });
    }
  }
  // A crown of feathers on top.
  for (int k = 0; k < 8; ++k) {
    const float a = 2 * kPi * k / 8;
    const Float3 base = path(1.0f);
    Blade(
        fins,
        [=](float g) -> Float3 {
          return {base[0] + std::cos(a) * 4.0f * g, base[1] + 3.0f * g,
                  base[2] + std::sin(a) * 4.0f * g};
        },
        [](float g) { return 0.5f * (1.0f - g); }, Normalized({-std::sin(a), 0, std::cos(a)}),
        [&](float) {
          // The feathers hang wholly on the body's last bone, so the crown tilts as one piece with
          // the top.
          return Weights{{"w5", 1.0f}};
        },
        4);
  }
  top.meshes.push_back(body.Mesh({0.8f, 0.55f, 0.25f, 1}, 8.0f, 0.3f));
  top.meshes.push_back(fins.Mesh({0.95f, 0.3f, 0.25f, 1}, 8.0f, 0.3f));
  return Model(top);
}

XModelDesc SeaPen() {
  Node top{"seapen", {0, 0, 0}, {}, {}};
  const auto main = Names("s", 1, 4), spines = Names("d", 1, 6);
  SkinBuilder body("SeaPenBody"), arms("SeaPenSpines");
  SkinBuilder* meshes[] = {&body, &arms};
  std::vector<Float3> at;
  for (int i = 0; i < 4; ++i) at.push_back({0, 4.0f * i, 0});
  Siblings(top, meshes, 2, main, at);
  std::vector<Float3> sat;
  for (int i = 0; i < 6; ++i) sat.push_back({0, 8.0f + 1.5f * i, 0});
  Siblings(top, meshes, 2, spines, sat);
  auto path = [](float f) -> Float3 { return {0, 16.0f * f, 0}; };
  Tube(
      body, path, [](float f) { return 1.4f - 0.6f * f; }, [&](float f) { return Along(main, f); });
  for (int i = 0; i < 6; ++i) {
    // Each spine starts 1.5 higher than the one before and a sixth of a turn further round, which
    // winds them up the stem.
    const float y = 8.0f + 1.5f * i, a = 2 * kPi * i / 6;
    Tube(
        arms,
        [=](float g) -> Float3 {
          return {std::cos(a) * 5.0f * g, y + 2.0f * g, std::sin(a) * 5.0f * g};
        },
        [](float g) { return 0.35f * (1.0f - 0.7f * g); },
        [&](float g) {
          // The stem is straight and 16 high, so y / 16 is its parameter at the spine's root. The
          // blend then passes from the stem's bones at the root to the spine's own bone at the
          // tip.
          return Join(Scaled(Along(main, y / 16.0f), 1.0f - g), {{spines[i], g}});
        },
        5, 6);
  }
  top.meshes.push_back(body.Mesh({0.9f, 0.8f, 0.4f, 1}, 8.0f, 0.3f));
  top.meshes.push_back(arms.Mesh({0.95f, 0.95f, 0.8f, 1}, 8.0f, 0.3f));
  return Model(top);
}

// A chain of bones up a stem: each bends about the joint below it.
XModelDesc Branching(const std::string& marker, int bones, bool blades, Float4 colour) {
  Node top{"creature", {0, 0, 0}, {}, {}};
  // This reference is kept while more nodes are added to `top`, so Add must leave existing nodes
  // in place. The marker node stands at the origin, so the mesh hung on it keeps the model's
  // coordinates.
  Node& mark = top.Add(marker, {0, 0, 0});
  SkinBuilder mesh(marker == "algae" ? "Kelp" : "SeaFan");
  // `bones` must be from 5 to 7: the trunk uses the first five names, and there are directions for
  // two side branches.
  const auto names = Names("b", 1, bones);
  // b1..b5 up the trunk; b6 and b7 on two side branches from b3.
  const float seg = 5.0f;
  Node* parent = &top;
  Node* b3 = nullptr;
  for (int i = 0; i < 5; ++i) {
    const Float3 at{0, seg * i, 0};
    // Each bone becomes the parent of the next, yet its position is counted from the model's
    // origin and not from its parent: 0, 5, 10, 15, 20.
    parent = &parent->Add(names[i], at);
    mesh.Bone(names[i], at);
    if (i == 2) b3 = parent;
  }
  const std::vector<std::string> trunk(names.begin(), names.begin() + 5);
  auto trunkPath = [=](float f) -> Float3 { return {0, seg * 4.8f * f, 0}; };
  const std::vector<Float3> branchDir = {{-1.0f, 1.2f, 0.3f}, {1.0f, 1.1f, -0.3f}};
  if (blades) {
    Blade(
        mesh, trunkPath, [](float f) { return 1.8f * (1.0f - 0.5f * f); }, {1, 0, 0},
        [&](float f) { return Along(trunk, f); }, 16);
  } else {
    Tube(
        mesh, trunkPath, [](float f) { return 0.9f - 0.5f * f; },
        [&](float f) { return Along(trunk, f); }, 16, 8);
  }
  for (int i = 5; i < bones; ++i) {
    // Twice the segment length is the height of b3, so the branch grows out of the trunk at the
    // joint it hangs from, and its own bone turns about that same point.
    const Float3 base{0, seg * 2, 0};
    const Float3 d = branchDir[static_cast<std::size_t>(i - 5)];
    b3->Add(names[i], base);
    mesh.Bone(names[i], base);
    auto path = [=](float f) -> Float3 { return Add(base, Mul(d, 9.0f * f)); };
    auto w = [&, i](float f) {
      // The branch starts fully on b3 and ends fully on its own bone, so its root stays on the
      // trunk.
      return Join(Scaled(Weights{{"b3", 1.0f}}, 1.0f - f), {{names[i], f}});
    };
    if (blades)
      Blade(
          mesh, path, [](float f) { return 1.4f * (1.0f - 0.6f * f); }, {0, 0, 1}, w, 8);
    else
      Tube(
          mesh, path, [](float f) { return 0.6f - 0.4f * f; }, w, 8, 6);
  }
  mark.meshes.push_back(mesh.Mesh(colour, 8.0f, 0.3f));
  return Model(top);
}

// Only the marker "grass" makes blades; any other makes a column with a ring of tentacles. Both
// use the same five bones.
XModelDesc Tuft(const std::string& marker) {
  Node top{"creature", {0, 0, 0}, {}, {}};
  Node& mark = top.Add(marker, {0, 0, 0});
  const auto main = Names("b", 1, 5);
  SkinBuilder mesh(marker == "grass" ? "Grass" : "Anemone");
  SkinBuilder* meshes[] = {&mesh};
  std::vector<Float3> at;
  for (int i = 0; i < 5; ++i) at.push_back({0, 3.0f * i, 0});
  Siblings(top, meshes, 1, main, at);
  if (marker == "grass") {
    for (int k = 0; k < 9; ++k) {
      // Steps of 2.4 radians, close to the golden angle, keep the blades from lining up while the
      // radius grows from 0.6 to 2.6. The heights repeat through 9, 10.5, 12 and 13.5.
      const float a = 2.4f * k, r = 0.6f + 0.25f * k, h = 9.0f + 1.5f * (k % 4);
      const Float3 base{std::cos(a) * r, 0, std::sin(a) * r};
      const Float3 lean{std::cos(a) * 2.0f, 0, std::sin(a) * 2.0f};
      Blade(
          mesh,
          [=](float f) -> Float3 {
            return Add(base, Add(Mul(lean, f * f), {0, h * f, 0}));
          },
          [](float f) { return 0.4f * (1.0f - 0.8f * f); },
          Normalized({-std::sin(a), 0, std::cos(a)}), [&](float f) { return Along(main, f); });
    }
    mark.meshes.push_back(mesh.Mesh({0.3f, 0.7f, 0.3f, 1}, 8.0f, 0.3f));
  } else {
    // The column uses only the first 0.3 of the bone run and the tentacles the rest from 0.3 to 1.
    // Both therefore have the same weights where they meet at height 5 (b2 0.8, b3 0.2), and the
    // tentacles stay on the column. They start at radius 2.5, within its top of radius 3.
    Tube(
        mesh,
        [](float f) -> Float3 {
          return {0, 5.0f * f, 0};
        },
        [](float f) { return 2.0f + 1.0f * f; }, [&](float f) { return Along(main, 0.3f * f); }, 4,
        14, true);
    for (int k = 0; k < 14; ++k) {
      const float a = 2 * kPi * k / 14;
      Tube(
          mesh,
          [=](float f) -> Float3 {
            return {std::cos(a) * (2.5f + 3.0f * f), 5.0f + 5.0f * f,
                    std::sin(a) * (2.5f + 3.0f * f)};
          },
          [](float f) { return 0.35f * (1.0f - 0.6f * f); },
          [&](float f) { return Along(main, 0.3f + 0.7f * f); }, 5, 5);
    }
    mark.meshes.push_back(mesh.Mesh({0.85f, 0.45f, 0.7f, 1}, 20, 0.3f));
  }
  return Model(top);
}

XModelDesc ThreeStemPlant() {
  Node top{"plant", {0, 0, 0}, {}, {}};
  SkinBuilder stems("PlantStems"), leaves("PlantLeaves");
  SkinBuilder* meshes[] = {&stems, &leaves};
  struct Stem {
    std::string prefix;
    int bones;
    // `lean` is the compass direction of the lean in radians, not its amount; 0 means an upright
    // stem.
    float height, lean;
  };
  const Stem list[] = {{"m1b", 4, 24, 0.0f}, {"m2b", 2, 12, 2.2f}, {"m3b", 4, 20, 4.2f}};
  for (const Stem& st : list) {
    const auto names = Names(st.prefix, 1, st.bones);
    std::vector<Float3> at;
    // The bones divide the height evenly from the ground, leaving the last one a step below the
    // tip: 0, 6, 12 and 18 for the stem of 24. They stand on the model's vertical axis for leaning
    // stems too.
    for (int i = 0; i < st.bones; ++i)
      at.push_back({0, st.height * static_cast<float>(i) / st.bones, 0});
    Siblings(top, meshes, 2, names, at);
    // A leaning stem ends a quarter of its height off the axis: the one 12 high ends 3 units out,
    // at about x = -1.8, z = 2.4.
    const float dx = std::cos(st.lean) * 0.25f * st.height * (st.lean > 0 ? 1.0f : 0.0f);
    const float dz = std::sin(st.lean) * 0.25f * st.height * (st.lean > 0 ? 1.0f : 0.0f);
    auto path = [=](float f) -> Float3 { return {dx * f * f, st.height * f, dz * f * f}; };
    Tube(
        stems, path, [](float f) { return 0.5f - 0.25f * f; },
        [&](float f) { return Along(names, f); }, 12, 6);
    for (int l = 0; l < 5; ++l) {
      const float f = 0.3f + 0.15f * l;
      const float a = 1.7f * l + st.lean;
      const Float3 base = path(f);
      const Float3 dir = Normalized({std::cos(a), 0.4f, std::sin(a)});
      // A leaf has the stem's weights at its base for its whole length, so it rides on the stem
      // without bending itself. The lower limit of 0.05 gives the base a little width, while the
      // sine closes the tip.
      Blade(
          leaves, [=](float g) -> Float3 { return Add(base, Mul(dir, 5.0f * g)); },
          [](float g) { return 1.3f * std::sin(kPi * std::max(g, 0.05f)); },
          Normalized(Cross(dir, {0, 1, 0})), [&](float) { return Along(names, f); }, 6);
    }
  }
  top.meshes.push_back(stems.Mesh({0.35f, 0.55f, 0.2f, 1}, 8.0f, 0.3f));
  top.meshes.push_back(leaves.Mesh({0.25f, 0.75f, 0.3f, 1}, 8.0f, 0.3f));
  return Model(top);
}

XModelDesc Clam() {
  Node top{"clam", {0, 0, 0}, {}, {}};
  // The hinge runs along x at the back (z = -4); the shells open about it.
  const Float3 hinge{0, 1.2f, -4.0f};
  Node& h = top.Add("hinge", hinge);
  // Both shell bones lie at the hinge's own position, so turning either one swings its shell about
  // the hinge line.
  h.Add("front", hinge);
  h.Add("back", hinge);
  SkinBuilder shell("ClamShells"), flesh("ClamFlesh");
  for (SkinBuilder* m : {&shell, &flesh}) {
    m->Bone("front", hinge);
    m->Bone("back", hinge);
  }
  constexpr int kU = 12, kV = 8;
  // "front" is the upper shell and "back" the lower. Each vertex belongs to one bone alone, so the
  // shells swing as rigid halves.
  for (int half : {+1, -1}) {
    const std::string bone = half > 0 ? "front" : "back";
    std::vector<std::vector<std::uint32_t>> grid(kU + 1);
    for (int i = 0; i <= kU; ++i) {
      const float a = kPi * i / kU;  // around the rim, from one hinge end to the other
      for (int j = 0; j <= kV; ++j) {
        const float r = static_cast<float>(j) / kV;  // from the shell's middle to its rim
        const float ridge = 1.0f + 0.04f * std::cos(a * 14.0f);
        const float x = 5.0f * r * std::cos(a) * ridge;
        const float z = hinge[2] + 8.0f * r * std::sin(a) * ridge;
        // At the rim (r = 1) both shells come to the hinge's height of 1.2, so the clam is
        // modelled shut. At r = 0 they lie 2.2 above and below it, at 3.4 and -1.
        const float y = hinge[1] + half * 2.2f * (1.0f - r * r);
        grid[i].push_back(
            shell.Vertex({x, y, z}, {0, static_cast<float>(half), 0}, {0, 0}, {{bone, 1.0f}}));
      }
    }
    for (int i = 0; i < kU; ++i)
      for (int j = 0; j < kV; ++j)
        shell.Quad(grid[i][j], grid[i + 1][j], grid[i + 1][j + 1], grid[i][j + 1],
                   {0, static_cast<float>(half), 0}, true);
  }
  // Equal weights on both shells let the flesh follow the average of their movements.
  Blob(flesh, {0, hinge[1], hinge[2] + 4.0f}, 2.2f, {{"front", 0.5f}, {"back", 0.5f}});
  top.meshes.push_back(shell.Mesh({0.75f, 0.7f, 0.6f, 1}, 20, 0.3f));
  top.meshes.push_back(flesh.Mesh({0.95f, 0.55f, 0.6f, 1}, 30, 0.3f));
  return Model(top);
}

}  // namespace

// The scene builder looks these names up to find how far to raise a creature. A name that differs
// from its list causes no error there and leaves the raise at 0. The raise is half the model's
// height, so a change to a shape also changes where it stands. The models are built anew on each
// call.
std::vector<std::pair<std::string, XModelDesc>> creatureModels() {
  return {{"kupus.X", SoftCoral()},
          {"kupus_worm.X", FanWorm()},
          {"kupus_spined.X", SeaPen()},
          {"purple_tree.X", Branching("purple-tree", 7, false, {0.6f, 0.25f, 0.7f, 1})},
          {"algae.X", Branching("algae", 7, true, {0.45f, 0.6f, 0.2f, 1})},
          {"grass.X", Tuft("grass")},
          {"mushroom.X", Tuft("mushroom")},
          {"plant.X", ThreeStemPlant()},
          {"clam.X", Clam()}};
}

}  // namespace pelagor::assets
