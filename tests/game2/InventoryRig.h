#pragma once
// The inventory, its items and the message handler without the rest of the game: a recording
// stand-in for every call they make outside themselves (a player with a crosshair, health,
// power and lights; the notebook, the effects, scripts, sounds, texts, files and 2D drawing),
// and a game root holding the inventory and the message handler.

#include <doctest/doctest.h>
#include <tinyxml.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GameItem.h"
#include "GameItemLoader.h"
#include "GameMessageHandler.h"
#include "Init.h"
#include "Inventory.h"
#include "InventoryItem.h"
#include "InventoryWidgets.h"
#include "ItemTargets.h"
#include "TestSupport.h"
#include "system/String.h"

namespace invtest {

/// Records every call as text; images are fake handles that are never dereferenced.
class cRecordingItemTargets : public cItemTargets {
 public:
  explicit cRecordingItemTargets(cInit* apInit) : cItemTargets(apInit) {}

  std::vector<std::string> mvCalls;
  /// Draws of the latest frame: "img <file> x,y,z wxh r,g,b,a" and "text <text> x,y,z r,g,b,a".
  std::vector<std::string> mvDraws;
  /// Language texts by "Cat/Entry"; a missing one translates to empty.
  std::map<std::string, std::wstring> m_mapTexts;
  /// The resource folder of FindFile; empty: no file is found.
  std::string msDir;

  int mlCrossHair = 0;
  kes::cVector2f mvCrossHairPos{0, 0};
  float mfHealth = 100;
  float mfPower = 0;
  bool mbHasFlashlight = false;
  bool mbFlashlightOn = false;
  bool mbFlareBurning = false;
  bool mbGasMask = false;
  bool mbDead = false;
  int mlState = 0;
  int mlCollectables = 0;
  float mfPickedDist = 1;
  cInventoryItem* mpItemInUse = nullptr;
  std::vector<std::string> mvHudModels;
  std::string msHeldHudModel;
  bool mbEntityReacts = false;
  bool mbNotebook = false;

  /// Recorded calls since the last Take, then forgotten.
  std::vector<std::string> Take() {
    std::vector<std::string> vCalls;
    vCalls.swap(mvCalls);
    return vCalls;
  }
  bool Called(const std::string& asCall) const {
    for (const std::string& s : mvCalls)
      if (s == asCall) return true;
    return false;
  }
  /// The draws whose text begins with asPrefix.
  std::vector<std::string> Draws(const std::string& asPrefix) const {
    std::vector<std::string> vDraws;
    for (const std::string& s : mvDraws)
      if (s.compare(0, asPrefix.size(), asPrefix) == 0) vDraws.push_back(s);
    return vDraws;
  }

  int GetCrossHairState() override { return mlCrossHair; }
  void SetCrossHairState(int alState) override { mlCrossHair = alState; }
  void SetCrossHairPos(const kes::cVector2f& avPos) override { mvCrossHairPos = avPos; }
  float GetHealth() override { return mfHealth; }
  void SetHealth(float afHealth) override {
    mfHealth = afHealth;
    mvCalls.push_back("health " + Num(afHealth));
  }
  bool PlayerIsDead() override { return mbDead; }
  float GetPower() override { return mfPower; }
  void AddPower(float afAmount) override { mfPower = std::min(100.0f, std::max(0.0f, mfPower + afAmount)); }
  bool HasFlashlight() override { return mbHasFlashlight; }
  void SetHasFlashlight(bool abX) override { mbHasFlashlight = abX; }
  bool FlashlightIsOn() override { return mbFlashlightOn; }
  bool GlowStickIsOn() override { return false; }
  bool FlareIsBurning() override { return mbFlareBurning; }
  void SetFlareActive(bool abX) override {
    mbFlareBurning = abX;
    mvCalls.push_back(abX ? "flare on" : "flare off");
  }
  void StartFlashLightButton() override { mvCalls.push_back("flashlight button"); }
  void StartGlowStickButton() override { mvCalls.push_back("glowstick button"); }
  void AddCollectable() override { ++mlCollectables; }
  int GetPlayerState() override { return mlState; }
  void ChangePlayerState(int alState) override {
    mlState = alState;
    mvCalls.push_back("state " + std::to_string(alState));
  }
  void SetItemInUse(cInventoryItem* apItem) override { mpItemInUse = apItem; }
  float GetPickedDist() override { return mfPickedDist; }
  kes::cCamera3D* GetCamera() override { return mpCamera; }
  kes::cCamera3D* mpCamera = nullptr;

