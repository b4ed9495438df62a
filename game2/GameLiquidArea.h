#pragma once
// The liquid area: a pool whose surface is the top face of its box. Rigid bodies inside float
// through the physics layer's buoyancy and bob on small waves, whatever enters makes a splash
// chosen by its speed, the player swims where the liquid reaches above the middle of the body,
// and a camera inside the box shows the underwater effect in the liquid's colour.

#include "GameArea.h"

namespace kes {
class iPhysicsMaterial;
}

class cGameLiquidArea_SaveData : public iGameEntity_SaveData {
  kSerializableClassInit(cGameLiquidArea_SaveData)
 public:
  kes::cVector3f mvSize{kAreaSizeNotGiven, kAreaSizeNotGiven, kAreaSizeNotGiven};
  float mfDensity = 100;
  float mfLinearViscosity = 1;
  float mfAngularViscosity = 1;
  /// Empty when the liquid makes no splashes.
  kes::tString msPhysicsMaterial;
  kes::cColor mColor{0, 0, 0, 1};
  bool mbHasWaves = true;
  kes::cPlanef mSurfacePlane;
  /// The numbers and colour the map's script gave when it set the area up; not given when it
  /// gave none.
  float mfScriptDensity = kAreaScriptNotGiven;
  float mfScriptLinearViscosity = kAreaScriptNotGiven;
  float mfScriptAngularViscosity = kAreaScriptNotGiven;
  kes::cColor mScriptColor{kAreaScriptNotGiven, kAreaScriptNotGiven, kAreaScriptNotGiven, kAreaScriptNotGiven};
};

class cGameLiquidArea : public iGameEntity {
 public:
  cGameLiquidArea(cInit* apInit, const kes::tString& asName);

  /// Takes the flat surface from the area body: the top face of its box.
  void Setup();

  /// The physics material whose impact data gives the splashes. An empty name changes nothing;
  /// a name the current world does not know gives an error line naming the area and leaves the
  /// liquid without splashes.
  void SetPhysicsMaterial(const kes::tString& asName);
  kes::iPhysicsMaterial* GetPhysicsMaterial() { return mpPhysicsMaterial; }

  /// kg per cubic metre, handed to the buoyancy of bodies entering.
  void SetDensity(float afX) { mfDensity = afX; }
  float GetDensity() const { return mfDensity; }
  void SetLinearViscosity(float afX) { mfLinearViscosity = afX; }
  float GetLinearViscosity() const { return mfLinearViscosity; }
  void SetAngularViscosity(float afX) { mfAngularViscosity = afX; }
  float GetAngularViscosity() const { return mfAngularViscosity; }
  /// Taken by the underwater effect when it switches on.
  void SetColor(const kes::cColor& aColor) { mColor = aColor; }
  const kes::cColor& GetColor() const { return mColor; }
  void SetHasWaves(bool abX) { mbHasWaves = abX; }
  bool GetHasWaves() const { return mbHasWaves; }
  const kes::cPlanef& GetSurfacePlane() const { return mSurfacePlane; }

  /// Keeps the numbers and colour as the map's script gives them: the script sets the area up at
  /// the map's first visit only, and a loaded save's refused value falls back to them.
  void KeepScriptValues();

  void Update(float afTimeStep) override;
  void OnPostSceneDraw() override {}
  void OnPlayerPick() override {}

  /// The splash of a body entering: the particle system and sound of the material's impact
  /// data for the body's speed, at its centre of mass on the surface. Nothing without a material.
  void SplashEffect(kes::iPhysicsBody* apBody);

  iGameEntity_SaveData* CreateSaveData() override { return new cGameLiquidArea_SaveData(); }
  void SaveToSaveData(iGameEntity_SaveData* apSaveData) override;
  void LoadFromSaveData(iGameEntity_SaveData* apSaveData) override;

 private:
  /// World height of the surface: the top of the area body's box.
  float SurfaceHeight();
  void UpdateUnderwaterEffect();

  float mfDensity = 100;
  float mfLinearViscosity = 1;
  float mfAngularViscosity = 1;
  kes::cColor mColor{0, 0, 0, 1};
  kes::iPhysicsMaterial* mpPhysicsMaterial = nullptr;
  bool mbHasWaves = true;
  /// Height of the waves' two terms, in metres, scaled by 0.3 each.
  float mfWaveAmp = 0.04f;
  /// Speed factor of the waves on the time count.
  float mfWaveFreq = 3;
  /// Seconds of active update time; drives the waves.
  float mfTimeCount = 0;
  kes::cPlanef mSurfacePlane;
  float mfScriptDensity = kAreaScriptNotGiven;
  float mfScriptLinearViscosity = kAreaScriptNotGiven;
  float mfScriptAngularViscosity = kAreaScriptNotGiven;
  kes::cColor mScriptColor{kAreaScriptNotGiven, kAreaScriptNotGiven, kAreaScriptNotGiven, kAreaScriptNotGiven};
};

class cAreaLoader_GameLiquidArea : public iGameAreaLoader {
 public:
  using iGameAreaLoader::iGameAreaLoader;

 protected:
  iGameEntity* CreateArea(const kes::tString& asName) override { return new cGameLiquidArea(mpInit, asName); }
  void AfterCreate(iGameEntity* apEntity) override { static_cast<cGameLiquidArea*>(apEntity)->Setup(); }
};
