#pragma once
// A sound decoded whole into one OpenAL buffer; any number of sources may play it at once.

#include <list>

#include "OAL_AudioData.h"

class cOAL_Sample : public iOAL_AudioData {
 public:
  cOAL_Sample();
  /// Stops every source still playing the sample (each under its own lock).
  ~cOAL_Sample() override;

  void Destroy() override {}
  double GetProcessedBuffersTime() override { return 0; }
  ALuint* GetOALBufferPointer() override;
  void Update() override {}
  /// A source added twice is listed twice.
  void AddBoundSource(cOAL_Source* apSource) override;
  /// Removes every entry of the source.
  void RemoveBoundSource(cOAL_Source* apSource) override;
  bool HasBufferUnderrun() override { return false; }
  bool NeedsRebuffering() override { return false; }

  const std::list<cOAL_Source*>& GetBoundSources() const { return mlstBoundSources; }

 protected:
  std::list<cOAL_Source*> mlstBoundSources;
};
