// One fixed frame of the tank bench's scene, for pictures that can be compared pixel by pixel
// and for the fragment, vertex and primitive counts of the frame:
//   pelagor_tank_frame_probe [frames] [picture.png] [--layers]
// The program clock (and the calendar seconds the clam reseeds with) is a manual one that
// advances 40 ms a frame from a fixed start, and the tank's random numbers start from seed
// 1, so that every run draws the same frames. After the set-up's frames and `frames`
// (default 40) more, one frame is drawn under GL queries: the fragment-shader invocations,
// the samples that passed the depth test, the vertex-shader invocations and the primitives
// submitted. The picture is that frame. With --layers
// each scene object (but the tank's) is then hidden in turn for one frame: the difference
// is that object's share of the counts (the fish swim on between those frames, so the
// shares are close, not exact).
//   pelagor_tank_frame_probe --compare <a.png> <b.png> [differences.png]
// compares two pictures pixel by pixel: the largest difference of a channel, the pixels that
// differ at all and those that differ by more than 2/255; the picture of differences marks
// the latter red and the others grey. It fails when a pixel differs by more than 2/255.
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/tank/tank_frame_scene.h"
#include "engine/materials/material.h"
#include "engine/materials/material_list.h"
#include "platform/clock.h"
#include "saver/creatures/creature_hooks.h"

namespace {

struct FragmentCount {
  GLuint64 shaded = 0;
  GLuint64 passed = 0;
  GLuint64 vertices = 0;
  GLuint64 primitives = 0;
};

class FrameCounter {
 public:
  FrameCounter() { glGenQueries(4, queries_); }
  ~FrameCounter() { glDeleteQueries(4, queries_); }
  FrameCounter(const FrameCounter&) = delete;
  FrameCounter& operator=(const FrameCounter&) = delete;

  template <typename Draw>
  FragmentCount Count(Draw draw) {
    glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, queries_[0]);
    glBeginQuery(GL_SAMPLES_PASSED, queries_[1]);
    glBeginQuery(GL_VERTEX_SHADER_INVOCATIONS_ARB, queries_[2]);
    glBeginQuery(GL_PRIMITIVES_SUBMITTED_ARB, queries_[3]);
    draw();
    glEndQuery(GL_PRIMITIVES_SUBMITTED_ARB);
    glEndQuery(GL_VERTEX_SHADER_INVOCATIONS_ARB);
    glEndQuery(GL_SAMPLES_PASSED);
    glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    FragmentCount c;
    glGetQueryObjectui64v(queries_[0], GL_QUERY_RESULT, &c.shaded);
    glGetQueryObjectui64v(queries_[1], GL_QUERY_RESULT, &c.passed);
    glGetQueryObjectui64v(queries_[2], GL_QUERY_RESULT, &c.vertices);
    glGetQueryObjectui64v(queries_[3], GL_QUERY_RESULT, &c.primitives);
    return c;
  }

 private:
  GLuint queries_[4] = {};
};

std::string MaterialName(CScene& scene, const CObj& object) {
  const CTextureMappingTable* binding = object.m_binding.get();
  if (!binding || !binding->m_materialFlag || binding->m_materialId <= 0) return "-";
  const CMaterial* m = MaterialListOf(scene).Material(binding->m_materialId);
  return m ? m->Name() : "-";
}

int Compare(const char* first, const char* second, const char* differences) {
  const QImage a = QImage(QString::fromLocal8Bit(first)).convertToFormat(QImage::Format_RGB32);
  const QImage b = QImage(QString::fromLocal8Bit(second)).convertToFormat(QImage::Format_RGB32);
  if (a.isNull() || b.isNull() || a.size() != b.size()) {
    std::fprintf(stderr, "pelagor_tank_frame_probe: the pictures cannot be compared\n");
    return 2;
  }
  QImage marks(a.size(), QImage::Format_RGB32);
  marks.fill(Qt::black);
  int largest = 0;
  long differing = 0, beyond = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
      largest = std::max(largest, d);
      if (d > 0) ++differing;
      if (d > 2) ++beyond;
      if (d > 0) marks.setPixel(x, y, d > 2 ? qRgb(255, 0, 0) : qRgb(90, 90, 90));
    }
  std::printf("largest difference %d/255, %ld pixels differ, %ld by more than 2/255\n", largest,
              differing, beyond);
  if (differences) marks.save(QString::fromLocal8Bit(differences));
  return beyond ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "--compare") == 0)
    return Compare(argv[2], argv[3], argc >= 5 ? argv[4] : nullptr);
  int frames = 40;
  const char* picture = nullptr;
  bool layers = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--layers") == 0)
      layers = true;
    else if (std::strstr(argv[i], ".png"))
      picture = argv[i];
    else
      frames = std::atoi(argv[i]);
  }
  ManualClock clock(1'000'000);
  SetMillisecondClock(&clock);
  TheCreatureHooks().seconds = [&clock] { return clock.NowMs() / 1000u; };
  {
    tank_bench::TankFrame tank;
    tank.advance = [&clock] { clock.Advance(40); };
    if (!tank.Init(false)) {
      std::fprintf(stderr, "pelagor_tank_frame_probe: %s\n", tank.error.c_str());
      SetMillisecondClock(nullptr);
      return 1;
    }
    for (int i = 0; i < frames; ++i) tank.Frame();
    const std::size_t pixels = static_cast<std::size_t>(tank_bench::kWidth) * tank_bench::kHeight;
    FrameCounter counter;
    const FragmentCount all = counter.Count([&] { tank.Frame(); });
    if (picture) tank.SavePng(picture);
    std::printf("frame: %llu fragments shaded (%.2f per pixel), %llu passed the depth test, "
                "%llu vertices shaded, %llu primitives\n",
                static_cast<unsigned long long>(all.shaded),
                static_cast<double>(all.shaded) / static_cast<double>(pixels),
                static_cast<unsigned long long>(all.passed),
                static_cast<unsigned long long>(all.vertices),
                static_cast<unsigned long long>(all.primitives));
    if (layers) {
      std::printf("%-4s %-5s %-12s %-28s %12s %12s %10s %10s\n", "slot", "pass", "material",
                  "object", "shaded", "passed", "vertices", "primitives");
      CScene& scene = *tank.scene;
      for (int slot = 0; slot < CScene::kMaxObjects; ++slot) {
        CObj* object = scene.m_objects[static_cast<std::size_t>(slot)].get();
        const CAquariumTank* owner = TheCurrentTank();
        if (!object || (owner && tank_bench::TreeHolds(object, owner->m_ownerFrame))) continue;
        const FragmentCount before = counter.Count([&] { tank.Frame(); });
        const int pass = object->m_renderPass;
        object->m_renderPass = -1;
        const FragmentCount hidden = counter.Count([&] { tank.Frame(); });
        object->m_renderPass = pass;
        std::string name = object->m_transform.Name();
        if (const auto cut = name.find_last_of('/'); cut != std::string::npos)
          name.erase(0, cut + 1);
        auto less = [](GLuint64 a, GLuint64 b) {
          return static_cast<long long>(a) - static_cast<long long>(b);
        };
        std::printf("%-4d %-5d %-12s %-28s %12lld %12lld %10lld %10lld\n", slot, pass,
                    MaterialName(scene, *object).c_str(), name.c_str(),
                    less(before.shaded, hidden.shaded), less(before.passed, hidden.passed),
                    less(before.vertices, hidden.vertices),
                    less(before.primitives, hidden.primitives));
      }
    }
  }
  SetMillisecondClock(nullptr);
  ResetCreatureHooks();
  return 0;
}
