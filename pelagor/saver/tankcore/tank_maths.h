// The tank's small maths helpers, shared by the tank, the fish and the creatures. The
// random helpers draw exactly one value each from the tank's random source (tank_random.h),
// except where a zero divisor leaves nothing to draw.
#pragma once

// v limited to [min, max].
float ClampValue(float min, float max, float v);
// The same, stored back into v.
void ClampInPlace(float min, float max, float& v);

// a + (rand() mod int(steps)) / steps x (b - a): one of int(steps) evenly spaced values
// from a up to (not including) b. int(steps) of 0 (or steps not a number) gives a and draws
// nothing.
float RandomRange(float a, float b, float steps);
// a + rand() mod (b - a): a whole number from a up to b - 1. b equal to a gives a and
// draws nothing.
int RandomInt(int a, int b);
// rand() mod n, as a float. n of 0 gives 0 and draws nothing.
float RandomBelow(int n);
// RandomRange(pair[0], pair[1], steps).
float RandomInRange(const float pair[2], float steps);

// Absolute value.
float AbsValue(float v);

// The Catmull-Rom blend of four values at s (0..1), from p1 (s = 0) to p2 (s = 1):
// 0.5 x ((-s^3 + 2s^2 - s) p0 + (3s^3 - 5s^2 + 2) p1 + (-3s^3 + 4s^2 + s) p2 + (s^3 - s^2) p3).
float CatmullRomScalar(float p0, float p1, float p2, float p3, float s);
