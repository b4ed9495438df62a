#pragma once
// What every light has, in 2D and in 3D: colours, intensity and range, a linear fade of
// colour and range towards a destination, and a random flicker between an on look and an off
// look with optional fades, sounds and particle systems at each switch.

#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {

class cWorld3D;

/// A mix-in base; the owner calls UpdateLight once per logic step. Main thread only.
class iLight {
 public:
  iLight();
  virtual ~iLight() = default;

  //------------------------------------------------------------------------------------
  // Hooks of the concrete lights

  /// The range in world units: the radius of a point light, the length of a spot light's cone.
  virtual void SetFarAttenuation(float afX) = 0;
  /// Raising it above the range raises the range.
  virtual void SetNearAttenuation(float afX) = 0;
  /// The light's position in world space.
  virtual cVector3f GetLightPosition() = 0;
  virtual void OnFlickerOff() {}
  virtual void OnFlickerOn() {}
  virtual void OnSetDiffuse() {}

  //------------------------------------------------------------------------------------
  // Look

  /// The light's colour; its alpha is the specular strength. Calls OnSetDiffuse.
  void SetDiffuseColor(const cColor& aColor);
  const cColor& GetDiffuseColor() const { return mDiffuseColor; }
  void SetSpecularColor(const cColor& aColor) { mSpecularColor = aColor; }
  const cColor& GetSpecularColor() const { return mSpecularColor; }
  void SetIntensity(float afX) { mfIntensity = afX; }
  float GetIntensity() const { return mfIntensity; }
  float GetFarAttenuation() const { return mfFarAttenuation; }
  float GetNearAttenuation() const { return mfNearAttenuation; }
  void SetSourceRadius(float afX) { mfSourceRadius = afX; }
  float GetSourceRadius() const { return mfSourceRadius; }
  bool GetCastShadows() const { return mbCastShadows; }
  void SetCastShadows(bool abX) { mbCastShadows = abX; }
  bool GetAffectMaterial() const { return mbAffectMaterial; }
  void SetAffectMaterial(bool abX) { mbAffectMaterial = abX; }

  /// The world that made the light: it creates the flicker's sounds and particle systems.
  void SetWorld3D(cWorld3D* apWorld) { mpWorld3D = apWorld; }
  cWorld3D* GetWorld3D() const { return mpWorld3D; }

  //------------------------------------------------------------------------------------
  // Fade and flicker

  /// Fades colour and range linearly to the destination over afTime seconds (0 or less is
  /// taken as 0.0001); replaces a running fade.
  void FadeTo(const cColor& aCol, float afRadius, float afTime);
  bool IsFading() const { return mfFadeTime != 0; }

  /// Switches the flicker on or off and nothing else: the light keeps its current look.
  void SetFlickerActive(bool abX) { mbFlickering = abX; }
  bool GetFlickerActive() const { return mbFlickering; }
  /// Configures the flicker without switching it on; the current look becomes the on look,
  /// unless an earlier flicker holds the light off or fades it, when the light gets back the
  /// on look it had; a running fade is stopped. Lengths in seconds; names may be empty.
  void SetFlicker(const cColor& aOffCol, float afOffRadius, float afOnMinLength, float afOnMaxLength,
                  const tString& asOnSound, const tString& asOnPS, float afOffMinLength, float afOffMaxLength,
                  const tString& asOffSound, const tString& asOffPS, bool abFade, float afOnFadeLength,
                  float afOffFadeLength);

  /// The colour and range a running fade ends at.
  const cColor& GetFadeDestColor() const { return mDestCol; }
  float GetFadeDestRadius() const { return mfDestRadius; }

  /// The settings last given to SetFlicker; the on look is the look the light had then.
  const cColor& GetFlickerOnColor() const { return mFlickerOnColor; }
  float GetFlickerOnRadius() const { return mfFlickerOnRadius; }
  const cColor& GetFlickerOffColor() const { return mFlickerOffColor; }
  float GetFlickerOffRadius() const { return mfFlickerOffRadius; }
  float GetFlickerOnMinLength() const { return mfFlickerOnMinLength; }
  float GetFlickerOnMaxLength() const { return mfFlickerOnMaxLength; }
  float GetFlickerOffMinLength() const { return mfFlickerOffMinLength; }
  float GetFlickerOffMaxLength() const { return mfFlickerOffMaxLength; }
  const tString& GetFlickerOnSound() const { return msFlickerOnSound; }
  const tString& GetFlickerOnPS() const { return msFlickerOnPS; }
  const tString& GetFlickerOffSound() const { return msFlickerOffSound; }
  const tString& GetFlickerOffPS() const { return msFlickerOffPS; }
  bool GetFlickerFade() const { return mbFlickerFade; }
  float GetFlickerOnFadeLength() const { return mfFlickerOnFadeLength; }
  float GetFlickerOffFadeLength() const { return mfFlickerOffFadeLength; }

  /// One step of fade and flicker; afTimeStep in seconds.
  void UpdateLight(float afTimeStep);

 protected:
  cColor mDiffuseColor;
  cColor mSpecularColor;
  float mfIntensity;
  float mfFarAttenuation;
  float mfNearAttenuation;
  float mfSourceRadius;
  bool mbCastShadows;
  bool mbAffectMaterial;
  cWorld3D* mpWorld3D;

  // Fade
  cColor mColAdd;
  float mfRadiusAdd;
  cColor mDestCol;
  float mfDestRadius;
  float mfFadeTime;

  // Flicker
  bool mbFlickering;
  tString msFlickerOffSound;
  tString msFlickerOnSound;
  tString msFlickerOffPS;
  tString msFlickerOnPS;
  float mfFlickerOnMinLength;
  float mfFlickerOffMinLength;
  float mfFlickerOnMaxLength;
  float mfFlickerOffMaxLength;
  cColor mFlickerOffColor;
  float mfFlickerOffRadius;
  bool mbFlickerFade;
  float mfFlickerOnFadeLength;
  float mfFlickerOffFadeLength;
  cColor mFlickerOnColor;
  float mfFlickerOnRadius;
  bool mbFlickerOn;
  /// SetFlicker has run: mFlickerOnColor and mfFlickerOnRadius hold the light's own look.
  bool mbFlickerSet;
  float mfFlickerTime;
  float mfFlickerStateLength;
};

}  // namespace kes
