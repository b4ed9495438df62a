#pragma once
// The force area: a box of a map that pushes the bodies and characters inside it along its own
// up axis until they move at a destination speed that way, like a draught or a stream.

#include "GameArea.h"

class cGameForceArea_SaveData : public iGameEntity_SaveData {
  kSerializableClassInit(cGameForceArea_SaveData)
 public:
  kes::cVector3f mvSize{kAreaSizeNotGiven, kAreaSizeNotGiven, kAreaSizeNotGiven};
  float mfMaxForce = 1;
  float mfConstant = 1;
  float mfDestSpeed = 1;
  float mfMaxMass = 0;
  bool mbMulWithMass = false;
  bool mbAffectCharacters = true;
  bool mbAffectBodies = true;
  bool mbForceAtPoint = false;
  /// The numbers the map's script gave when it set the area up; not given when it gave none.
  float mfScriptMaxForce = kAreaScriptNotGiven;
  float mfScriptConstant = kAreaScriptNotGiven;
  float mfScriptDestSpeed = kAreaScriptNotGiven;
  float mfScriptMaxMass = kAreaScriptNotGiven;
};

class cGameForceArea : public iGameEntity {
 public:
  cGameForceArea(cInit* apInit, const kes::tString& asName);

  /// Takes the force direction from the area body's placement: its local up axis in world space.
  void Setup();

  /// Upper limit of the force (N) before the mass factor; 0: none.
  void SetMaxForce(float afX) { mfMaxForce = afX; }
  float GetMaxForce() const { return mfMaxForce; }
  /// Force (N) per m/s of missing speed.
  void SetConstant(float afX) { mfConstant = afX; }
  float GetConstant() const { return mfConstant; }
  /// m/s along the force direction the area drives bodies to; it never brakes.
  void SetDestSpeed(float afX) { mfDestSpeed = afX; }
  float GetDestSpeed() const { return mfDestSpeed; }
  /// kg; bodies without a game entity that are heavier are left alone.
  void SetMaxMass(float afX) { mfMaxMass = afX; }
  float GetMaxMass() const { return mfMaxMass; }
  void SetMulWithMass(bool abX) { mbMulWithMass = abX; }
  bool GetMulWithMass() const { return mbMulWithMass; }
  void SetAffectCharacters(bool abX) { mbAffectCharacters = abX; }
  bool GetAffectCharacters() const { return mbAffectCharacters; }
  void SetAffectBodies(bool abX) { mbAffectBodies = abX; }
  bool GetAffectBodies() const { return mbAffectBodies; }
  /// The force acts at the contact point instead of the centre of mass.
  void SetForceAtPoint(bool abX) { mbForceAtPoint = abX; }
  bool GetForceAtPoint() const { return mbForceAtPoint; }
  /// Keeps the numbers as the map's script gives them: the script sets the area up at the map's
  /// first visit only, and a loaded save's refused number falls back to them.
  void KeepScriptValues();

  /// Unit length, world space; zero until Setup.
  const kes::cVector3f& GetForceDir() const { return mvForceDir; }

  void Update(float afTimeStep) override;
  void OnPostSceneDraw() override {}

  iGameEntity_SaveData* CreateSaveData() override { return new cGameForceArea_SaveData(); }
  void SaveToSaveData(iGameEntity_SaveData* apSaveData) override;
  void LoadFromSaveData(iGameEntity_SaveData* apSaveData) override;

 private:
  /// The force towards mfDestSpeed for a speed along the direction; 0 when none is missing.
  float ForceForSpeed(float afSpeed, float afMass) const;

  float mfMaxForce = 1;
  float mfConstant = 1;
  float mfDestSpeed = 1;
  float mfMaxMass = 0;
  bool mbMulWithMass = false;
  bool mbAffectCharacters = true;
  bool mbAffectBodies = true;
  bool mbForceAtPoint = false;
  kes::cVector3f mvForceDir{0, 0, 0};
  float mfScriptMaxForce = kAreaScriptNotGiven;
  float mfScriptConstant = kAreaScriptNotGiven;
  float mfScriptDestSpeed = kAreaScriptNotGiven;
  float mfScriptMaxMass = kAreaScriptNotGiven;
};

class cAreaLoader_GameForceArea : public iGameAreaLoader {
 public:
  using iGameAreaLoader::iGameAreaLoader;

 protected:
  iGameEntity* CreateArea(const kes::tString& asName) override { return new cGameForceArea(mpInit, asName); }
  void AfterCreate(iGameEntity* apEntity) override { static_cast<cGameForceArea*>(apEntity)->Setup(); }
};
