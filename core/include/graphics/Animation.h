#pragma once
// An animation resource: one track of key frames per animated node or bone, played over a
// fixed length in seconds. Kept by the mesh it came with, or loaded through the animation
// manager from its own file.

#include <vector>

#include "graphics/AnimationTrack.h"
#include "resources/ResourceBase.h"

namespace kes {

typedef std::vector<cAnimationTrack*> tAnimationTrackVec;

class cAnimation : public iResourceBase {
 public:
  /// A resource named asName, read from asFile; length 0, no tracks.
  cAnimation(const tString& asName, const tString& asFile);
  /// Deletes every track.
  ~cAnimation() override;

  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

  /// In seconds.
  float GetLength() const { return mfLength; }
  void SetLength(float afTime) { mfLength = afTime; }

  /// A new track of this animation, appended and owned.
  cAnimationTrack* CreateTrack(const tString& asName, unsigned int aFlags);
  /// No range check.
  cAnimationTrack* GetTrack(int alIndex) const { return mvTracks[alIndex]; }
  /// The first track of exactly that name, or null.
  cAnimationTrack* GetTrackByName(const tString& asName) const;
  int GetTrackNum() const { return static_cast<int>(mvTracks.size()); }
  /// Reserves room only; a negative count reserves nothing and a huge one is capped.
  void ResizeTracks(int alNum);

  /// The name a mesh's own animation goes by; empty for one loaded from its own file.
  const tString& GetAnimationName() const { return msAnimName; }
  void SetAnimationName(const tString& asName) { msAnimName = asName; }
  const tString& GetFileName() const { return msFileName; }

 private:
  tString msAnimName;
  tString msFileName;
  float mfLength;
  tAnimationTrackVec mvTracks;
};

}  // namespace kes
