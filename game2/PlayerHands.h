#pragma once
// The player's hands: own every hud model loaded from a ".hud" file, hold at most one in each
// of two slots (0: the hand-held lights, 1: the wielded item), move them between their equip
// and unequip poses and place them in front of the camera every step.

#include <list>
#include <map>
#include <memory>

#include "HudModel.h"
#include "game/Updateable.h"

namespace kes {
class cMeshEntity;
class cMeshManager;
}

class cInit;

class cPlayerHands final : public kes::iUpdateable {
 public:
  /// Number of hand slots.
  static constexpr int kSlotNum = 2;

  explicit cPlayerHands(cInit* apInit);
  /// Releases every model's mesh and destroys the models.
  ~cPlayerHands();
  cPlayerHands(const cPlayerHands&) = delete;
  cPlayerHands& operator=(const cPlayerHands&) = delete;

  /// Loads a ".hud" file (the extension is replaced by "hud"), creates the model of its type and
  /// registers it. False with an error naming the file when it cannot be found or read, lacks
  /// MAIN or its mesh cannot be loaded; false too when a model of that name is registered
  /// already (the new one is released).
  bool AddModelFromFile(const kes::tString& asFile);
  /// Loads apModel's mesh and registers it under its lower-case name; the hands take
  /// ownership either way. False (and apModel destroyed) when the mesh cannot be loaded or
  /// the name is taken.
  bool AddHudModel(iHudModel* apModel);
  /// The model described by the text of a ".hud" file, without its mesh; null with an error
  /// naming asFile when the text is not XML or has no MAIN element.
  static std::unique_ptr<iHudModel> ReadModel(const kes::tString& asText, const kes::tString& asFile);
  /// The model of that name in any letter case, else null.
  iHudModel* GetModel(const kes::tString& asName);

  /// Equips the named model in slot alNum (0 or 1), putting away what the slot holds first;
  /// an empty name only puts the slot's model away. An unknown name is logged and ignored.
  void SetCurrentModel(int alNum, const kes::tString& asName);
  /// The model in slot alNum (moving or resting), else null.
  iHudModel* GetCurrentModel(int alNum) const;
  /// The slot's model is being put away.
  bool IsUnequipping(int alNum) const;

  /// Moves and places the slots' models before the camera, and lights them with the light
  /// around them.
  void Update(float afTimeStep) override;
  /// Empties both slots at once, without movement or sound.
  void Reset() override;

  /// The slots' models leave the world; slots, states and progress are kept.
  void OnWorldExit();
  /// The slots' models enter the new world where they were, without the equip effect.
  void OnWorldLoad();

  /// Mean of the last camera rotations (pitch, yaw, 0): the models' orientation.
  const kes::cVector3f& GetSmoothRotation() const { return mvSmoothRotation; }

 private:
  /// Equipping and unequipping move through this; the result is the model's local matrix,
  /// false when the slot was emptied in this step.
  bool UpdateSlot(int alNum, float afTimeStep, kes::cMatrixf& a_mtxLocal);
  /// The light around a held model's entity, which it is drawn with from every side.
  kes::cColor LightAround(kes::cMeshEntity* apEntity) const;

  cInit* mpInit;
  kes::cMeshManager* mpMeshManager;

  std::list<kes::cVector3f> mlstRotations;
  int mlMaxRotations = 16;
  kes::cVector3f mvSmoothRotation = kes::cVector3f(0, 0, 0);

  std::map<kes::tString, iHudModel*> m_mapHudModels;
  iHudModel* mvCurrentHudModels[kSlotNum] = {nullptr, nullptr};
  int mlCurrentModelNum = kSlotNum;
};
