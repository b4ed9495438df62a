/*
 * Checks the controller's output for scalar and vector errors. A SUBCASE reruns its test case from
 * a fresh controller, so samples never carry over between them. The scalar cases switch on one
 * gain at a time to isolate a term, and the vector case sums all three.
 */
#include <doctest/doctest.h>

#include "math/MathTypes.h"
#include "math/PidController.h"

using namespace kes;

TEST_CASE("PID controller terms") {
  cPidController<float> pid;
  pid.SetErrorNum(10);

  SUBCASE("the first sample has no derivative") {
    pid.d = 1;
    CHECK(pid.Output(5, 0.1f) == 0);
    CHECK(pid.Output(7, 0.5f) == doctest::Approx(4));  // (7 - 5) / 0.5
  }

  SUBCASE("proportional and integral over the whole ring") {
    pid.p = 2;
    CHECK(pid.Output(3, 0.5f) == 6);
    pid.p = 0;
    pid.i = 1;
    // Samples are kept even while i is 0, so the first one still counts: 1.5 + 1 = 2.5.
    CHECK(pid.Output(4, 0.25f) == doctest::Approx(3 * 0.5 + 4 * 0.25));
  }

  SUBCASE("the eleventh sample overwrites the first") {
    pid.i = 1;
    float out = 0;
    // With a step of 1 the integral is a plain sum; ten slots give 65, eleven would give 66.
    for (int k = 1; k <= 11; ++k) out = pid.Output(static_cast<float>(k), 1);
    CHECK(out == doctest::Approx(2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11));
  }

  SUBCASE("reset forgets the samples and the previous slot") {
    pid.i = 1;
    for (int k = 0; k < 7; ++k) pid.Output(100, 1);
    pid.Reset();
    CHECK(pid.Output(2, 0.5f) == doctest::Approx(1));  // integral = error * time step only
    pid.i = 0;
    pid.d = 1;
    pid.Reset();
    CHECK(pid.Output(9, 0.5f) == 0);  // no previous sample after a reset
  }
}

TEST_CASE("PID controller over 3D vectors") {
  cPidController<cVector3f> pid;
  pid.SetErrorNum(2);
  pid.p = 1;
  pid.i = 1;
  pid.d = 1;
  cVector3f out = pid.Output(cVector3f(1, 0, 0), 0.5f);
  // p gives 1, i gives 1 * 0.5, d gives 0.
  CHECK(out == cVector3f(1.5f, 0, 0));
  out = pid.Output(cVector3f(0, 2, 0), 0.5f);
  // p: (0, 2, 0); i: (0.5, 1, 0); d: ((0, 2, 0) - (1, 0, 0)) / 0.5 = (-2, 4, 0)
  CHECK(out == cVector3f(-1.5f, 7, 0));
}

TEST_CASE("PID controller without a ring gives only the proportional term") {
  cPidController<float> pid;
  pid.p = 3;
  pid.i = 1;
  pid.d = 1;
  CHECK(pid.Output(2, 0.1f) == 6);
  CHECK(pid.Output(4, 0.1f) == 12);
}
