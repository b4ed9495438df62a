#include "PlayerFlashLight.h"

cPlayerFlashLight::cPlayerFlashLight(cInit* apInit) : mpInit(apInit) {}
cPlayerFlashLight::~cPlayerFlashLight() = default;
void cPlayerFlashLight::SetActive(bool) {}
void cPlayerFlashLight::SetDisabled(bool) {}
void cPlayerFlashLight::Update(float) {}
void cPlayerFlashLight::Reset() {}
bool cPlayerFlashLight::OnIntersect(kes::iPhysicsBody*, kes::cPhysicsRayParams*) { return true; }
