// The particle page's test fixture: a scene holding a particle object in slot 0 and a 3D
// text object in slot 1, a properties window with the particle page, and the page selected
// on the particle object; and helpers that drive its sliders with the mouse.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/storage/animation_recording.h"
#include "editor/color_picker.h"
#include "editor/color_picker_swatch.h"
#include "editor/page_table.h"
#include "editor/particle_page.h"
#include "editor/particle_page_connect.h"
#include "editor/properties_wnd.h"
#include "engine/objects/engine_context.h"
#include "engine/scene/frame.h"
#include "engine/particles/particle_object.h"
#include "tests/editor_particles/slider_drag.h"
#include "engine/scene/scene.h"
#include "engine/kinds/text3d_object.h"

// Gives each test a scene with two objects placed directly in its slots and a visible properties
// window whose particle page is bound to the first. No scene tree is involved: SelectFrame hands
// the page a record made by hand. The window owns the page and the scene owns the objects, so the
// plain pointers kept here last only as long as those owners. TearDown deletes the window while
// the scene is still there.
template <class W>
inline W* Child(QWidget* parent, int id) {
  return parent->findChild<W*>(QString::number(id));
}

// A track without a key list counts as 0, so tests can compare counts before and after an edit.
inline int KeyCount(const CKeyTrack& track) { return track.Keys() ? track.Keys()->Count() : 0; }

inline void SaveShot(QWidget* w, const char* name) {
  // Images are written only when the variable is set; a plain run saves nothing.
  if (const char* dir = std::getenv("PELAGOR_SHOTS"))
    w->grab().save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
}

class ParticlePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These globals outlast a single test, so they are set to known values here in place of being
    // saved and restored.
    SetAnimationRecording(false);
    TheEngineContext().device = nullptr;
    TheEngineContext().frame = SceneFrameState{};
    scene_.NewScene();
    TheCurrentScene() = &scene_;
    particles_ = AddObject(0, std::make_unique<CParticleObject>());
    text_ = AddObject(1, std::make_unique<C3DTextObject>());
    // The unchecked cast relies on slot 0 having just been filled with a CParticleObject. The
    // emitter is reached through that object and must not be used after the object is deleted.
    system_ = &static_cast<CParticleObject*>(particles_->m_sceneObject)->System();
    // Comes before the window is created, so that a maker is in place when PageOf asks for the
    // particle page.
    AddParticlePageMaker();
    properties_ = std::make_unique<CPropertiesWnd>();
    properties_->resize(320, 900);
    ASSERT_TRUE(properties_->OnCreate());
    page_ = dynamic_cast<CParticlePage*>(properties_->PageOf(page_codes::kParticles));
    ASSERT_NE(page_, nullptr);
    properties_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(properties_.get()));
    SelectFrame(particles_);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page_));
  }
  void TearDown() override {
    properties_.reset();
    // Makers are kept per class, so this one would otherwise stay for the next test.
    CPropertiesWnd::SetPageMaker(CParticlePage::kTemplate, {});
    // scene_ is a member and dies after TearDown, so the global pointer to it is cleared first.
    TheCurrentScene() = nullptr;
    SetAnimationRecording(false);
  }
  CFrame* AddObject(int slot, std::unique_ptr<CSceneObject> kind) {
    auto root = std::make_unique<CObj>();
    CFrame* frame = root.get();
    // The links go both ways: the kind knows its frame, and the root holds a plain and an owning
    // pointer to the same kind. The plain one is read before the move empties `kind`.
    kind->SetNode(frame);
    root->m_sceneObject = kind.get();
    root->m_ownedSceneObject = std::move(kind);
    scene_.m_objects[static_cast<std::size_t>(slot)] = std::move(root);
    // Still valid after the move into the slot, because only the ownership moved and not the
    // object. It dangles once the slot is reset.
    return frame;
  }
  void SelectFrame(CFrame* frame) {
    TreeItemRecord record;
    // The code comes from the object itself, so a frame of another kind gives a record that does
    // not fit the particle page; one test depends on this.
    record.pageCode = frame->m_sceneObject->GetType();
    record.object = frame;
    page_->Select(&record);
  }
  QSlider* Slider(int id) { return Child<QSlider>(page_, id); }
  QLineEdit* Edit(int id) { return Child<QLineEdit>(page_, id); }

  CScene scene_;
  CFrame* particles_ = nullptr;
  CFrame* text_ = nullptr;
  CParticleSystem* system_ = nullptr;
  std::unique_ptr<CPropertiesWnd> properties_;
  CParticlePage* page_ = nullptr;
};
