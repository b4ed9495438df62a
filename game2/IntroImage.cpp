/*
 * Animates one textured quad and draws it in a virtual 800 by 600 screen. The setters store a goal
 * and a constant speed, Update advances position, brightness and alpha by those speeds and stops
 * them at their goals, and OnDraw turns the result into a quad. The position history links the
 * two: Update appends to it and OnDraw averages it. The owner must set mpLowLevelGraphics before
 * drawing, since the constructor leaves it null.
 */
#include "IntroImage.h"

#include <algorithm>

#include "graphics/LowLevelGraphics.h"

namespace {

/// The picture's size at depth 1, in virtual units.
const float kPictureWidth = 1024;
const float kPictureHeight = 784;

/// One eased value: moves by its speed towards its goal and stops there.
void EaseTowards(float& afValue, float afSpeed, float afGoal, float afTimeStep) {
  // At the goal nothing moves, so the speed left from a finished fade does no harm.
  if (afValue == afGoal) return;
  afValue += afSpeed * afTimeStep;
  // The sign of the speed tells from which side the goal is approached. A step past it lands
  // exactly on it: 0.95 at speed 1 with a step of 0.1 gives 1.05, cut to 1.
  if ((afSpeed > 0 && afValue >= afGoal) || (afSpeed < 0 && afValue <= afGoal)) afValue = afGoal;
}

float& Axis(kes::cVector3f& avVec, int alAxis) { return alAxis == 0 ? avVec.x : alAxis == 1 ? avVec.y : avVec.z; }

}  // namespace

cIntroImage::cIntroImage()
    : mpTexture(nullptr),
      mvVertices(4, kes::cVertex(kes::cColor(1, 1))),
      mpInit(nullptr),
      mpLowLevelGraphics(nullptr),
      mpTextureManager(nullptr) {
  Reset();
}

void cIntroImage::Reset() {
  mvPos = kes::cVector3f(0, 0, 0);
  mvGoalPos = kes::cVector3f(0, 0, 0);
  mvVel = kes::cVector3f(0, 0, 0);
  mvBrake = kes::cVector3f(1, 1, 1);
  mlstPosHistory.clear();
  mbActive = false;
  mfBrightness = 1;
  mfBrightnessSpeed = 0;
  mfBrightnessGoal = 1;
  mfAlpha = 1;
  mfAlphaSpeed = 0;
  mfAlphaGoal = 1;
}

void cIntroImage::MoveTo(const kes::cVector3f& avGoal, float afTime) {
  // A time of 0 jumps, which also avoids the division below.
  if (afTime == 0) {
    mvPos = avGoal;
    mvGoalPos = avGoal;
    mvVel = kes::cVector3f(0, 0, 0);
    return;
  }
  mvGoalPos = avGoal;
  mvVel = (avGoal - mvPos) / afTime;
}

void cIntroImage::FadeBrightnessTo(float afGoal, float afTime) {
  mfBrightnessGoal = afGoal;
  if (afTime == 0) {
    mfBrightness = afGoal;
    mfBrightnessSpeed = 0;
  } else {
    // The speed is taken from the present value, so a fade started in the middle of another goes
    // on without a jump.
    mfBrightnessSpeed = (afGoal - mfBrightness) / afTime;
  }
}

void cIntroImage::FadeAlphaTo(float afGoal, float afTime) {
  mfAlphaGoal = afGoal;
  if (afTime == 0) {
    mfAlpha = afGoal;
    mfAlphaSpeed = 0;
  } else {
    mfAlphaSpeed = (afGoal - mfAlpha) / afTime;
  }
}

void cIntroImage::Update(float afTimeStep) {
  if (mvPos != mvGoalPos) {
    for (int i = 0; i < 3; ++i) {
      const float v = Axis(mvVel, i);
      float& fPos = Axis(mvPos, i);
      // The brake holds back only a movement towards larger values: towards smaller ones the
      // distance is negative and the speed v is kept (or exceeded) to the goal.
      float fSpeed = v;
      // From depth 1 to 1.4 in 22 seconds v is about 0.018; with a brake of 0.5 the limit takes
      // over once less than about 0.036 is left.
      if (Axis(mvBrake, i) > 0) fSpeed = std::min(v, Axis(mvBrake, i) * (Axis(mvGoalPos, i) - fPos));
      fPos += fSpeed * afTimeStep;
    }
    // Each axis is stopped on its own, so one that arrives early waits at its goal for the others.
    for (int i = 0; i < 3; ++i) {
      const float v = Axis(mvVel, i);
      float& fPos = Axis(mvPos, i);
      const float fGoal = Axis(mvGoalPos, i);
      if ((v > 0 && fPos > fGoal) || (v < 0 && fPos < fGoal)) fPos = fGoal;
    }
    mlstPosHistory.push_back(mvPos);
    if (mlstPosHistory.size() > kMaxHistory) mlstPosHistory.pop_front();
  }
  EaseTowards(mfBrightness, mfBrightnessSpeed, mfBrightnessGoal, afTimeStep);
  EaseTowards(mfAlpha, mfAlphaSpeed, mfAlphaGoal, afTimeStep);
}

void cIntroImage::OnDraw() {
  kes::cVector3f p = mvPos;
  if (!mlstPosHistory.empty()) {
    p = kes::cVector3f(0, 0, 0);
    for (const kes::cVector3f& vPos : mlstPosHistory) p += vPos;
    p = p / static_cast<float>(mlstPosHistory.size());
  }
  // Reset leaves the depth at 0, so a picture that was never placed ends here, before the
  // division.
  if (p.z == 0) return;

  const float s = 1 / p.z;
  // Puts the point p at the screen centre: (512, 432) at depth 1 gives a corner at (-112, -132)
  // and a quad that reaches to (912, 652).
  const float fX = 400 - p.x * s, fY = 300 - p.y * s;
  const float fW = kPictureWidth * s, fH = kPictureHeight * s;
  const float c = std::min(1.0f, mfBrightness);
  const kes::cColor col(c, c, c, mfAlpha);
  const kes::cVector3f vCorners[4] = {{fX, fY, 0}, {fX + fW, fY, 0}, {fX + fW, fY + fH, 0}, {fX, fY + fH, 0}};
  const kes::cVector3f vTex[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  for (int i = 0; i < 4; ++i) mvVertices[i] = kes::cVertex(vCorners[i], vTex[i], col);

  mpLowLevelGraphics->SetTexture(0, mpTexture);
  mpLowLevelGraphics->SetBlendActive(true);
  mpLowLevelGraphics->SetBlendFunc(kes::eBlendFunc_SrcAlpha, kes::eBlendFunc_OneMinusSrcAlpha);
  mpLowLevelGraphics->DrawQuad(mvVertices);

  if (mfBrightness > 1) {
    // The excess brightness is added over the whole screen: the picture burns towards white.
    const float e = mfBrightness - 1;
    const kes::cVector3f vScreen[4] = {{0, 0, 0}, {800, 0, 0}, {800, 600, 0}, {0, 600, 0}};
    for (int i = 0; i < 4; ++i) mvVertices[i] = kes::cVertex(vScreen[i], vTex[i], kes::cColor(e, e, e, 1));
    // Without a texture and with both factors One, the plain colour is added to the screen: a
    // brightness of 1.5 adds 0.5 to each channel.
    mpLowLevelGraphics->SetTexture(0, nullptr);
    mpLowLevelGraphics->SetBlendFunc(kes::eBlendFunc_One, kes::eBlendFunc_One);
    mpLowLevelGraphics->DrawQuad(mvVertices);
  }
  mpLowLevelGraphics->SetBlendActive(false);
}
