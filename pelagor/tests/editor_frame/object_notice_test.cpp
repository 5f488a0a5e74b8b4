// Pages, panels and the colour picker hold engine objects through ObjectBinding: deleting
// the selection, a new scene or the end of the scene must unbind them before their page
// timers run again (under AddressSanitizer a stale read or write fails the test).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <memory>

#include "editor/object_binding.h"
#include "engine/scene/frame.h"
#include "engine/objects/light.h"
#include "engine/particles/particle_object.h"
#include "tests/support/qt_test_application.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"

namespace {

// The Qt application is made once, in number_edit_test.cpp.

// A page as the editor's pages are: bound to one object and refreshed from a timer that
// reads it (the light page also writes it).
struct LightPage {
  // The callback captures this page, so the page must stay at one address while bound; as a
  // fixture member it does. Counting the calls shows whether an unbind was told once or
  // repeatedly.
  ObjectBinding<CLight> light{[this] { ++unbinds; }};
  int unbinds = 0;
  void Tick() {
    if (!light) return;
    // The value settles at 0.5 (1.0 gives 0.75, then 0.625), so it stays bounded however many
    // ticks run.
    light->m_light.Diffuse.r = light->m_light.Diffuse.r * 0.5f + 0.25f;
  }
};
struct ParticlePage {
  ObjectBinding<CParticleSystem> system{[this] { ++unbinds; }};
  int unbinds = 0;
  float seen = 0;
  void Tick() {
    if (system) seen = system->m_speed;
  }
};
struct FramePage {
  ObjectBinding<CFrame> frame{[this] { ++unbinds; }};
  int unbinds = 0;
  char seen = 0;
  void Tick() {
    if (frame) seen = frame->Caption()[0];
  }
};
struct Picker {
  // Bound through the base class that the light shares with other colour targets, so the light's
  // end must also reach a holder that doesn't know it as a CLight.
  ObjectBinding<CColorTarget> target{[this] { ++unbinds; }};
  int unbinds = 0;
  void Tick() {
    if (target) target->SetColor(0, 0xff336699u);
  }
};

// Builds a scene with one light and two objects, binds four holders to them and ticks the holders
// from a 1 ms timer. The light has two holders, the page and the picker, so one deletion must
// reach both.
class BoundPages : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hooks are global, so the copy taken here is put back in TearDown for the tests that
    // follow.
    saved_ = TheSceneHooks();
    // Installed before any object is created, since the objects below need a CParticleObject as
    // their kind; other codes get none.
    TheSceneHooks().create_kind = [](int code) -> std::unique_ptr<CSceneObject> {
      if (code != CParticleObject::kTypeCode) return nullptr;
      return std::make_unique<CParticleObject>();
    };
    scene = std::make_unique<CScene>();
    scene->NewScene();
    ASSERT_EQ(scene->AddLight(D3DLIGHT_POINT, 2), 2);
    particle_slot = scene->CreateObject(CParticleObject::kTypeCode, 0);
    ASSERT_GE(particle_slot, 0);
    frame_slot = scene->CreateObject(CParticleObject::kTypeCode, 0);
    ASSERT_GE(frame_slot, 0);
    Bind();
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      light_page.Tick();
      particle_page.Tick();
      frame_page.Tick();
      picker.Tick();
      // Counted last, so a counted tick means that all four holders have run.
      ++ticks;
    });
    timer.start();
  }
  void TearDown() override {
    timer.stop();
    TheSceneHooks() = saved_;
  }
  // Also called again by a test that refills the scene, so it looks the objects up by their
  // current slots.
  void Bind() {
    light_page.light.Bind(scene->m_lights[2].get());
    picker.target.Bind(scene->m_lights[2].get());
    auto* kind = dynamic_cast<CParticleObject*>(
        scene->m_objects[static_cast<std::size_t>(particle_slot)]->m_sceneObject);
    ASSERT_NE(kind, nullptr);
    // The page holds the system inside the kind, not the scene object, so deleting the object must
    // unbind something it owns indirectly.
    particle_page.system.Bind(&kind->System());
    frame_page.frame.Bind(scene->m_objects[static_cast<std::size_t>(frame_slot)].get());
  }
  // Runs 20 more page timer ticks.
  void RunTicks() {
    const int until = ticks + 20;
    // Waiting processes events, which lets the timer fire; after 5 seconds the wait gives up and
    // fails.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= until; }, 5000));
  }

  SceneEngineHooks saved_;
  // Declared before the pages and so destroyed after them: bindings still in place at the end of a
  // test go before their objects do.
  std::unique_ptr<CScene> scene;
  int particle_slot = -1;
  int frame_slot = -1;
  LightPage light_page;
  ParticlePage particle_page;
  FramePage frame_page;
  Picker picker;
  QTimer timer;
  int ticks = 0;
};

