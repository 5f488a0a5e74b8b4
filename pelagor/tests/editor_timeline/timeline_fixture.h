// The timeline bar on a display over a fresh current scene, with helpers to read the
// pixels of the track view and the ruler.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/storage/animation_recording.h"
#include "editor/key_clipboard.h"
#include "editor/timeline_bar.h"
#include "editor/track_view.h"
#include "engine/project/project.h"
#include "engine/scene/scene.h"

// Saves a screenshot when PELAGOR_SHOTS names a folder.
inline void SaveShot(QWidget* w, const char* name) {
  if (const char* dir = std::getenv("PELAGOR_SHOTS"))
    w->grab().save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
}

class TimelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAnimationRecording(false);
    scene = std::make_unique<CScene>();
    scene->NewScene();
    TheCurrentScene() = scene.get();
    TheKeyClipboard().Clear();
    bar = std::make_unique<CTimelineBar>();
    bar->resize(900, 250);
    bar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
    view = bar->View();
  }
  void TearDown() override {
    bar.reset();
    TheCurrentScene() = nullptr;
    TheKeyClipboard().Clear();
    SetAnimationRecording(false);
  }
  QImage ViewImage() { return view->grab().toImage(); }
  QImage BarImage() { return bar->grab().toImage(); }
  // A pixel inside a key cell, off the grid and the marker line.
  static QPoint Cell(int frame, int row, int firstFrame = 0) {
    return {track_view::kNamesWidth + (frame - firstFrame) * track_view::kCellWidth + 1,
            row * track_view::kRowHeight + 7};
  }
  static bool IsKeyColour(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60; }
  static void Shot(QWidget* w, const char* name) { SaveShot(w, name); }

  std::unique_ptr<CScene> scene;
  std::unique_ptr<CTimelineBar> bar;
  CTrackViewDlg* view = nullptr;
};
