#pragma once
// Proportional-integral-derivative controller over a ring of recent error samples; used to
// drive held objects and moving parts towards a goal.

#include <cstddef>
#include <vector>

namespace kes {

/// PID controller over a value type T that supports +, - and * and / by a float (float or
/// cVector3<float>). The integral sums error * time step over every slot of the ring, so
/// slots never written (time step 0) do not count. Size the ring with SetErrorNum first.
template <class T>
class cPidController {
 public:
  /// Gains, set by the owner.
  float p = 0;
  float i = 0;
  float d = 0;

  cPidController() : mIntegral(), mDerivative(), mlErrorNum(0), mlLastErrorNum(-1) {}

  /// Resizes both rings to alNum slots (new slots zero).
  void SetErrorNum(int alNum) {
    if (alNum < 0) alNum = 0;
    mvErrors.resize(alNum, T());
    mvTimeSteps.resize(alNum, 0.0f);
    if (mlErrorNum >= alNum) mlErrorNum = 0;
    if (mlLastErrorNum >= alNum) mlLastErrorNum = -1;
  }

  /// Forgets every sample: the old errors stay in the ring but carry time step 0.
  void Reset() {
    mlErrorNum = 0;
    mlLastErrorNum = -1;
    for (float& fStep : mvTimeSteps) fStep = 0;
    mIntegral = T();
    mDerivative = T();
  }

  /// Feeds one error sample taken over afTimeStep seconds and returns
  /// error * p + integral * i + derivative * d. The first sample after construction or
  /// Reset has no derivative. afTimeStep must not be 0 once a previous sample exists.
  T Output(const T& aError, float afTimeStep) {
    if (mvErrors.empty()) {
      // No ring to remember samples in: only the proportional term is defined.
      mIntegral = T();
      mDerivative = T();
      return aError * p;
    }

    mvErrors[mlErrorNum] = aError;
    mvTimeSteps[mlErrorNum] = afTimeStep;

    mIntegral = T();
    for (std::size_t k = 0; k < mvErrors.size(); ++k) mIntegral += mvErrors[k] * mvTimeSteps[k];

    if (mlLastErrorNum >= 0)
      mDerivative = (mvErrors[mlErrorNum] - mvErrors[mlLastErrorNum]) / afTimeStep;
    else
      mDerivative = T();

    mlLastErrorNum = mlErrorNum;
    ++mlErrorNum;
    if (mlErrorNum >= static_cast<int>(mvErrors.size())) mlErrorNum = 0;

    return aError * p + mIntegral * i + mDerivative * d;
  }

 private:
  std::vector<T> mvErrors;
  std::vector<float> mvTimeSteps;
  T mIntegral;
  T mDerivative;
  int mlErrorNum;      // slot the next sample goes into
  int mlLastErrorNum;  // slot of the last sample, -1 when there is none
};

}  // namespace kes