  bool HasHudModel(const kes::tString& asName) override {
    for (const std::string& s : mvHudModels)
      if (kes::cString::ToLowerCase(s) == kes::cString::ToLowerCase(asName)) return true;
    return false;
  }
  void LoadHudModel(const kes::tString& asFile) override { mvCalls.push_back("load hud " + asFile); }
  kes::tString GetHeldHudModelName() override { return msHeldHudModel; }
  void EquipHudModel(const kes::tString& asName, int alState, cInventoryItem* apItem) override {
    msHeldHudModel = asName;
    mlState = alState;
    mvCalls.push_back("equip " + asName + " " + std::to_string(alState) + (apItem ? " " + apItem->GetName() : ""));
  }

  bool NotebookIsActive() override { return mbNotebook; }
  void SetNotebookActive(bool abX) override {
    mbNotebook = abX;
    mvCalls.push_back(abX ? "notebook open" : "notebook close");
  }
  void AddNote(const kes::tWString& asName, const kes::tString& asCat, const kes::tString& asEntry) override {
    mvCalls.push_back("note " + kes::cString::To8Char(asName) + " " + asCat + "/" + asEntry);
  }
  void ShowLastNote() override { mvCalls.push_back("show note"); }
  bool NumericalPanelIsActive() override { return false; }
  bool RadioIsShowingText() override { return mbRadioText; }
  bool mbRadioText = false;

  void AddSubTitle(const kes::tWString& asText, float afTime, bool abRemove) override {
    mvCalls.push_back("subtitle " + kes::cString::To8Char(asText) + " " + Num(afTime) + (abRemove ? " 1" : " 0"));
  }
  void SetDepthOfFieldActive(bool abX, float afTime) override {
    mvCalls.push_back(std::string("dof ") + (abX ? "on " : "off ") + Num(afTime));
  }
  bool GasMaskIsActive() override { return mbGasMask; }
  void SetGasMaskActive(bool abX) override { mbGasMask = abX; }

  bool EntityUseItem(iGameEntity* apEntity, cInventoryItem* apItem) override {
    (void)apEntity;
    (void)apItem;
    return mbEntityReacts;
  }
  void DropEntity(const kes::tString& asFile, const kes::tString& asName) override {
    mvCalls.push_back("drop " + asFile + " " + asName);
  }
  void RunScriptCommand(const kes::tString& asCommand) override { mvCalls.push_back("run " + asCommand); }
  void PlayGuiSound(const kes::tString& asName) override { mvCalls.push_back("sound " + asName); }
  kes::tWString Translate(const kes::tString& asCat, const kes::tString& asEntry) override {
    auto it = m_mapTexts.find(asCat + "/" + asEntry);
    return it != m_mapTexts.end() ? it->second : kes::tWString();
  }
  kes::tString FindFile(const kes::tString& asName) override {
    if (msDir.empty()) return "";
    const std::string sPath = msDir + "/" + asName;
    return kestest::FileExists(sPath) ? sPath : "";
  }
  kes::tString GetInputName(const kes::tString& asAction) override { return asAction == "Flashlight" ? "F" : ""; }

  kes::cGfxObject* CreateImage(const kes::tString& asFile, const kes::tString& asMaterial) override {
    if (msetMissingImages.count(asFile)) return nullptr;
    (void)asMaterial;
    mvImageNames.push_back(asFile);
    // A handle only: the inventory passes it back here and never looks inside.
    return reinterpret_cast<kes::cGfxObject*>(mvHandles + mvImageNames.size());
  }
  void DestroyImage(kes::cGfxObject* apObject) override { (void)apObject; }
  kes::cVector2f GetImageSize(kes::cGfxObject* apObject) override {
    (void)apObject;
    return kes::cVector2f(64, 64);
  }
  void DrawImage(kes::cGfxObject* apObject, const kes::cVector3f& avPos, const kes::cVector2f& avSize,
                 const kes::cColor& aColor) override {
    if (apObject == nullptr) return;
    mvDraws.push_back("img " + ImageName(apObject) + " " + Vec(avPos) + " " + Num(avSize.x) + "x" + Num(avSize.y) +
                      " " + Col(aColor));
  }
  kes::iFontData* GetFont() override { return nullptr; }
  void DrawText(const kes::cVector3f& avPos, const kes::cVector2f& avSize, const kes::cColor& aColor,
                kes::eFontAlign aAlign, const kes::tWString& asText) override {
    (void)avSize;
    (void)aAlign;
    mvDraws.push_back("text " + kes::cString::To8Char(asText) + " " + Vec(avPos) + " " + Col(aColor));
  }
  void DrawWrappedText(const kes::cVector3f& avPos, float afWidth, float afRowHeight, const kes::cVector2f& avSize,
                       const kes::cColor& aColor, kes::eFontAlign aAlign, const kes::tWString& asText) override {
    (void)afWidth;
    (void)afRowHeight;
    DrawText(avPos, avSize, aColor, aAlign, asText);
  }

