// The four small controllers of a swimming fish. They tick at 20 Hz of fish time and turn
// the swim-pattern animator's turn signal into a speed, a heading, a turn rate for the body
// bends and a pitch. Each keeps its previous output so that a frame can blend between the
// last two ticks.
#pragma once

struct FishSpeedControl {
  float lastChange = 0.0f;     // r: |input - last input| of the last update
  float speed = 0.0f;          // the controller's output
  float previousSpeed = 0.0f;  // output of the tick before
  float energy = 0.0f;
  float lastInput = 0.0f;
  const float* decay = nullptr;  // the body-kind row's speed decay ("i_speed"); null = 0
  float stepFactor = 0.5f;       // share of the speed a move step takes

  // r = |u - last input|; energy = (energy + r (r p3 + p4)) x decay;
  // speed = (energy + previous speed) x 0.65.
  void Update(float u, float p3, float p4);
};

struct FishHeadingControl {
  // Reseeds the tank's random source with the clock's current seconds.
  FishHeadingControl();

  float impulse = 0.0f;       // turn impulse
  float heading = 0.0f;       // h, radians
  float turnVelocity = 0.0f;  // w
  float sinHeading = 0.0f;
  float cosHeading = 1.0f;
  float previousHeading = 0.0f;
  const float* rate = nullptr;  // the body-kind row's rotation-rate decay ("i_rotat"); null = 0
  float lastTurnVelocity = 0.0f;
  float spin = 0.0f;  // turning accumulated in one direction
  FishSpeedControl* speedLink = nullptr;

  // One tick with input u and gain a: the impulse and the turn velocity decay by the rate
  // reference, the spin (at most 5) drains the linked speed energy, the heading turns by -w
  // and wraps by 6.28 beyond +-6.28 (its previous value with it).
  void Update(float u, float a);
  // Sets the heading and the previous heading (the box turns a fish so).
  void TurnTo(float h);
};

struct FishTurnControl {
  float rate = 0.0f;
  float turnRate = 0.0f;          // c, the output
  float previousTurnRate = 0.0f;  // c'
  float lastInput = 0.0f;

  // rate = (u - last input) x 4.5 + 0.7 rate; c = 0.8 c + 0.2 rate.
  void Update(float u);
};

struct FishPitchControl {
  static constexpr float kLimit = 0.8f;      // the pitch stays within +-0.8
  static constexpr float kDeadBand = 0.02f;  // no change within this distance of the target

  float rate = 0.0f;
  float pitch = 0.0f;  // p, radians
  float previousPitch = 0.0f;
  float sinPitch = 0.0f;
  float cosPitch = 1.0f;

  // Moves the pitch towards the target by ClampValue(0, 7, speed) / 7 x dt.
  void Update(float speed, float target, float dt);
};
