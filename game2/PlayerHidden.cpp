#include "PlayerHidden.h"

cPlayerHidden::cPlayerHidden(cInit* apInit) : mpInit(apInit) {}
cPlayerHidden::~cPlayerHidden() = default;
void cPlayerHidden::OnWorldLoad() {}
void cPlayerHidden::Reset() {}
void cPlayerHidden::Update(float) {}
void cPlayerHidden::Draw() {}
void cPlayerHidden::UnHide() {}
bool cPlayerHidden::HasLineOfSight(kes::iLight3D*, kes::iPhysicsWorld*) { return false; }
bool cPlayerHidden::OnIntersect(kes::iPhysicsBody*, kes::cPhysicsRayParams*) { return true; }
void cPlayerHidden::MeasureLight() {}
void cPlayerHidden::UpdateEnemyTooClose(float) {}
float cPlayerHidden::CloseFovOffset() const { return 0; }
void cPlayerHidden::ApplyFov() {}
void cPlayerHidden::SetImageTrail(bool, float) {}
void cPlayerHidden::PlayGui(const char*) {}
