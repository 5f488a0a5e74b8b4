// A framework on the test object, with the message hooks recorded and the clock
// on a hand-moved time source.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/framework/framework_hooks.h"
#include "render/framework/render_framework.h"
#include "tests/render_framework/test_direct3d.h"

// Records the virtual operations the framework calls.
class RecordingFramework : public CRenderFramework {
 public:
  std::vector<std::string> calls;
  bool refusePure = false;
  // Negative until Animate has run, so it cannot be mistaken for a real elapsed time.
  float lastElapsed = -1.0f;

  // With refusePure set, only behaviours carrying the pure device bit are refused, which pushes
  // the framework on to its next choice.
  HRESULT AcceptDevice(D3DCAPS8*, DWORD behavior, D3DFORMAT) override {
    return refusePure && (behavior & D3DCREATE_PUREDEVICE) ? E_FAIL : S_OK;
  }
  HRESULT InitScene() override { return Note("InitScene"); }
  HRESULT CreateDeviceResources() override { return Note("Create"); }
  HRESULT ResetDeviceResources() override { return Note("Reset"); }
  HRESULT Animate() override {
    lastElapsed = m_elapsedTime;
    return Note("Animate");
  }
  HRESULT DrawFrame() override { return Note("Draw"); }
  HRESULT LoseDeviceResources() override { return Note("Lose"); }
  HRESULT FreeDeviceResources() override { return Note("Free"); }

  int Count(const std::string& name) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), name));
  }

 private:
  // Every override that reports here succeeds, so calls holds the exact order in which the
  // framework made them.
  HRESULT Note(const char* name) {
    calls.emplace_back(name);
    return S_OK;
  }
};

struct Box {
  std::string title;
  std::string text;
};

class FrameworkTest : public ::testing::Test {
 protected:
  // The hooks are global and capture this fixture, so TearDown has to remove them before the
  // fixture goes away.
  void SetUp() override {
    framework::SetMessageBoxFn([this](const std::string& title, const std::string& text) {
      boxes.push_back({title, text});
    });
    framework::SetFormatMessageOnlyFn([this](const std::string& text) { silent.push_back(text); });
    framework::SetRequestSaverExitFn([this] { ++exits; });
    framework::SetPlayerModeFn([this] { return playerMode; });
    window = std::make_unique<QWidget>();
    window->resize(640, 480);
    window->show();
  }
  // The framework goes first, while its window and the hooks still exist; anything it reports
  // while closing is still recorded.
  void TearDown() override {
    fw.reset();
    framework::ResetHooks();
  }

  // Replaces an earlier framework, along with any fields set on it. The factory runs later, when
  // the framework wants its object, so changes to config or createResults between the two still
  // count.
  RecordingFramework& Make() {
    fw = std::make_unique<RecordingFramework>();
    fw->SetDirect3DFactory([this] {
      object = new TestDirect3D(config, log);
      object->createResults = createResults;
      return object;
    });
    fw->Clock().SetSource(time);
    fw->m_renderWindow = window.get();
    return *fw;
  }

  // Makes the framework and its device; the test fails when that fails.
  RecordingFramework& Started() {
    Make();
    // ASSERT needs a function returning void, so a failed start marks the test as failed and still
    // returns.
    EXPECT_EQ(fw->CreateWindowAndDevice(), S_OK);
    EXPECT_TRUE(boxes.empty());
    return *fw;
  }

  // Ask again after a device change: a recreated device is a different object.
  TestDevice* Device() { return static_cast<TestDevice*>(fw->m_device); }

  D3DSystemConfig config;
  std::map<D3DDEVTYPE, HRESULT> createResults;
  DeviceLog log;
  TestDirect3D* object = nullptr;
  std::shared_ptr<framework::ManualTimeSource> time =
      std::make_shared<framework::ManualTimeSource>();
  std::vector<Box> boxes;
  std::vector<std::string> silent;
  int exits = 0;
  bool playerMode = false;
  // Declared before fw, so that members destroyed in reverse order also let the framework go
  // before its window.
  std::unique_ptr<QWidget> window;
  std::unique_ptr<RecordingFramework> fw;
};
