#pragma once
// A hold on an entity that its world may delete on its own, such as a sound entity that is over
// or a particle system that has died, by something that does not own it.

namespace kes {

class cWorld3D;
class cSoundEntity;
class cParticleSystem3D;

/// The world may make another entity at a deleted one's address: the serial tells the two apart
/// where the address alone would take the new one for the old. Made for cSoundEntity and
/// cParticleSystem3D.
template <class T>
class cEntityRef {
 public:
  cEntityRef() = default;
  cEntityRef(T* apEntity) : mpEntity(apEntity), mlSerial(apEntity ? apEntity->GetSerial() : 0) {}

  /// The entity if apWorld still has it and it is the one that was held; null otherwise.
  T* Get(cWorld3D* apWorld) const;
  /// Whether an entity is held, whether or not it still exists.
  bool IsSet() const { return mpEntity != nullptr; }

 private:
  T* mpEntity = nullptr;
  unsigned long long mlSerial = 0;
};

typedef cEntityRef<cSoundEntity> cSoundEntityRef;
typedef cEntityRef<cParticleSystem3D> cParticleSystemRef;

}  // namespace kes