  /// Images no resource folder has.
  std::set<std::string> msetMissingImages;
  std::vector<std::string> mvImageNames;

  std::string ImageName(kes::cGfxObject* apObject) const {
    size_t lIdx = reinterpret_cast<const char*>(apObject) - mvHandles;
    return lIdx >= 1 && lIdx <= mvImageNames.size() ? mvImageNames[lIdx - 1] : "?";
  }
  static std::string Num(float afX) {
    char sBuf[32];
    snprintf(sBuf, sizeof(sBuf), "%g", afX);
    return sBuf;
  }
  static std::string Vec(const kes::cVector3f& v) { return Num(v.x) + "," + Num(v.y) + "," + Num(v.z); }
  static std::string Col(const kes::cColor& c) { return Num(c.r) + "," + Num(c.g) + "," + Num(c.b) + "," + Num(c.a); }

 private:
  char mvHandles[4096] = {};
};

/// A game root with the inventory and the message handler over the recording targets. Item
/// entity files go into a temporary resource folder.
struct cInventoryRig {
  kestest::cLogCapture log;
  cInit init;
  cRecordingItemTargets targets{&init};
  std::unique_ptr<cInventory> inventory;
  std::unique_ptr<cGameMessageHandler> messages;

  explicit cInventoryRig(const std::string& asTag) : log(asTag + "_log") {
    targets.msDir = kestest::MakeTempDir(asTag);
    inventory.reset(new cInventory(&init, &targets));
    messages.reset(new cGameMessageHandler(&init, &targets));
    init.mpInventory = inventory.get();
    init.mpGameMessageHandler = messages.get();
    init.mbFlashItems = true;
    targets.Take();
  }
  ~cInventoryRig() {
    init.mpInventory = nullptr;
    init.mpGameMessageHandler = nullptr;
  }

  cInventory& Inv() { return *inventory; }

  /// Writes "<name>.ent" with the GAME attributes given (as XML attribute text).
  void WriteItemFile(const std::string& asName, const std::string& asGameAttributes,
                     const std::string& asSubType = "") {
    REQUIRE(kestest::WriteFile(
        targets.msDir + "/" + asName + ".ent",
        "<Entity><MAIN Type=\"Item\" Subtype=\"" + asSubType + "\"/><GAME " + asGameAttributes + "/></Entity>"));
  }
  /// A world item read from the GAME attributes (as the item loader reads them), named asName,
  /// from the entity file asFile.
  std::unique_ptr<cGameItem> WorldItem(const std::string& asName, const std::string& asGameAttributes,
                                       const std::string& asFile = "item.ent") {
    std::unique_ptr<cGameItem> pItem(new cGameItem(&init, asName));
    TiXmlDocument doc;
    doc.Parse(("<Entity><GAME " + asGameAttributes + "/></Entity>").c_str());
    cItemEntityLoader::ReadGameElement(pItem.get(), doc.RootElement(), asFile, &targets);
    pItem->SetFileName(asFile);
    return pItem;
  }
  /// The name of the item in slot alSlot, or "-".
  std::string SlotItem(int alSlot) {
    cInventoryItem* pItem = Inv().GetSlots()[alSlot]->GetItem();
    return pItem ? pItem->GetName() : "-";
  }
  /// Puts the pointer at a virtual-screen position.
  void PointAt(float afX, float afY) { Inv().AddMousePos(kes::cVector2f(afX, afY) - Inv().GetMousePos()); }
  /// The centre of slot alSlot.
  void PointAtSlot(int alSlot) {
    const kes::cRect2f& r = Inv().GetSlots()[alSlot]->GetRect();
    PointAt(r.x + r.w / 2, r.y + r.h / 2);
  }
  void Click(kes::eMButton aButton = kes::eMButton_Left) {
    Inv().OnMouseDown(aButton);
    Inv().OnMouseUp(aButton);
  }
  /// Lifts the item of slot alFrom and releases it over slot alTo.
  void Drag(int alFrom, int alTo) {
    PointAtSlot(alFrom);
    Inv().OnMouseDown(kes::eMButton_Left);
    PointAtSlot(alTo);
    Inv().OnMouseUp(kes::eMButton_Left);
  }
  /// One frame's draws.
  void Frame() {
    targets.mvDraws.clear();
    Inv().OnDraw();
  }
};

}  // namespace invtest
