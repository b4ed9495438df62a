#pragma once
// Everything the inventory, its items, the item kinds, the world items and the message handler
// call outside themselves: the player and its hands, the notebook and the numerical panel, the
// effects, the radio, the script runner, the engine's 2D drawer, fonts, sounds, texts, files and
// input names. These modules decide what to call; this class makes the call, so that their
// behaviour can be driven and watched on its own.

#include <vector>

#include "GameTargets.h"
#include "graphics/FontData.h"

namespace kes {
class cGfxObject;
class iFontData;
class cCamera3D;
}  // namespace kes

class cInventoryItem;
class iGameEntity;

class cItemTargets : public iGameTargets {
 public:
  using iGameTargets::iGameTargets;

  // The player's vitals and lights. Health and power run from 0 to 100.
  virtual float GetHealth();
  /// At most 100; 0 or less starts the player's death.
  virtual void SetHealth(float afHealth);
  virtual float GetPower();
  /// Kept within 0 to 100 by the player.
  virtual void AddPower(float afAmount);
  virtual bool HasFlashlight();
  virtual void SetHasFlashlight(bool abX);
  virtual bool FlashlightIsOn();
  virtual bool GlowStickIsOn();
  virtual bool FlareIsBurning();
  virtual void SetFlareActive(bool abX);
  virtual void StartFlashLightButton();
  virtual void StartGlowStickButton();
  /// One more collectable in the player's statistics.
  virtual void AddCollectable();
  /// An ePlayerState value: 0 normal, 1 push, 2 move, 3 interact mode, 4 use item, 5 message,
  /// 6 grab, 7 weapon melee, 8 throw, 9 climb.
  virtual int GetPlayerState();
  virtual void ChangePlayerState(int alState);
  /// The item the use-item state (4) uses on the next entity the player interacts with.
  virtual void SetItemInUse(cInventoryItem* apItem);
  virtual cInventoryItem* GetItemInUse();
  /// Distance to the picked point of the body the player aims at.
  virtual float GetPickedDist();
  /// The player's camera, or null.
  virtual kes::cCamera3D* GetCamera();

  // The player's hands and their hud models (names compared without letter case).
  virtual bool HasHudModel(const kes::tString& asName);
  virtual void LoadHudModel(const kes::tString& asFile);
  /// The name of the model in hand slot 1; empty when none.
  virtual kes::tString GetHeldHudModelName();
  /// Puts a lit flare away (throwing it), puts the model into hand slot 1, hands it to the
  /// player's weapon state (7 melee, 8 throw; the throw model also keeps the item it throws) and
  /// changes the player to that state.
  virtual void EquipHudModel(const kes::tString& asName, int alState, cInventoryItem* apItem);

  // The overlays.
  virtual bool NotebookIsActive();
  virtual void SetNotebookActive(bool abX);
  /// A note titled asName whose text is the language entry asTextEntry of asTextCat.
  virtual void AddNote(const kes::tWString& asName, const kes::tString& asTextCat, const kes::tString& asTextEntry);
  /// Selects the note added last and shows the note page (3).
  virtual void ShowLastNote();
  virtual bool NumericalPanelIsActive();
  virtual void SetNumericalPanelActive(bool abX);
  virtual bool RadioIsShowingText();

  // Effects.
  /// Turns the depth of field on or off over afFadeTime seconds.
  virtual void SetDepthOfFieldActive(bool abX, float afFadeTime);
  virtual bool GasMaskIsActive();
  virtual void SetGasMaskActive(bool abX);

  // Game entities in the world.
  /// True when the entity reacted to the item used on it.
  virtual bool EntityUseItem(iGameEntity* apEntity, cInventoryItem* apItem);
  /// Creates the entity file in the current world under asName at DropStart, pushed along the
  /// view; nothing without a world or camera, or when the file gives no entity.
  virtual void DropEntity(const kes::tString& asEntityFile, const kes::tString& asName);
  /// Where an item dropped from the inventory starts: level ahead of the eyes, clear of the
  /// player's shape, or short of a wall in the way.
  kes::cVector3f DropStart();

  // Files and input.
  /// The full path of a bare file name in the resource folders; empty when none has it.
  virtual kes::tString FindFile(const kes::tString& asName);
  /// The key or button bound to the input action; empty when no action has that name.
  virtual kes::tString GetInputName(const kes::tString& asAction);

  // 2D drawing in the 800 by 600 virtual screen; z orders the queue, larger on top.
  /// An image of the 2D drawer, owned by the caller; null when no resource folder has the file
  /// (the caller names what needed it in its own log line).
  virtual kes::cGfxObject* CreateImage(const kes::tString& asFile, const kes::tString& asMaterial);
  virtual void DestroyImage(kes::cGfxObject* apObject);
  /// The image's own pixel size.
  virtual kes::cVector2f GetImageSize(kes::cGfxObject* apObject);
  /// A null image draws nothing.
  virtual void DrawImage(kes::cGfxObject* apObject, const kes::cVector3f& avPos, const kes::cVector2f& avSize,
                         const kes::cColor& aColor);
  /// "verdana.fnt" at size 16 with the characters 32 to 255, or null.
  virtual kes::iFontData* GetFont();
  /// One line of text, drawn as it is (no format).
  virtual void DrawText(const kes::cVector3f& avPos, const kes::cVector2f& avSize, const kes::cColor& aColor,
                        kes::eFontAlign aAlign, const kes::tWString& asText);
  /// Word-wrapped text: rows of at most afWidth, afRowHeight apart.
  virtual void DrawWrappedText(const kes::cVector3f& avPos, float afWidth, float afRowHeight,
                               const kes::cVector2f& avSize, const kes::cColor& aColor, kes::eFontAlign aAlign,
                               const kes::tWString& asText);

 private:
  kes::iFontData* mpFont = nullptr;
};

/// Builds a script command: the function, then the arguments in parentheses separated by a
/// comma and a blank; avNames are quoted, alNumber (when not null) follows them bare. False
/// with a warning naming the offender when a name holds a double quote or a line break, which
/// would break the command text.
bool BuildScriptCommand(const kes::tString& asFunction, const std::vector<kes::tString>& avNames, const int* apNumber,
                        kes::tString* apCommand);