TEST_F(BoundPages, DeletingTheSelectionUnbindsOnlyWhatWasBoundToIt) {
  // Ticks once with everything bound, so the later checks start from holders that really read
  // their objects.
  RunTicks();
  EXPECT_TRUE(light_page.light && particle_page.system && frame_page.frame && picker.target);

  // Kind and slot together name the selection, so both are set before each delete.
  scene->m_selectionKind = CScene::kSelectLight;
  scene->m_selectedSlot = 2;
  scene->DeleteSelected();
  RunTicks();
  EXPECT_FALSE(light_page.light);
  EXPECT_FALSE(picker.target);
  EXPECT_EQ(light_page.unbinds, 1);
  EXPECT_EQ(picker.unbinds, 1);
  EXPECT_TRUE(particle_page.system && frame_page.frame);

  scene->m_selectionKind = CParticleObject::kTypeCode;
  scene->m_selectedSlot = particle_slot;
  scene->DeleteSelected();
  RunTicks();
  EXPECT_FALSE(particle_page.system);
  EXPECT_EQ(particle_page.unbinds, 1);
  EXPECT_TRUE(frame_page.frame);

  // This object was created with the same type code as the particle one, but is selected as a
  // plain object, which covers the other way to delete.
  scene->m_selectionKind = CScene::kSelectObject;
  scene->m_selectedSlot = frame_slot;
  scene->DeleteSelected();
  RunTicks();
  EXPECT_FALSE(frame_page.frame);
  EXPECT_EQ(frame_page.unbinds, 1);
}

TEST_F(BoundPages, ANewSceneOrTheSceneEndUnbindsEveryPage) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "new scene" : "scene destroyed");
    if (round == 0) {
      scene->NewScene();
    } else {
      ASSERT_EQ(scene->AddLight(D3DLIGHT_POINT, 2), 2);
      particle_slot = scene->CreateObject(CParticleObject::kTypeCode, 0);
      frame_slot = scene->CreateObject(CParticleObject::kTypeCode, 0);
      Bind();
      // The timer keeps running with no scene at all, so the ticks that follow rely entirely on
      // the unbinding.
      scene.reset();
    }
    RunTicks();
    EXPECT_FALSE(light_page.light || particle_page.system || frame_page.frame || picker.target);
    // The counts add up over the rounds: 1 after the new scene, 2 after the scene's end. Binding
    // again adds nothing.
    EXPECT_EQ(light_page.unbinds, round + 1);
    EXPECT_EQ(frame_page.unbinds, round + 1);
  }
}

TEST(ObjectNotice, ListenersMayLeaveOrJoinWhileANoticeRuns) {
  std::vector<int> heard;
  // The ids are captured by reference because they are assigned after the first listener is made;
  // 0 stands for not joined yet.
  int second = 0;
  int third = 0;
  const int first = AddObjectNoticeListener([&](const void*) {
    heard.push_back(1);
    RemoveObjectNoticeListener(second);  // a later listener leaves before it is told
    if (!third) third = AddObjectNoticeListener([&](const void*) { heard.push_back(3); });
  });
  second = AddObjectNoticeListener([&](const void*) { heard.push_back(2); });
  int gone = 0;
  NoticeObjectGone(&gone);
  // Listener 2 was removed before its turn, and listener 3, added during the notice, has to wait
  // for the next one.
  EXPECT_EQ(heard, std::vector<int>({1}));
  RemoveObjectNoticeListener(first);
  heard.clear();
  NoticeObjectGone(&gone);
  EXPECT_EQ(heard, std::vector<int>({3}));
  // The listeners refer to locals of this test, so none may stay registered after it returns.
  RemoveObjectNoticeListener(third);
}

TEST(ObjectNotice, ABindingFollowsOnlyItsOwnObject) {
  auto a = std::make_unique<CLight>();
  auto b = std::make_unique<CLight>();
  ObjectBinding<CLight> binding;
  binding.Bind(a.get());
  // The end of another object of the same type must leave the binding on a.
  b.reset();
  EXPECT_EQ(binding.Get(), a.get());
  binding.Bind(nullptr);
  a.reset();  // no longer bound: nothing to do
  EXPECT_FALSE(binding);
}

}  // namespace
