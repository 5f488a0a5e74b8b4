/*
 * Drives the per-frame parts of the saver with scripted time and hosts: the gates that decide
 * whether a tick draws, the timer that runs a tick, the texts put over the picture and the camera
 * sway that follows the cursor. Small fakes answer the questions the code asks and record what it
 * does, so the tests compare counts and recorded calls instead of pictures. The status message and
 * the horizontal sway are shared state reached through functions, so a test sets or clears them
 * before it relies on them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/clock.h"
#include "saver/app/camera_sway.h"
#include "saver/app/frame_gate.h"
#include "saver/app/frame_texts.h"
#include "saver/app/frame_timer.h"

namespace {

// Frames drawn by a 7 ms timer over the given milliseconds.
int FramesOver(FrameGate& gate, ManualClock& clock, int ms, int period = 7) {
  // Ticks are rounded up to cover the time: 700 ms gives 100 ticks, 10000 ms gives 1429 ticks or
  // 10003 ms.
  int frames = 0;
  for (int t = 0; t < ms; t += period) {
    clock.Advance(period);
    frames += gate.Tick(clock.NowMs()) ? 1 : 0;
  }
  return frames;
}

TEST(FrameGate, WithoutALimitEveryTickDraws) {
  ManualClock clock(1000);
  FrameGate gate(0.0f);
  EXPECT_EQ(FramesOver(gate, clock, 700), 100);
}

TEST(FrameGate, TheBankKeepsTheLongRunRate) {
  ManualClock clock;
  FrameGate gate(40.0f);  // lfps 25
  // This tick comes before the clock has moved, so the 7 ms steps below are all that fills the
  // bank: 35 ms after five, 42 after six.
  gate.Tick(clock.NowMs());
  // The first draw comes on the sixth tick (42 ms) and keeps 2 ms in the bank.
  for (int i = 1; i <= 5; ++i) {
    clock.Advance(7);
    EXPECT_FALSE(gate.Tick(clock.NowMs())) << i;
  }
  clock.Advance(7);
  EXPECT_TRUE(gate.Tick(clock.NowMs()));
  EXPECT_EQ(gate.Bank(), 2u);
  // Over ten seconds: 25 frames a second.
  const int frames = FramesOver(gate, clock, 10000);
  // The 2 ms kept and the 10003 ms that pass make 10005, enough for 250 intervals of 40 with 5
  // left over.
  EXPECT_NEAR(frames, 250, 1);

  // A tick that comes 130 ms late draws once and keeps less than one interval.
  clock.Advance(130);
  // The bank stands at 135 ms here. Three intervals are spent on a single draw and 15 ms stay, so
  // a late tick does not cause a burst of frames.
  EXPECT_TRUE(gate.Tick(clock.NowMs()));
  EXPECT_LE(gate.Bank(), 40u);
  const std::uint32_t kept = gate.Bank();
  clock.Advance(7);
  EXPECT_EQ(gate.Tick(clock.NowMs()), kept + 7 > 40);
}

TEST(FrameGate, FractionalIntervalsSpendWholeMilliseconds) {
  ManualClock clock;
  FrameGate gate(1000.0f / 30.0f);  // 33.33 ms: each spend takes 34 whole ms
  clock.Advance(100);
  EXPECT_TRUE(gate.Tick(clock.NowMs()));
  EXPECT_EQ(gate.Bank(), 32u);  // 100 -> 66 -> 32
  // A clock that starts high (days of uptime) is spent at once.
  FrameGate fresh(40.0f);
  // A new gate counts from time 0, so this first tick brings a hundred million intervals at once,
  // in a number too large for a signed 32-bit integer. It must still be one draw.
  EXPECT_TRUE(fresh.Tick(4000000000u));
  EXPECT_LE(fresh.Bank(), 40u);
}

// The editor's view draws after a change and while something animates, and keeps its last
// frame at rest.
TEST(RedrawGate, DrawsAfterAChangeAndWhileAnimatingOnly) {
  RedrawGate gate;
  // This is 296 ms below the 32-bit limit, so the wrap falls in the resting stretch, where it must
  // not look like a change.
  std::uint32_t now = 4294967000u;  // the clock wraps on the way
  const auto frames = [&](int ms, bool animating) {
    int drawn = 0;
    for (int t = 0; t < ms; t += 7) drawn += gate.Tick(now += 7, animating) ? 1 : 0;
    return drawn;
  };
  EXPECT_EQ(frames(7, false), 1) << "the first frame";
  EXPECT_EQ(frames(2100, false), 0) << "at rest";
  gate.Changed(now);
  EXPECT_EQ(frames(490, false), 70) << "a change draws for half a second";
  // The 490 ms above end just short of the half second, so a tick or two may still draw.
  EXPECT_LE(frames(2100, false), 2) << "then rests again";
  EXPECT_EQ(frames(700, true), 100) << "animating";
  // The change is stamped later than the tick that follows. A plain unsigned difference would be
  // huge and read as long past.
  gate.Changed(now + 1000);  // a change after the next tick still draws that tick
  EXPECT_EQ(frames(7, false), 1);
}

// The first call starts the wait and is the one that reports `first`. Exactly 500 ms later is
// still too early; the step comes at 501.
TEST(ProjectStart, ThePlayerWaits500MsTheEditorNever) {
  ProjectStartGate player, editor;
  bool first = false;
  EXPECT_FALSE(player.ShouldStep(1000, true, &first));
  EXPECT_TRUE(first);
  EXPECT_FALSE(player.ShouldStep(1500, true, &first));
  EXPECT_FALSE(first);
  EXPECT_TRUE(player.ShouldStep(1501, true, &first));
  EXPECT_TRUE(editor.ShouldStep(1000, false, &first));
  EXPECT_TRUE(first);
}

// The flags are the answers a test sets, and the counters show how far a tick got before it
// stopped.
class TickHost : public FrameTimerHost {
 public:
  bool player = false, ending = false, minimised = false, key = false, ready = true, window = true;
  int exits = 0, toggles = 0, layouts = 0, checks = 0, frames = 0;
  bool IsPlayerMode() override { return player; }
  bool IsEnding() override { return ending; }
  bool IsMainWindowMinimised() override { return minimised; }
  void RequestSaverExit() override { ++exits; }
  bool IsMaterialKeyDown() override { return key; }
  void ToggleMaterialEditor() override { ++toggles; }
  void RecalcLayout() override { ++layouts; }
  bool IsReady() override { return ready; }
  void CheckDevice() override { ++checks; }
  bool HasRenderWindow() override { return window; }
  void RenderFrame() override { ++frames; }
  bool IsAnimating() override { return animating; }
  bool animating = true;
};

TEST(FrameTimerTick, EditorAndPlayerRules) {
  TickHost host;
  FrameTimer timer;
  std::uint32_t now = 0;
  // Each tick moves the time on by 7 ms, so `now` stays the time of the latest tick.
  auto tick = [&] { timer.Tick(host, now += 7); };

  host.key = true;  // held F12 toggles once
  for (int i = 0; i < 5; ++i) tick();
  EXPECT_EQ(host.toggles, 1);
  host.key = false;
  tick();
  host.key = true;
  tick();
  // The key must be seen up before it counts again: five held ticks toggle once, and the release
  // and new press once more.
  EXPECT_EQ(host.toggles, 2);
  EXPECT_EQ(host.frames, 7);
  EXPECT_EQ(host.layouts, 7);
  EXPECT_EQ(host.checks, 7);

  host.minimised = true;  // a minimised editor draws nothing
  tick();
  EXPECT_EQ(host.frames, 7);
  host.player = true;  // a minimised player ends
  tick();
  EXPECT_EQ(host.exits, 1);
  host.minimised = false;
  host.ready = false;
  tick();
  // A host that is not ready ends the tick before the device check.
  EXPECT_EQ(host.checks, 7);
  host.ready = true;
  host.window = false;
  tick();
  // Without a render window the device is still checked, and just the drawing is left out.
  EXPECT_EQ(host.checks, 8);
  EXPECT_EQ(host.frames, 7);

  // The editor at rest draws nothing, the player keeps drawing.
  host.window = true;
  host.animating = false;
  for (int i = 0; i < 100; ++i) tick();
  EXPECT_EQ(host.frames, 7 + 100);
  host.player = false;
  for (int i = 0; i < 100; ++i) tick();
  EXPECT_EQ(host.frames, 7 + 100);
  // Layout is an editor's step: the seven early ticks and these 100 count, while the minimised
  // editor tick and the player's ticks add nothing.
  EXPECT_EQ(host.layouts, 7 + 100) << "the rest of the tick still runs";
  timer.Redraw().Changed(now);
  tick();
  EXPECT_EQ(host.frames, 7 + 100 + 1);

  // An ending player draws no more (a minimised one is not asked to end again).
  host.player = true;
  const int frames = host.frames, checks = host.checks, exits = host.exits;
  tick();
  EXPECT_EQ(host.frames, frames + 1);
  host.ending = true;
  host.minimised = true;
  tick();
  EXPECT_EQ(host.frames, frames + 1);
  // Ending is tested before the minimised state and the device check, so neither count moves.
  EXPECT_EQ(host.checks, checks + 1);
  EXPECT_EQ(host.exits, exits);
}

struct Drawn {
  float x, y;
  std::uint32_t color;
  std::string text;
  bool operator==(const Drawn&) const = default;
};

// Calls are kept in order, so a test also checks what is painted over what: outlines and shadows
// come before the text they belong to.
class RecordingFont : public TextDrawer {
 public:
  std::vector<Drawn> drawn;
  void DrawText(float x, float y, std::uint32_t color, const std::string& text) override {
    drawn.push_back({x, y, color, text});
  }
};

TEST(FrameTexts, EditorLineShows1Point3TimesTheRateAndPlayerLine) {
  RecordingFont font;
  FrameTextInputs in;
  in.frame_rate = 100.0f;
  in.texture_memory = 64000000.0f;
  in.recording = true;
  DrawFrameTexts(font, in);
  // The editor's rate is scaled, 100 * 1.3 = 130.0, and memory is given in millions of bytes. The
  // player line below shows the plain rate rounded, 59.6 as 60.
  const std::string line = "FPS: 130.0     Mem Free: 64.00 Mb";
  EXPECT_EQ(font.drawn, (std::vector<Drawn>{{10, 30, kOpaqueBlack, line},
                                            {11, 31, kOpaqueBlack, line},
                                            {11, 31, 0xffffdd00u, line},
                                            {4, 4, 0xffff0000u, "REC"}}));
  font.drawn.clear();
  in = FrameTextInputs{};
  in.player_mode = true;
  in.show_frame_rate = true;
  in.frame_rate = 59.6f;
  DrawFrameTexts(font, in);
  EXPECT_EQ(font.drawn, (std::vector<Drawn>{{11, 21, kOpaqueBlack, "FPS: 60"},
                                            {10, 20, kOpaqueWhite, "FPS: 60"}}));
  font.drawn.clear();
  in.aquarium = true;  // the aquarium edition hides it
  DrawFrameTexts(font, in);
  EXPECT_TRUE(font.drawn.empty());
}

TEST(FrameTexts, StatusMessageCountsDownByTheFrameDelta) {
  RecordingFont font;
  // This is the shared message, so the text set through SetStatusText shows up here.
  StatusMessage& status = TheStatusMessage();
  SetStatusText("Camera 2 %s", 0.25f);  // the text is not a format
  EXPECT_EQ(status.text, "Camera 2 %s");
  StatusTextInputs in;
  in.last_frame_delta = 0.1f;
  int shown = 0;
  for (int frame = 0; frame < 6; ++frame) {
    font.drawn.clear();
    DrawStatusText(font, status, in);
    if (!font.drawn.empty()) ++shown;
  }
  // The message is drawn before the time is taken off: 0.25, 0.15 and 0.05 are still above zero,
  // and the fourth frame finds none left.
  EXPECT_EQ(shown, 3);  // 0.25 s at 0.1 s a frame
  in.player_mode = true;
  in.show_frame_rate = true;
  in.frame_rate = 24.4f;
  font.drawn.clear();
  // The message has run out by now, so what is drawn is the player's rate alone, 24.4 rounded to
  // 24.
  DrawStatusText(font, status, in);
  EXPECT_EQ(font.drawn, (std::vector<Drawn>{{10, 15, kOpaqueBlack, "FPS: 24"},
                                            {11, 16, kOpaqueWhite, "FPS: 24"}}));
}

// Four black copies shifted by one pixel form the outline, and the coloured text goes on top as
// the fifth. The fade becomes the alpha byte, cut down and not rounded: 0.5 * 255 = 127.5 gives
// 0x7f. Fades outside 0 to 1 are clamped, so 3 gives 0xff and -1 gives 0.
TEST(FrameTexts, OutlinedLoadingTextFadesWithTheTank) {
  RecordingFont font;
  DrawLoadingText(font, "Loading Reef", 1024, 768, 0.5f);
  ASSERT_EQ(font.drawn.size(), 5u);
  const float x = 412, y = 768 * 0.4347826f;
  EXPECT_EQ(font.drawn[0], (Drawn{x + 1, y + 1, 0x7f000000u, "Loading Reef"}));
  EXPECT_EQ(font.drawn[3], (Drawn{x - 1, y - 1, 0x7f000000u, "Loading Reef"}));
  EXPECT_EQ(font.drawn[4], (Drawn{x, y, 0x7f60dd00u, "Loading Reef"}));
  font.drawn.clear();
  DrawLoadingText(font, "L", 100, 100, 3.0f);
  EXPECT_EQ(font.drawn[4].color, 0xff60dd00u);
  font.drawn.clear();
  DrawLoadingText(font, "L", 100, 100, -1.0f);
  EXPECT_EQ(font.drawn[4].color, 0x0060dd00u);
}

// Stands in for the tank, the cursor and the view. `row` is written by the code under test, while
// cursor moves and pans are collected in order.
class ScriptedSway : public SwayHost {
 public:
  Row row{0.0f, 0.5f};
  bool has_tank = true, mirrored = false;
  int mode = 1, image_mode = 3;
  Point cursor{512, 512};
  std::vector<Point> cursor_sets;
  std::vector<float> pans;
  float fov0 = 0.8f, fov3 = 1.2f;
  Row* CurrentRow() override { return has_tank ? &row : nullptr; }
  int TankMode() override { return mode; }
  Point CursorPosition() override { return cursor; }
  void SetCursorPosition(float x, float y) override { cursor_sets.push_back({x, y}); }
  bool MirroredView() override { return mirrored; }
  float FieldOfViewMode0() override { return fov0; }
  float FieldOfViewMode3() override { return fov3; }
  int ImageMode() override { return image_mode; }
  void Pan(float p) override { pans.push_back(p); }
};

TEST(CameraSway, AScriptedCursorSwaysAndPansWithinTheLimit) {
  ScriptedSway host;
  SaverFrameTimer timer;
  host.cursor = {900, 512};
  timer.Tick(host);  // the first tick ignores where the cursor is
  EXPECT_FLOAT_EQ(timer.State().smoothed_x, 0.0f);
  EXPECT_FLOAT_EQ(HorizontalSway(), 0.0f);

  host.cursor = {612, 412};  // right and up
  timer.Tick(host);
  // The cursor is 100 to the right of 512 and 100 above it, which gives 0.085 and -0.085 after one
  // smoothing step.
  const float sx = 0.1f * 0.85f, sy = -0.1f * 0.85f;
  EXPECT_FLOAT_EQ(timer.State().smoothed_x, sx);
  EXPECT_FLOAT_EQ(timer.State().smoothed_y, sy);
  const float position = 0.5f - sy;
  EXPECT_FLOAT_EQ(host.pans.back(), position);
  const float limit = 0.185f * position;
  // The sway runs against the cursor. Here the position is 0.585 and the limit about 0.108, so
  // -0.0085 passes unclamped.
  EXPECT_FLOAT_EQ(HorizontalSway(), std::max(-limit, -sx * 0.1f));
  EXPECT_FLOAT_EQ(host.row.pan_velocity, HorizontalSway());
  EXPECT_FLOAT_EQ(host.row.pan_position, position);

  for (int i = 0; i < 50; ++i) timer.Tick(host);  // held far right: clamped
  // Holding the cursor up has driven the position to its end at 1.0, so the limit is 0.185.
  EXPECT_FLOAT_EQ(HorizontalSway(), -0.185f * host.row.pan_position);
  EXPECT_FLOAT_EQ(host.row.pan_position, 1.0f);
  host.mirrored = true;
  for (int i = 0; i < 50; ++i) timer.Tick(host);
  // Mirroring turns the sign of the sway for the same cursor.
  EXPECT_GT(HorizontalSway(), 0.0f);
  EXPECT_TRUE(host.cursor_sets.empty());
}

TEST(CameraSway, ModesWithoutPanningHoldStill) {
  ScriptedSway host;
  SaverFrameTimer timer;
  host.mode = 5;  // tank mode 5 puts the cursor back
  timer.Tick(host);
  ASSERT_EQ(host.cursor_sets.size(), 1u);
  EXPECT_FLOAT_EQ(host.cursor_sets[0].x, 512.0f);

  host.fov3 = host.fov0;  // equal fields of view leave no room
  host.cursor = {700, 300};
  timer.Tick(host);
  EXPECT_FLOAT_EQ(HorizontalSway(), 0.0f);
  EXPECT_FLOAT_EQ(host.row.pan_position, 0.0f);

  host.fov3 = 1.2f;
  host.image_mode = 0;  // not the panning mode: nothing stored, nothing panned
  // Earlier ticks may have panned, so the count is compared with this one and not with zero.
  const std::size_t pans = host.pans.size();
  // Values that a panning tick would replace, so that finding 0.7 again proves the row was left
  // alone.
  host.row = {0.01f, 0.7f};
  timer.Tick(host);
  EXPECT_FLOAT_EQ(HorizontalSway(), 0.0f);
  EXPECT_EQ(host.pans.size(), pans);
  EXPECT_FLOAT_EQ(host.row.pan_position, 0.7f);

  host.has_tank = false;
  // The function returns a reference to the shared value. Setting it to 0.3 first shows that the
  // tick without a tank clears it.
  HorizontalSway() = 0.3f;
  timer.Tick(host);
  EXPECT_FLOAT_EQ(HorizontalSway(), 0.0f);
}

}  // namespace
