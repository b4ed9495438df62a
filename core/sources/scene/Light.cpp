// Fades and flicker of every light.
#include "scene/Light.h"

#include "math/Math.h"
#include "scene/World3D.h"
#include "sound/SoundEntity.h"

namespace kes {

namespace {
// A fade over no time would divide by zero; it ends on the next step instead.
const float kMinFadeTime = 0.0001f;
}  // namespace

iLight::iLight()
    : mDiffuseColor(0, 0, 0, 1),
      mSpecularColor(0, 0, 0, 1),
      mfIntensity(1),
      mfFarAttenuation(0),
      mfNearAttenuation(0),
      mfSourceRadius(10),
      mbCastShadows(false),
      mbAffectMaterial(true),
      mpWorld3D(nullptr),
      mColAdd(0, 0, 0, 1),
      mfRadiusAdd(0),
      mDestCol(0, 0, 0, 1),
      mfDestRadius(0),
      mfFadeTime(0),
      mbFlickering(false),
      mfFlickerOnMinLength(0),
      mfFlickerOffMinLength(0),
      mfFlickerOnMaxLength(0),
      mfFlickerOffMaxLength(0),
      mFlickerOffColor(0, 0, 0, 1),
      mfFlickerOffRadius(0),
      mbFlickerFade(false),
      mfFlickerOnFadeLength(0),
      mfFlickerOffFadeLength(0),
      mFlickerOnColor(0, 0, 0, 1),
      mfFlickerOnRadius(0),
      mbFlickerOn(true),
      mbFlickerSet(false),
      mfFlickerTime(0),
      mfFlickerStateLength(0) {}

void iLight::SetDiffuseColor(const cColor& aColor) {
  mDiffuseColor = aColor;
  OnSetDiffuse();
}

void iLight::FadeTo(const cColor& aCol, float afRadius, float afTime) {
  if (afTime <= 0) afTime = kMinFadeTime;
  mColAdd.r = (aCol.r - mDiffuseColor.r) / afTime;
  mColAdd.g = (aCol.g - mDiffuseColor.g) / afTime;
  mColAdd.b = (aCol.b - mDiffuseColor.b) / afTime;
  mColAdd.a = (aCol.a - mDiffuseColor.a) / afTime;
  mfRadiusAdd = (afRadius - mfFarAttenuation) / afTime;
  mfDestRadius = afRadius;
  mDestCol = aCol;
  mfFadeTime = afTime;
}

void iLight::SetFlicker(const cColor& aOffCol, float afOffRadius, float afOnMinLength, float afOnMaxLength,
                        const tString& asOnSound, const tString& asOnPS, float afOffMinLength, float afOffMaxLength,
                        const tString& asOffSound, const tString& asOffPS, bool abFade, float afOnFadeLength,
                        float afOffFadeLength) {
  mFlickerOffColor = aOffCol;
  mfFlickerOffRadius = afOffRadius;
  mfFlickerOnMinLength = afOnMinLength;
  mfFlickerOnMaxLength = afOnMaxLength;
  mfFlickerOffMinLength = afOffMinLength;
  mfFlickerOffMaxLength = afOffMaxLength;
  msFlickerOnSound = asOnSound;
  msFlickerOnPS = asOnPS;
  msFlickerOffSound = asOffSound;
  msFlickerOffPS = asOffPS;
  mbFlickerFade = abFade;
  mfFlickerOnFadeLength = afOnFadeLength;
  mfFlickerOffFadeLength = afOffFadeLength;

  // The on look is the light's own. While an earlier flicker holds the light off or fades it,
  // the present look is the flicker's doing: taking it would dim the light a little more with
  // every call, down to black for a map that sets its flicker again and again.
  if (mbFlickerSet && (!mbFlickerOn || mfFadeTime > 0)) {
    SetDiffuseColor(mFlickerOnColor);
    SetFarAttenuation(mfFlickerOnRadius);
  } else {
    mFlickerOnColor = mDiffuseColor;
    mfFlickerOnRadius = mfFarAttenuation;
  }
  mbFlickerSet = true;
  mbFlickerOn = true;
  mfFlickerTime = 0;
  mfFadeTime = 0;
  mfFlickerStateLength = cMath::RandRectf(mfFlickerOnMinLength, mfFlickerOnMaxLength);
}

void iLight::UpdateLight(float afTimeStep) {
  // Fade
  if (mfFadeTime > 0) {
    // Through the setter, so that a 3D light's volume (and a spot's projection) follows the
    // range in every step it changes, also when a script runs the step itself.
    SetFarAttenuation(mfFarAttenuation + mfRadiusAdd * afTimeStep);
    mDiffuseColor.r += mColAdd.r * afTimeStep;
    mDiffuseColor.g += mColAdd.g * afTimeStep;
    mDiffuseColor.b += mColAdd.b * afTimeStep;
    mDiffuseColor.a += mColAdd.a * afTimeStep;
    OnSetDiffuse();

    mfFadeTime -= afTimeStep;
    if (mfFadeTime <= 0) {
      mfFadeTime = 0;
      SetDiffuseColor(mDestCol);
      SetFarAttenuation(mfDestRadius);
    }
  }

  // Flicker
  if (!mbFlickering || mfFadeTime > 0) return;

  auto PlaySound = [this](const tString& asName, const tString& asSound) {
    if (asSound.empty() || mpWorld3D == nullptr) return;
    cSoundEntity* pSound = mpWorld3D->CreateSoundEntity(asName, asSound, true);
    if (pSound) pSound->SetPosition(GetLightPosition());
  };

  if (mbFlickerOn && mfFlickerTime >= mfFlickerStateLength) {
    mbFlickerOn = false;
    if (mbFlickerFade) {
      FadeTo(mFlickerOffColor, mfFlickerOffRadius, mfFlickerOffFadeLength);
    } else {
      SetDiffuseColor(mFlickerOffColor);
      SetFarAttenuation(mfFlickerOffRadius);
    }
    PlaySound("FlickerOff", msFlickerOffSound);
    OnFlickerOff();
    mfFlickerTime = 0;
    mfFlickerStateLength = cMath::RandRectf(mfFlickerOffMinLength, mfFlickerOffMaxLength);
  } else if (!mbFlickerOn && mfFlickerTime >= mfFlickerStateLength) {
    mbFlickerOn = true;
    if (mbFlickerFade) {
      FadeTo(mFlickerOnColor, mfFlickerOnRadius, mfFlickerOnFadeLength);
    } else {
      SetDiffuseColor(mFlickerOnColor);
      SetFarAttenuation(mfFlickerOnRadius);
    }
    PlaySound("FlickerOn", msFlickerOnSound);
    OnFlickerOn();
    mfFlickerTime = 0;
    mfFlickerStateLength = cMath::RandRectf(mfFlickerOnMinLength, mfFlickerOnMaxLength);
  }
  mfFlickerTime += afTimeStep;
}

}  // namespace kes
