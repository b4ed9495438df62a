#pragma once
// One picture of the intro story: a textured quad that zooms and drifts towards a goal point,
// with a brightness (above 1 it burns towards white) and an alpha, each eased towards a goal.

#include <list>

#include "graphics/VertexBuffer.h"
#include "math/MathTypes.h"

namespace kes {
class iLowLevelGraphics;
class cTextureManager;
class iTexture;
}  // namespace kes

class cInit;

class cIntroImage {
 public:
  cIntroImage();

  /// Back to the start values: inactive, brightness and alpha 1 at rest, at the origin, brake 1.
  /// The texture is kept.
  void Reset();

  /// Moves the shown point towards avGoal in afTime seconds (0: at once).
  void MoveTo(const kes::cVector3f& avGoal, float afTime);
  void FadeBrightnessTo(float afGoal, float afTime);
  void FadeAlphaTo(float afGoal, float afTime);

  /// Moves the point and eases brightness and alpha; afTimeStep in seconds.
  void Update(float afTimeStep);
  /// Draws the picture at once through the low-level graphics, with the point averaged over the
  /// last updates that moved it at the screen centre. A picture at depth 0 draws nothing.
  void OnDraw();

  /// The picture point at the screen centre (x, y in picture units) and the depth z that divides
  /// the picture's size (1: 1024 by 784 units).
  kes::cVector3f mvPos;
  kes::cVector3f mvGoalPos;
  /// Movement per second.
  kes::cVector3f mvVel;
  /// Per axis above 0: the speed towards larger values is limited to this times the distance
  /// left, so such a movement slows down over its last stretch.
  kes::cVector3f mvBrake;
  /// The positions of the last updates that moved the picture, at most kMaxHistory.
  std::list<kes::cVector3f> mlstPosHistory;
  kes::iTexture* mpTexture;
  bool mbActive;
  float mfBrightness;
  float mfBrightnessSpeed;
  float mfBrightnessGoal;
  float mfAlpha;
  float mfAlphaSpeed;
  float mfAlphaGoal;
  kes::tVertexVec mvVertices;
  cInit* mpInit;
  kes::iLowLevelGraphics* mpLowLevelGraphics;
  kes::cTextureManager* mpTextureManager;

  /// The drawn point averages this many recorded positions, which smooths every start and
  /// change of a movement.
  static const size_t kMaxHistory = 14;
};
