#pragma once
// The GUI module: owns the GUI sets, the skins, the five GUI materials and the graphics
// elements made for it to keep; routes the game's mouse and keyboard input to the focused set
// and draws the sets from the frame's two draw hooks. A global updateable ("KES_Gui").

#include <list>
#include <map>

#include "game/Updateable.h"
#include "gui/GuiTypes.h"
#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {

class cResources;
class cGraphics;
class cSound;
class cScene;
class cGuiSet;
class cGuiSkin;
class cGuiGfxElement;
class iGuiMaterial;

/// Made by the engine root and reached through it. Failures are a null result and a log line
/// naming the file; unknown skin names a warning and the kind's LastEnum value. Main thread only.
class cGui : public iUpdateable {
 public:
  cGui();
  /// Deletes the sets, the skins, the kept elements and the materials.
  virtual ~cGui();

  cGui(const cGui&) = delete;
  cGui& operator=(const cGui&) = delete;

  /// Keeps the four modules (none owned), makes the five materials and the skin name tables.
  void Init(cResources* apResources, cGraphics* apGraphics, cSound* apSound, cScene* apScene);

  //-------------------------------------------------------------------------------------
  // Skins and sets

  /// Loads a skin file found through the file searcher; its name is the file name without
  /// extension. Null (the skin has logged why) when the file cannot be read. A second skin of
  /// a name already loaded is refused with a warning and the first one returned.
  cGuiSkin* CreateSkin(const tString& asFile);
  cGuiSkin* GetSkin(const tString& asName) const;

  /// A new set with the skin (null allowed). A second set of a name already in use is refused
  /// with a warning and the existing set returned.
  cGuiSet* CreateSet(const tString& asName, cGuiSkin* apSkin);
  /// The set of that exact name, or null.
  cGuiSet* GetSetFromName(const tString& asName) const;
  /// Deletes a set of this module; null and unknown sets are ignored. Destroying the focused
  /// set leaves no set focused.
  void DestroySet(cGuiSet* apSet);

  /// The set that receives input; null for none.
  void SetFocus(cGuiSet* apSet) { mpSetInFocus = apSet; }
  /// An unknown name keeps the current focus.
  void SetFocusByName(const tString& asSetName);
  cGuiSet* GetFocusedSet() const { return mpSetInFocus; }

  //-------------------------------------------------------------------------------------
  // Skin name tables: exact names, with case.

  eGuiSkinGfx GetSkinGfxFromString(const tString& asType) const;
  eGuiSkinFont GetSkinFontFromString(const tString& asType) const;
  eGuiSkinAttribute GetSkinAttributeFromString(const tString& asType) const;

  //-------------------------------------------------------------------------------------
  // Graphics elements. With abAddToList the module keeps the element (it then animates and is
  // deleted with the module); every element is released through DestroyGfx.

  /// The material of a kind 0 to 4; null for other values.
  iGuiMaterial* GetMaterial(eGuiMaterial aType) const;

  cGuiGfxElement* CreateGfxFilledRect(const cColor& aColor, eGuiMaterial aMaterial, bool abAddToList = true);
  /// Null with an error line when the image manager cannot give the image.
  cGuiGfxElement* CreateGfxImage(const tString& asFile, eGuiMaterial aMaterial, const cColor& aColor = cColor(1, 1),
                                 bool abAddToList = true);
  /// Null with an error line when the texture manager cannot give the texture.
  cGuiGfxElement* CreateGfxTexture(const tString& asFile, eGuiMaterial aMaterial, const cColor& aColor = cColor(1, 1),
                                   bool abMipMaps = false, bool abAddToList = true);
  /// The numbered series asFile with 00, 01, ... before the extension, up to the first number
  /// missing; with abCreateAnimation it plays as the looping animation "Default". Null with an
  /// error line when number 00 gives no image.
  cGuiGfxElement* CreateGfxImageBuffer(const tString& asFile, eGuiMaterial aMaterial, bool abCreateAnimation = true,
                                       const cColor& aColor = cColor(1, 1), bool abAddToList = true);
  /// Removes the element from the kept list (when there) and deletes it; null is ignored.
  void DestroyGfx(cGuiGfxElement* apGfx);

  //-------------------------------------------------------------------------------------
  // Input for the focused set; each returns false without one, else whether a widget took
  // the message. Positions are in the set's virtual units; clicks and keys use the last one.

  bool SendMousePos(const cVector2f& avPos, const cVector2f& avRel);
  bool SendMouseClickDown(eGuiMouseButton aButton);
  bool SendMouseClickUp(eGuiMouseButton aButton);
  bool SendMouseDoubleClick(eGuiMouseButton aButton);
  bool SendKeyPress(const cKeyPress& aKey);

  //-------------------------------------------------------------------------------------
  // Updateable hooks

  /// Steps every set (name order), then every kept element; afTimeStep in seconds.
  void Update(float afTimeStep) override;
  /// Every set queues its draws; 3D sets render.
  void OnPostSceneDraw() override;
  /// 2D sets render, by ascending draw priority, equal priorities in name order.
  void OnPostGUIDraw() override;

  cResources* GetResources() const { return mpResources; }
  cGraphics* GetGraphics() const { return mpGraphics; }

 private:
  void GenerateSkinTypeStrings();

  typedef std::map<tString, cGuiSet*> tGuiSetMap;
  typedef std::map<tString, cGuiSkin*> tGuiSkinMap;

  cResources* mpResources;
  cGraphics* mpGraphics;
  cSound* mpSound;
  cScene* mpScene;
  cGuiSet* mpSetInFocus;
  tGuiSetMap m_mapSets;
  tGuiSkinMap m_mapSkins;
  iGuiMaterial* mvMaterials[eGuiMaterial_LastEnum];
  std::list<cGuiGfxElement*> mlstGfxElements;
  std::map<tString, eGuiSkinGfx> m_mapSkinGfxStrings;
  std::map<tString, eGuiSkinFont> m_mapSkinFontStrings;
  std::map<tString, eGuiSkinAttribute> m_mapSkinAttributeStrings;
  unsigned int mlLastRenderTime;
};

}  // namespace kes
