#pragma once
// The base of the 3D world's lights: a light with a kind and a falloff map.
// Stand-in until the scene module is built: the kind, position, falloff map and attenuation
// texture that the lit materials read; no entity, no shadows, no sector visibility.

#include "scene/Light.h"
#include "system/String.h"

namespace kes {

class iTexture;

/// The kinds of 3D light; the lit materials choose their programs by it.
enum eLight3DType : int { eLight3DType_Point = 0, eLight3DType_Spot = 1, eLight3DType_LastEnum };

/// The stand-in owns none of its textures: whoever sets them releases them.
class iLight3D : public iLight {
 public:
  iLight3D(const tString& asName, eLight3DType aType) : msName(asName), mLightType(aType) {}
  ~iLight3D() override = default;

  const tString& GetName() const { return msName; }
  eLight3DType GetLightType() const { return mLightType; }

  cVector3f GetLightPosition() override { return mvPosition; }
  void SetPosition(const cVector3f& avPos) { mvPosition = avPos; }

  /// The attenuation profile: intensity over distance, from the light (left) to its range
  /// (right). Null when the light has none. Setting it drops the attenuation texture made from
  /// the previous one.
  iTexture* GetFalloffMap() const { return mpFalloffMap; }
  void SetFalloffMap(iTexture* apTexture) {
    mpFalloffMap = apTexture;
    mpAttenuationTexture = nullptr;
  }

  /// The texture the fallback light materials derive from the falloff map on first use and
  /// keep here; null until then.
  iTexture* GetAttenuationTexture() const { return mpAttenuationTexture; }
  void SetAttenuationTexture(iTexture* apTexture) { mpAttenuationTexture = apTexture; }

 protected:
  tString msName;
  eLight3DType mLightType;
  cVector3f mvPosition;
  iTexture* mpFalloffMap = nullptr;
  iTexture* mpAttenuationTexture = nullptr;
};

}  // namespace kes
