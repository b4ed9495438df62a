// The save games: saved maps in memory, save files and automatic saves.
#include "SaveHandler.h"

#include <algorithm>
#include <chrono>
#include <cwctype>
#include <filesystem>
#include <initializer_list>
#include <system_error>
#include <vector>

#include "EffectHandler.h"
#include "GameEntitySaveData.h"
#include "GameMusicHandler.h"
#include "GameSoundEnvHandler.h"
#include "GraphicsHelper.h"
#include "Init.h"
#include "Inventory.h"
#include "MapHandler.h"
#include "Notebook.h"
#include "Player.h"
#include "PlayerThrower.h"
#include "RadioHandler.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/Renderer3D.h"
#include "graphics/Texture.h"
#include "math/Math.h"
#include "resources/FileSearcher.h"
#include "resources/Resources.h"
#include "resources/TextureManager.h"
#include "scene/Portal.h"
#include "scene/PortalContainer.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/World3D.h"
#include "sound/MusicHandler.h"
#include "sound/Sound.h"
#include "system/Log.h"
#include "system/LowLevelSystem.h"
#include "system/Platform.h"
#include "system/SafeFileWrite.h"
#include "system/SerializeClass.h"
#include "system/System.h"
#include "system/WholeFile.h"

namespace {

// The order matters to PrepareSaveFolders, which goes through the list from the top: each folder
// stands after the one that contains it, so a parent exists by the time its child is created.
const wchar_t* const kSaveFolders[] = {
    L"Brassmoth",
    L"Brassmoth/Gloamfen/",
    L"Brassmoth/Gloamfen/Cindervale/",
    L"Brassmoth/Gloamfen/Cindervale/save",
    L"Brassmoth/Gloamfen/Cindervale/save/auto",
    L"Brassmoth/Gloamfen/Cindervale/save/spot",
    L"Brassmoth/Gloamfen/Cindervale/save/favorite",
};
// AutoSaveFileName ends its names in the same extension. The mask decides both which files
// Continue and AutoLoad can choose and which ones the trimming may delete.
const wchar_t* const kSaveMask = L"*.sav";
/// The longest file-name component the file systems take, in bytes.
constexpr size_t kMaxNameBytes = 255;
/// One sound update of this length makes a music stop take effect.
constexpr float kSoundFlushStep = 1.0f / 60.0f;
/// What a map keeps of its look when a saved value is refused: what its script gave, or what its
/// load set.
constexpr const char* kMapKeepsScripts = "the map keeps the value its script gave";
constexpr const char* kMapKeepsOwn = "the map keeps its own";

/// How the reader's lines about a save's values name them: the save file, and the entity (the
/// game, the player, a map, an entity of a map) with the part the value belongs to, as the owners'
/// lines about their values do.
kes::cSerializeLoadNaming SaveFileNaming(const kes::tString& asReadFrom) {
  // The document is named by the same text that ReadSaveFile later puts into msReadFrom, so the
  // reader's lines and the later ones about refused values name the file alike.
  kes::cSerializeLoadNaming naming;
  naming.msDocument = asReadFrom;
  // The keys in both tables are class names written out as strings, which the compiler does not
  // compare with the classes. Renaming a saved class means changing its key here as well.
  naming.m_mapClassNames = {{"cSavedGame", kSavedGameName}, {"cPlayer_GlobalSave", kSavedPlayerName}};
  naming.m_mapPartKinds = {{"cEngineJoint_SaveData", "joint"},
                           {"cEngineJointController_SaveData", "controller"},
                           {"cEngineLight_SaveData", "light"},
                           {"cEngineLightAttachBB_SaveData", "billboard"},
                           {"cEnginePS_SaveData", "particle system"},
                           {"cEngineBeam_SaveData", "beam"},
                           {"cEngineSound_SaveData", "sound"},
                           {"cGameTimer", "timer"},
                           {"cMapHandlerTimer_GlobalSave", "timer"},
                           {"cMapHandlerLoadedMap_GlobalSave", "map"},
                           {"cSceneLoadedMap_GlobalSave", "map"},
                           {"cMusic_GlobalSave", "song"},
                           {"cGameMusic_GlobalSave", "song"},
                           {"cInventoryItem_GlobalSave", "item"},
                           {"cNotebookTask_GlobalSave", "task"},
                           {"cPlayer_GlobalSave_CameraPS", "particle system"},
                           {"cScriptVar", "variable"}};
  return naming;
}

// Counts bytes after the conversion to 8-bit text, because kMaxNameBytes is a limit in bytes: in
// UTF-8 a letter such as é takes two of them, though it is one wide character.
size_t Utf8Length(const kes::tWString& asText) { return kes::cString::To8Char(asText).size(); }

// Joins the two parts and ends the result in one slash, so a file name can be appended directly.
// With an empty base, "save/auto" gives "save/auto/". When both parts are empty the result stays
// empty, as a lone slash would name the root of the file system.
kes::tWString FolderPath(const kes::tWString& asBase, const kes::tWString& asFolder) {
  kes::tWString sPath = asBase + asFolder;
  if (!sPath.empty() && sPath.back() != L'/') sPath += L'/';
  return sPath;
}

/// The folders Continue chooses from.
const wchar_t* const kContinueFolders[] = {L"save/auto/", L"save/spot/"};

using tFileTime = std::filesystem::file_time_type;

/// The modified time to the file system's finest step: saves a second apart or less are told
/// apart, which the calendar date is not. The earliest time when the file can't be queried.
tFileTime FileTime(const kes::tWString& asPath) {
  // The overload with an error code does not throw for a missing file, so a file deleted between
  // the listing and this query just counts as the oldest.
  std::error_code error;
  const tFileTime time = std::filesystem::last_write_time(kes::cString::To8Char(asPath), error);
  return error ? tFileTime::min() : time;
}

/// A file's name and its modified time, for the oldest and newest choices.
struct cSaveFileTime {
  // The bare name without its folder; whoever opens or deletes the file puts the folder in front
  // again.
  kes::tWString msName;
  tFileTime mTime;
};

// The folder must end in a slash, since each name is appended to it as it is. The files keep the
// order of the directory search, which settles ties in Newest and in the trimming.
std::vector<cSaveFileTime> ListFiles(const kes::tWString& asDir, const kes::tWString& asMask) {
  kes::tWStringList lstNames;
  kes::Platform::FindFileInDir(lstNames, asDir, asMask);
  std::vector<cSaveFileTime> vFiles;
  for (const kes::tWString& sName : lstNames) vFiles.push_back({sName, FileTime(asDir + sName)});
  return vFiles;
}

/// The newest of the files; of files of the same time the one listed first. Null for none.
const cSaveFileTime* Newest(const std::vector<cSaveFileTime>& avFiles) {
  // The result points into the caller's vector and is valid only as long as that vector lives and
  // is not changed. That is why the callers keep the list in a variable of their own.
  const cSaveFileTime* pLatest = nullptr;
  for (const cSaveFileTime& file : avFiles)
    if (pLatest == nullptr || file.mTime > pLatest->mTime) pLatest = &file;
  return pLatest;
}

/// Why a saved game cannot be played, or empty.
kes::tString CheckSavedGame(cSavedGame* apGame) {
  // Runs on a game just read from a file, before it replaces the one in memory. The tests go from
  // the cheapest to the lookup, and the first that fails gives the text for the error line.
  const kes::tString& sMap = apGame->mMapHandler.msCurrentMap;
  if (sMap.empty()) return "it names no current map";
  // The name is later joined with ".dae" and looked up as a map file, so it has to be a plain name
  // and not a path.
  if (sMap.find_first_of("/\\") != kes::tString::npos || sMap == "." || sMap == "..")
    return "its map name '" + sMap + "' has folder parts";
  // This has to be FindSavedWorld: GetSavedWorld would create the missing record, and the test
  // could never fail.
  if (apGame->FindSavedWorld(sMap) == nullptr) return "its map '" + sMap + "' has no saved state in it";
  return "";
}

}  // namespace

// The handler owns the saved game, which must exist before the body runs because Reset works on
// it. PrepareSaveFolders then settles msSavePath, the base of all file paths used here.
cSaveHandler::cSaveHandler(cInit* apInit) : iUpdateable("SaveHandler"), mpInit(apInit), mpSavedGame(new cSavedGame()) {
  Reset();
  PrepareSaveFolders();
}

// Deleting the saved game deletes its saved maps too, and through them their entity records.
cSaveHandler::~cSaveHandler() { delete mpSavedGame; }

void cSaveHandler::PrepareSaveFolders() {
  // Empty means the local folder: paths such as "save/auto/..." are then relative to the working
  // directory. The path is filled in only once a personal folder is known.
  msSavePath.clear();
  kes::tWString sPersonal = kes::GetSystemSpecialPath(kes::eSystemPath_Personal);
  if (sPersonal.empty()) {
    kes::Warning("Couldn't find a personal folder! Using the local folder instead!\n");
    return;
  }
  // Either kind of slash is accepted at the end. Reading the last character is valid because an
  // empty path has already returned above.
  if (sPersonal.back() != L'/' && sPersonal.back() != L'\\') sPersonal += L"/";
  // Must stay the same as the entry of kSaveFolders that contains the save folder, as the rest of
  // the code starts its file names with "save/" below this path.
  msSavePath = sPersonal + L"Brassmoth/Gloamfen/Cindervale/";

  for (const wchar_t* sFolder : kSaveFolders) {
    const kes::tWString sPath = sPersonal + sFolder;
    // A folder that already exists is not an error. After a failure the loop still tries the
    // remaining folders, but nothing sets the path again, so a single failed folder is enough to
    // switch to the local one.
    if (!kes::FolderExists(sPath) && !kes::CreateFolder(sPath)) {
      kes::Warning("Couldn't create save folder '%s'! Saving to local\n", kes::cString::To8Char(sPath).c_str());
      msSavePath.clear();
    }
  }
  // Comes last because it needs the final value of msSavePath.
  RemoveStaleTempFiles();
}

void cSaveHandler::RemoveStaleTempFiles() {
  // With an empty path the first entry below, L"", would stand for the working directory itself,
  // so nothing is swept there.
  if (msSavePath.empty()) return;
  // Each automatic save has a name of its own, so the temporary file of one killed half-way is
  // never swept by a later save of the same name: the start sweeps them all.
  for (const wchar_t* sFolder : {L"", L"save", L"save/auto", L"save/spot", L"save/favorite"})
    kes::RemoveStaleTempFilesIn(kes::cString::To8Char(msSavePath + sFolder));
}

//---------------------------------------------------------------------------------------
// Saved maps in memory

void cSaveHandler::SaveData(const kes::tString& asName) {
  // Creates the record at the map's first save and finds the same one again later. It is emptied
  // before it is refilled, since the code below adds to its lists: without the reset, a second
  // save of a map would hold its callbacks and entities twice.
  cSavedWorld* pSavedWorld = mpSavedGame->GetSavedWorld(asName);
  pSavedWorld->Reset();

  kes::cGame* pGame = mpInit->mpGame;
  if (pGame) {
    kes::cRenderer3D* pRenderer = pGame->GetGraphics()->GetRenderer3D();
    pSavedWorld->mAmbientColor = pRenderer->GetAmbientColor();
    pSavedWorld->mbFogActive = pRenderer->GetFogActive();
    pSavedWorld->mfFogStartDist = pRenderer->GetFogStart();
    pSavedWorld->mfFogEndDist = pRenderer->GetFogEnd();
    pSavedWorld->mFogColor = pRenderer->GetFogColor();
    pSavedWorld->mbFogCulling = pRenderer->GetFogCulling();
    pSavedWorld->mbSkyboxActive = pRenderer->GetSkyBoxActive();
    pSavedWorld->mSkyboxColor = pRenderer->GetSkyBoxColor();
    // The texture is stored by name, and LoadData creates the cube map again from it. An empty
    // name stands for no sky box.
    pSavedWorld->msSkyboxFile = pRenderer->GetSkyBox() ? pRenderer->GetSkyBox()->GetName() : "";

    // Cleared before the world is looked at, so that without a world or a portal container the
    // record holds no sectors rather than those of an earlier save.
    pSavedWorld->mlstSectors.Clear();
    kes::cWorld3D* pWorld = pGame->GetScene()->GetWorld3D();
    // Kept beside the renderer's current values, which may have changed since the script ran.
    // LoadData gives them back to the world, so they survive a save, a load and the next save.
    const kes::cWorldScriptLook look = pWorld ? pWorld->GetScriptLook() : kes::cWorldScriptLook();
    pSavedWorld->mScriptAmbientColor = look.mAmbientColor;
    pSavedWorld->mfScriptFogStartDist = look.mfFogStart;
    pSavedWorld->mfScriptFogEndDist = look.mfFogEnd;
    pSavedWorld->mScriptFogColor = look.mFogColor;
    pSavedWorld->mScriptSkyboxColor = look.mSkyboxColor;
    kes::cPortalContainer* pPortals = pWorld ? pWorld->GetPortalContainer() : nullptr;
    if (pPortals) {
      for (auto& entry : *pPortals->GetSectorMap()) {
        cSavedWorldSector sector;
        sector.msId = entry.second->GetName();
        sector.mAmbientColor = entry.second->GetAmbientColor();
        // A sector without an entry got no ambient from the script. Its record then keeps the NaN
        // colour it was created with, which LoadData recognises as not given.
        const auto scriptIt = look.m_mapSectorAmbients.find(sector.msId);
        if (scriptIt != look.m_mapSectorAmbients.end()) sector.mScriptAmbientColor = scriptIt->second;
        for (kes::cPortal* pPortal : *entry.second->GetPortalList()) {
          cSavedWorldSectorPortal portal;
          portal.mlId = pPortal->GetId();
          portal.mbActive = pPortal->GetActive();
          sector.mlstPortals.Add(portal);
        }
        pSavedWorld->mlstSectors.Add(sector);
      }
    }
  }

  if (cInventory* pInventory = mpInit->mpInventory) {
    // The lists take copies of the callbacks, not the inventory's pointers, so the record does not
    // depend on how long the inventory keeps its own objects.
    for (auto& entry : pInventory->GetUseCallbacks()) pSavedWorld->mlstUseCallbacks.Add(*entry.second);
    for (auto& entry : pInventory->GetPickupCallbacks()) pSavedWorld->mlstPickupCallbacks.Add(*entry.second);
    for (cInventoryCombineCallback* pCallback : pInventory->GetCombineCallbacks())
      pSavedWorld->mlstCombineCallbacks.Add(*pCallback);
  }

  if (mpInit->mpPlayer) mpInit->mpPlayer->AddSaveData(pSavedWorld);
  // The pointer is fetched once, so that the flag raised before the map handler collects its
  // records is lowered on the same thrower afterwards. It must not stay raised once the map
  // handler is done, and nothing between the two calls returns early.
  cPlayerThrower* pThrower = mpInit->mpPlayer ? mpInit->mpPlayer->GetThrower() : nullptr;
  if (pThrower) pThrower->SetSaving(true);
  if (mpInit->mpMapHandler) mpInit->mpMapHandler->AddSaveData(pSavedWorld);
  if (pThrower) pThrower->SetSaving(false);
  if (mpInit->mpSoundEnvHandler) mpInit->mpSoundEnvHandler->AddSaveData(pSavedWorld);
}

void cSaveHandler::LoadData(const kes::tString& asName) {
  // Never null: a map without a record gets a new one with default members, and those are applied
  // below just as saved values would be, for instance with the fog and the sky box off.
  cSavedWorld* pSavedWorld = mpSavedGame->GetSavedWorld(asName);

  if (kes::cGame* pGame = mpInit->mpGame) {
    kes::cRenderer3D* pRenderer = pGame->GetGraphics()->GetRenderer3D();
    // What is refused takes what the map's script gave, else stays as the map's load set it. The
    // world keeps the script's values again, for the next save.
    const kes::tString& sSource = pSavedWorld->msReadFrom;
    const kes::tString& sMap = pSavedWorld->msName;
    kes::cWorld3D* pWorld = pGame->GetScene()->GetWorld3D();
    // Rebuilt from the record's script values. It serves as the fallback for refused values below
    // and is handed to the world after the sectors have added theirs.
    kes::cWorldScriptLook look;
    look.mAmbientColor = pSavedWorld->mScriptAmbientColor;
    look.mfFogStart = pSavedWorld->mfScriptFogStartDist;
    look.mfFogEnd = pSavedWorld->mfScriptFogEndDist;
    look.mFogColor = pSavedWorld->mScriptFogColor;
    look.mSkyboxColor = pSavedWorld->mScriptSkyboxColor;
    // Needs aTo to hold the current colour on entry, because that is what remains when both the
    // saved and the script's colour are refused. UnusableSavedColor gives the reason as text, and
    // an empty text means the colour can be used. The sector name stays empty for the colours of
    // the whole map.
    auto LoadColor = [&](const char* asKey, const kes::cColor& aSaved, const kes::cColor& aScript, kes::cColor& aTo,
                         const kes::tString& asSector = "") {
      LoadSavedScriptValue(asKey, aSaved, UnusableSavedColor(aSaved), aScript, UnusableSavedColor(aScript), aTo,
                           sSource, sMap, kMapKeepsScripts, kMapKeepsOwn, asSector, "sector");
    };
    // Read from the renderer before any check, so that a value refused on both counts is written
    // back below unchanged.
    kes::cColor ambient = pRenderer->GetAmbientColor(), fogColor = pRenderer->GetFogColor();
    kes::cColor skyColor = pRenderer->GetSkyBoxColor();
    LoadColor("mAmbientColor", pSavedWorld->mAmbientColor, look.mAmbientColor, ambient);
    LoadColor("mFogColor", pSavedWorld->mFogColor, look.mFogColor, fogColor);
    LoadColor("mSkyboxColor", pSavedWorld->mSkyboxColor, look.mSkyboxColor, skyColor);
    float fFogStart = pRenderer->GetFogStart(), fFogEnd = pRenderer->GetFogEnd();
    // A view reaches past a map's bounds, but not this far.
    constexpr kes::cNumberRange kFogRange{0, 100000};
    // Each row ends with the saved number's target and the script's fallback. A saved start
    // distance of 250000 lies outside 0 to 100000, so the script's distance is taken; if the
    // script gave none, fFogStart keeps what the renderer had.
    const cSavedAreaNumber vFog[] = {
        {{"mfFogStartDist", pSavedWorld->mfFogStartDist, kFogRange, "farther than any view", fFogStart},
         look.mfFogStart},
        {{"mfFogEndDist", pSavedWorld->mfFogEndDist, kFogRange, "farther than any view", fFogEnd}, look.mfFogEnd},
    };
    LoadSavedScriptNumbers(vFog, sSource, sMap, kMapKeepsScripts, kMapKeepsOwn);
    pRenderer->SetAmbientColor(ambient);
    pRenderer->SetFogActive(pSavedWorld->mbFogActive);
    pRenderer->SetFogStart(fFogStart);
    pRenderer->SetFogEnd(fFogEnd);
    pRenderer->SetFogColor(fogColor);
    pRenderer->SetFogCulling(pSavedWorld->mbFogCulling);
    pRenderer->SetSkyBoxActive(pSavedWorld->mbSkyboxActive);
    pRenderer->SetSkyBoxColor(skyColor);

    kes::cPortalContainer* pPortals = pWorld ? pWorld->GetPortalContainer() : nullptr;
    kes::cContainerListIterator<cSavedWorldSector> sectorIt = pSavedWorld->mlstSectors.GetIterator();
    while (pPortals && sectorIt.HasNext()) {
      cSavedWorldSector& saved = sectorIt.Next();
      kes::cSector* pSector = pPortals->GetSector(saved.msId);
      // A saved sector that the loaded map does not have is passed over together with its portals,
      // and the loop goes on with the next one.
      if (pSector == nullptr) continue;
      // Only a usable colour is entered, so a sector the script gave nothing stays absent from the
      // table. SaveData reads absence the same way at the next save.
      if (UnusableSavedColor(saved.mScriptAmbientColor).empty())
        look.m_mapSectorAmbients[saved.msId] = saved.mScriptAmbientColor;
      kes::cColor sectorAmbient = pSector->GetAmbientColor();
      LoadColor("mAmbientColor", saved.mAmbientColor, saved.mScriptAmbientColor, sectorAmbient, saved.msId);
      pSector->SetAmbientColor(sectorAmbient);
      kes::cContainerListIterator<cSavedWorldSectorPortal> portalIt = saved.mlstPortals.GetIterator();
      while (portalIt.HasNext()) {
        cSavedWorldSectorPortal& savedPortal = portalIt.Next();
        // Portals are matched by their id, not by their place in the list. An unknown id costs one
        // warning, and the sector's other portals are still set.
        if (kes::cPortal* pPortal = pSector->GetPortal(savedPortal.mlId)) {
          pPortal->SetActive(savedPortal.mbActive);
        } else {
          WarnSavedValue(sSource, sMap, saved.msId, "mlId", "names no portal of the sector",
                         "the sector's portals keep their own", "sector");
        }
      }
    }

    // Assigned only now because the loop above fills in the sector ambients; an earlier copy would
    // lack them.
    if (pWorld) pWorld->GetScriptLook() = look;

    // The empty case has to act as well: it takes away a sky box that the map's load may have set
    // when the record has none. Whether the sky box is shown was set separately above.
    if (!pSavedWorld->msSkyboxFile.empty()) {
      kes::iTexture* pTexture = pGame->GetResources()->GetTextureManager()->CreateCubeMap(
          pSavedWorld->msSkyboxFile, false, false, kes::eTextureType_Normal, 0);
      pRenderer->SetSkyBox(pTexture, true);
    } else {
      pRenderer->SetSkyBox(nullptr, false);
    }
  }

  // The callbacks are registered again by the names in the record. Nothing is removed here first,
  // so what the inventory already holds is not cleared by this step.
  if (cInventory* pInventory = mpInit->mpInventory) {
    kes::cContainerListIterator<cInventoryUseCallback> useIt = pSavedWorld->mlstUseCallbacks.GetIterator();
    while (useIt.HasNext()) {
      cInventoryUseCallback& callback = useIt.Next();
      pInventory->AddUseCallback(callback.msItem, callback.msObject, callback.msFunction);
    }
    kes::cContainerListIterator<cInventoryPickupCallback> pickupIt = pSavedWorld->mlstPickupCallbacks.GetIterator();
    while (pickupIt.HasNext()) {
      cInventoryPickupCallback& callback = pickupIt.Next();
      pInventory->AddPickupCallback(callback.msItem, callback.msFunction);
    }
    kes::cContainerListIterator<cInventoryCombineCallback> combineIt = pSavedWorld->mlstCombineCallbacks.GetIterator();
    while (combineIt.HasNext()) {
      cInventoryCombineCallback& callback = combineIt.Next();
      pInventory->AddCombineCallback(callback.msItem1, callback.msItem2, callback.msFunction);
    }
  }

  // The player looks up the entities the map handler recreates, so the map handler goes first.
  if (mpInit->mpMapHandler) mpInit->mpMapHandler->LoadSaveData(pSavedWorld);
  if (mpInit->mpPlayer) mpInit->mpPlayer->LoadSaveData(pSavedWorld);
  if (mpInit->mpSoundEnvHandler) {
    // A fade without end never reaches its environment: one that can't be used changes at once.
    auto CheckFade = [pSavedWorld](cSaveWorldSoundEnv& aRecord) {
      // Zero is the fallback: a refused fade time leaves it untouched, and the sound then changes
      // at once. The result is written back into the record itself, so all records must pass
      // through here before the sound environment handler reads them.
      float fFade = 0;
      const cSavedNumber vFade[] = {{"mfFadeTime", aRecord.mfFadeTime, kes::kTimeRange, "longer than any play", fFade}};
      LoadSavedNumbers(vFade, pSavedWorld->msReadFrom, pSavedWorld->msName, "the sound changes at once",
                       aRecord.msSector.empty() ? kes::tString("default") : aRecord.msSector, "sound environment");
      aRecord.mfFadeTime = fFade;
    };
    CheckFade(pSavedWorld->mDefaultSoundEnv);
    kes::cContainerListIterator<cSaveWorldSoundEnv> envIt = pSavedWorld->mlstSoundEnvs.GetIterator();
    while (envIt.HasNext()) CheckFade(envIt.Next());
    mpInit->mpSoundEnvHandler->LoadSaveData(pSavedWorld);
  }
}

void cSaveHandler::ClearSavedMaps() {
  kes::Log("Clearing all previously saved maps...\n");
  // Drops only the saved maps. The records carried between maps, such as the player's and the
  // inventory's, stay.
  mpSavedGame->ResetWorlds();
}

// Empties the saved game but keeps the object, so mpSavedGame stays valid through a reset.
void cSaveHandler::Reset() { mpSavedGame->Reset(); }

//---------------------------------------------------------------------------------------
// Save files

void cSaveHandler::FillSavedGame() {
  // Follows its pointers to the game, the scene and the map handler without testing them;
  // SaveGameToFile makes sure of these first. The result is the whole game in mpSavedGame: fresh
  // global records, the current map, and the maps left earlier, which are kept as they were
  // stored.
  cInit* p = mpInit;
  kes::cScene* pScene = p->mpGame->GetScene();
  // Empties the lists of the global records before they are added to again, but leaves the saved
  // maps alone: they are the only memory of the maps the player has left.
  mpSavedGame->ResetGlobalData();
  // The map in play is stored just like a map being left. Without it the file would lack the state
  // of its current map, and CheckSavedGame would refuse it at the next load.
  SaveData(p->mpMapHandler->GetCurrentMapName());

  for (auto& entry : *pScene->GetGlobalVarMap()) mpSavedGame->mlstScriptVars.Add(entry.second);
  mpSavedGame->mDifficulty = p->mDifficulty;
  if (p->mpRadioHandler) mpSavedGame->msOnRadioEndCallback = p->mpRadioHandler->msOnEndCallback;
  if (p->mpEffectHandler && p->mpEffectHandler->GetDreamFilter()) {
    cEffect_DreamFilter* pDream = p->mpEffectHandler->GetDreamFilter();
    mpSavedGame->mfDreamFilterAlpha = pDream->mfAlpha;
    mpSavedGame->mfDreamFilterAlphaDest = pDream->mfAlphaDest;
    mpSavedGame->mfDreamFilterAlphaSpeed = pDream->mfAlphaSpeed;
  }
  p->mpPlayer->SaveToGlobal(&mpSavedGame->mPlayer);
  p->mpMapHandler->SaveToGlobal(&mpSavedGame->mMapHandler);

  // The maps visited are the maps the scene has loaded, in ascending order.
  mpSavedGame->mvSceneLoadedMap.Clear();
  for (const kes::tString& sName : pScene->GetLoadedMaps()) {
    cSceneLoadedMap_GlobalSave map;
    map.msName = sName;
    mpSavedGame->mvSceneLoadedMap.Add(map);
  }

  if (p->mpInventory) p->mpInventory->SaveToGlobal(&mpSavedGame->mInventory);
  if (p->mpNotebook) p->mpNotebook->SaveToGlobal(&mpSavedGame->mNotebook);
  if (p->mpMusicHandler) p->mpMusicHandler->SaveToGlobal(&mpSavedGame->mGameMusicHandler);

  kes::cMusicEntry* pSong = p->mpGame->GetSound()->GetMusicHandler()->GetCurrentSong();
  if (pSong) {
    mpSavedGame->mMusic.msName = pSong->msFileName;
    mpSavedGame->mMusic.mfVolume = pSong->mfMaxVolume;
    mpSavedGame->mMusic.mbLoop = pSong->mbLoop;
  } else {
    // The empty name alone marks that no song plays. Volume and loop may keep older values, which
    // do no harm because ApplySavedGame tests the name first.
    mpSavedGame->mMusic.msName.clear();
  }
}

bool cSaveHandler::SaveGameToFile(const kes::tWString& asFile) {
  // This 8-bit form is for the messages; the file itself is written through the wide path.
  const kes::tString sFile = kes::cString::To8Char(msSavePath + asFile);
  cMapHandler* pMapHandler = mpInit->mpMapHandler;
  kes::cScene* pScene = mpInit->mpGame ? mpInit->mpGame->GetScene() : nullptr;
  // Tested before anything is collected, as FillSavedGame relies on these objects and needs a map
  // name to store the current map under.
  if (pMapHandler == nullptr || pScene == nullptr || pScene->GetWorld3D() == nullptr ||
      pMapHandler->GetCurrentMapName().empty()) {
    kes::Error("Couldn't save the game to '%s': no map is being played\n", sFile.c_str());
    return false;
  }
  // Every save passes here: one of a dead player would leave the next load with nowhere to go
  // but the main menu.
  cPlayer* pPlayer = mpInit->mpPlayer;
  // Health is tested beside the dead flag, so a player at 0 health is refused even while IsDead
  // still says no.
  if (pPlayer != nullptr && (pPlayer->IsDead() || pPlayer->GetHealth() <= 0)) {
    kes::Error("Couldn't save the game to '%s': the player is dead\n", sFile.c_str());
    return false;
  }
  // Comes after the refusals, so a refused save leaves the saved game in memory as it was. If the
  // write below fails, that saved game has already been brought up to date.
  FillSavedGame();
  kes::tString sWhy;
  if (!kes::cSerializeClass::SaveToFile(mpSavedGame, msSavePath + asFile, "SaveGame", &sWhy)) {
    kes::Error("Couldn't save the game to '%s': %s\n", sFile.c_str(), sWhy.c_str());
    return false;
  }
  // Done only for a file that was written completely, since it changes that file's modified time.
  MakeNewestSave(asFile);
  return true;
}

// Reads the text, parses it, checks the result and then marks its records with their source. After
// a false return apGame may be partly filled, so the caller has to discard it, as ReadGameFromFile
// does.
bool cSaveHandler::ReadSaveFile(const kes::tWString& asPath, cSavedGame* apGame) {
  const kes::tString sFile = kes::cString::To8Char(asPath);
  kes::tString sText, sWhy;
  if (!kes::ReadWholeFile(sFile, sText, sWhy)) {
    kes::Error("Couldn't load the saved game '%s': the file can't be read (%s)\n", sFile.c_str(), sWhy.c_str());
    return false;
  }
  // The setting is remembered and put back right after the parsing, before the result is looked
  // at, so the return for a damaged file restores it too.
  const bool bLog = kes::cSerializeClass::GetLog();
  kes::cSerializeClass::SetLog(false);
  // The entity records' numbers are checked when their map applies them; they name this file.
  const kes::tString sReadFrom = "Save file '" + sFile + "'";
  kes::cSerializeLoadReport report;
  const kes::cSerializeLoadNaming naming = SaveFileNaming(sReadFrom);
  const bool bRead = kes::cSerializeClass::LoadFromText(apGame, sText, sFile, "SaveGame", &report, &naming);
  kes::cSerializeClass::SetLog(bLog);
  if (!bRead) {
    kes::Error("Couldn't load the saved game '%s': the file is damaged (%s)\n", sFile.c_str(),
               report.msRefused.c_str());
    return false;
  }
  // A save refused here is told in that one line; what the reader skipped in it no longer matters.
  const kes::tString sReason = CheckSavedGame(apGame);
  if (!sReason.empty()) {
    kes::Error("Couldn't load the saved game '%s': %s\n", sFile.c_str(), sReason.c_str());
    return false;
  }
  for (const kes::tString& sNote : report.mvNotes) kes::Warning("%s\n", sNote.c_str());
  // msReadFrom is not stored in the file, so it is filled in after the parsing. Each record whose
  // owner checks values later needs its own copy: by then the owner sees just its record, not the
  // whole game.
  apGame->msReadFrom = sReadFrom;
  apGame->mPlayer.msReadFrom = sReadFrom;
  apGame->mMapHandler.msReadFrom = sReadFrom;
  apGame->mGameMusicHandler.msReadFrom = sReadFrom;
  kes::cContainerListIterator<cSavedWorld*> worldIt = apGame->mlstWorlds.GetIterator();
  while (worldIt.HasNext()) {
    cSavedWorld* pWorld = worldIt.Next();
    // The list holds pointers, and a null one is passed over here and among the entities below.
    if (pWorld == nullptr) continue;
    pWorld->msReadFrom = sReadFrom;
    kes::cContainerListIterator<iGameEntity_SaveData*> entityIt = pWorld->mlstEntities.GetIterator();
    while (entityIt.HasNext()) {
      if (iGameEntity_SaveData* pData = entityIt.Next()) pData->msReadFrom = sReadFrom;
    }
  }
  return true;
}

// The caller owns the game returned; null means the failure has already been reported. It is read
// into a new object, so a bad file cannot disturb the game being played.
cSavedGame* cSaveHandler::ReadGameFromFile(const kes::tWString& asFile) {
  const kes::tWString sPath = msSavePath + asFile;
  cSavedGame* pLoaded = new cSavedGame();
  bool bOk = ReadSaveFile(sPath, pLoaded);
  const kes::tString sMapFile = pLoaded->mMapHandler.msCurrentMap + ".dae";
  // The name is stored without extension, so "cellar" is looked up as "cellar.dae". This is tested
  // here because the next step resets the running game, and after that there is nothing to return
  // to. When the read failed, the lookup is skipped.
  if (bOk && mpInit->mpGame->GetResources()->GetFileSearcher()->GetFilePath(sMapFile).empty()) {
    kes::Error("Couldn't load the saved game '%s': its map '%s' is not in the game\n",
               kes::cString::To8Char(sPath).c_str(), sMapFile.c_str());
    bOk = false;
  }
  if (bOk) return pLoaded;
  delete pLoaded;
  return nullptr;
}

// False means the running game was not touched, because all checks come before the reset. True
// means the file was accepted and the start was run; StartSavedGame itself reports no result.
bool cSaveHandler::LoadGameFromFile(const kes::tWString& asFile) {
  cSavedGame* pLoaded = ReadGameFromFile(asFile);
  if (pLoaded == nullptr) return false;
  StartSavedGame(pLoaded);
  return true;
}

// Takes ownership of apGame, which must have passed the checks of ReadGameFromFile.
void cSaveHandler::StartSavedGame(cSavedGame* apGame) {
  if (mpInit->mpGraphicsHelper) mpInit->mpGraphicsHelper->DrawLoadingScreen("");
  // The resources loaded now stay loaded through the reset: the save's map is likely to use them.
  mpInit->mbResetCache = false;
  mpInit->ResetGame(false);
  // Put back right after this one reset, so that later resets do not keep the resources.
  mpInit->mbResetCache = true;

  kes::cSound* pSound = mpInit->mpGame->GetSound();
  // A stop takes effect in a sound update, so one is run by hand here. The old song is then gone
  // before ApplySavedGame may start the saved one.
  pSound->GetMusicHandler()->Stop(0);
  pSound->Update(kSoundFlushStep);

  // The reset emptied the old saved game; the checked one takes its place.
  delete mpSavedGame;
  // Pointers into the old saved game or its maps are invalid from here on; code that needs a
  // record must fetch it again through mpSavedGame.
  mpSavedGame = apGame;
  ApplySavedGame();
}

// The order is part of the work: the global state first, then the map, then the player and the
// music. It expects a game, a map handler and a player to exist.
void cSaveHandler::ApplySavedGame() {
  cInit* p = mpInit;
  kes::cScene* pScene = p->mpGame->GetScene();
  // The target is the difficulty in use, so a value outside Easy to Hard leaves it as it is.
  LoadSavedInt("mDifficulty", mpSavedGame->mDifficulty, eGameDifficulty_Easy, eGameDifficulty_Hard, "no difficulty",
               p->mDifficulty, mpSavedGame->msReadFrom, kSavedGameName, "the game keeps the difficulty of its options");
  if (p->mpRadioHandler) {
    p->mpRadioHandler->msOnEndCallback = mpSavedGame->msOnRadioEndCallback;
    // The saved game has no value for this flag, so it is set here rather than left over from the
    // game played before.
    p->mpRadioHandler->mbOnEndCallbackInGui = false;
  }
  if (p->mpEffectHandler && p->mpEffectHandler->GetDreamFilter()) {
    cEffect_DreamFilter* pDream = p->mpEffectHandler->GetDreamFilter();
    // Each row writes straight into the filter and is judged alone: a refused alpha keeps its old
    // value while the other two are still taken. The speed has a signed range because a fade can
    // run either way.
    const cSavedNumber vDream[] = {
        {"mfDreamFilterAlpha", mpSavedGame->mfDreamFilterAlpha, kSavedFractionRange, "not a fraction", pDream->mfAlpha},
        {"mfDreamFilterAlphaDest", mpSavedGame->mfDreamFilterAlphaDest, kSavedFractionRange, "not a fraction",
         pDream->mfAlphaDest},
        {"mfDreamFilterAlphaSpeed", mpSavedGame->mfDreamFilterAlphaSpeed, kSavedSignedSpeedRange, "a speed no fade has",
         pDream->mfAlphaSpeed},
    };
    LoadSavedNumbers(vDream, mpSavedGame->msReadFrom, kSavedGameName, "the filter keeps its own");
  }
  p->mpMapHandler->LoadFromGlobal(&mpSavedGame->mMapHandler);

  kes::cContainerListIterator<kes::cScriptVar> varIt = mpSavedGame->mlstScriptVars.GetIterator();
  while (varIt.HasNext()) {
    kes::cScriptVar& var = varIt.Next();
    // The variable is created before its value is judged, so scripts find it even when the saved
    // value is refused.
    LoadSavedVar(var, pScene->CreateGlobalVar(var.msName)->mlVal, mpSavedGame->msReadFrom, kSavedGameName);
  }

  // Maps visited before the save are entered as re-visits: their saved state applies.
  kes::cContainerListIterator<cSceneLoadedMap_GlobalSave> mapIt = mpSavedGame->mvSceneLoadedMap.GetIterator();
  while (mapIt.HasNext()) pScene->AddLoadedMap(mapIt.Next().msName);

  if (p->mpInventory) p->mpInventory->LoadFromGlobal(&mpSavedGame->mInventory);
  if (p->mpNotebook) p->mpNotebook->LoadFromGlobal(&mpSavedGame->mNotebook);

  // The visited maps must be registered before this call, or the map would be entered as a first
  // visit and its saved state would not apply. If the load fails, the player, the music and the
  // logic timer are left as they are.
  if (!p->mpMapHandler->LoadSimple(mpSavedGame->mMapHandler.msCurrentMap + ".dae", false)) return;

  p->mpPlayer->LoadFromGlobal(&mpSavedGame->mPlayer);
  if (p->mpMusicHandler) p->mpMusicHandler->LoadFromGlobal(&mpSavedGame->mGameMusicHandler);

  const cMusic_GlobalSave& music = mpSavedGame->mMusic;
  // Only a looping song is started again; one that was playing through once is not repeated after
  // a load.
  if (!music.msName.empty() && music.mbLoop) {
    // Full volume is the fallback, kept when the saved volume is refused.
    float fVolume = 1;
    const cSavedNumber vVolume[] = {{"mfVolume", music.mfVolume, kes::kFactorRange, "louder than any song", fVolume}};
    LoadSavedNumbers(vVolume, mpSavedGame->msReadFrom, kSavedGameName, "the song plays at full volume", music.msName,
                     "song");
    p->mpGame->GetSound()->GetMusicHandler()->Play(music.msName, fVolume, 0.5f, true);
  }

  // Comes after the slow work, so that the time spent loading does not count towards the logic
  // updates.
  p->mpGame->ResetLogicTimer();
  p->mpPlayer->SetActive(true);
}

//---------------------------------------------------------------------------------------
// Automatic saves

kes::tWString cSaveHandler::AutoSaveFileName(const kes::tWString& asFolder, const kes::tWString& asDisplayName,
                                             const kes::cDate& aDate, int alRandom) {
  // The display name comes from scripts and language files: nothing of it may make a folder
  // or leave the save folder.
  kes::tWString sName = asDisplayName;
  // Each unwanted character becomes one space, so the name keeps its length: "Hall: East/West"
  // turns into "Hall  East West", with two spaces after "Hall".
  for (wchar_t& c : sName) {
    if (c == L'\n' || c == L':' || c == L'/' || c == L'\\' || std::iswcntrl(static_cast<wint_t>(c)) || c < 32) c = L' ';
  }

  // The month counts from 0, hence the added 1. Month 0, day 5 at 9:03:07 with the random number
  // 142 ends in "-01-05_09.03.07_42.sav". Dots separate the time because Windows takes no colon in
  // a file name. The two random digits make it unlikely that two saves of the same second share a
  // name.
  wchar_t vDate[64];
  std::swprintf(vDate, sizeof(vDate) / sizeof(vDate[0]), L" %d-%02d-%02d_%02d.%02d.%02d_%02d.sav", aDate.year,
                aDate.month + 1, aDate.month_day, aDate.hours, aDate.minutes, aDate.seconds, alRandom % 100);
  const kes::tWString sDate = vDate;
  // The safe writer's temporary file adds its suffix to the name: that name must fit too. The
  // name is cut in one pass, at a whole character.
  const size_t lBudget = kMaxNameBytes - kes::kSafeFileTempSuffixMaxBytes - Utf8Length(sDate);
  // lBytes counts what the kept characters take when converted, lKeep how many there are. With a
  // four-digit year the date part is 27 bytes, which leaves 228 less the temporary suffix. A
  // character that would cross the limit is dropped whole, along with all that follows; the date
  // is never cut.
  size_t lBytes = 0;
  size_t lKeep = 0;
  for (; lKeep < sName.size(); ++lKeep) {
    const size_t lCharBytes = Utf8Length(kes::tWString(1, sName[lKeep]));
    if (lBytes + lCharBytes > lBudget) break;
    lBytes += lCharBytes;
  }
  sName.resize(lKeep);
  // Relative to msSavePath, the form SaveGameToFile expects.
  return L"save/" + asFolder + L"/" + sName + sDate;
}

bool cSaveHandler::AutoSave(const kes::tWString& asDir, int alMaxSaves) {
  // Without a map handler the display name is empty, and the file name then starts with the date
  // part.
  const kes::tWString sDisplayName = mpInit->mpMapHandler ? mpInit->mpMapHandler->GetMapGameName() : L"";
  const kes::cDate date = mpInit->mpGame->GetSystem()->GetLowLevel()->GetDate();
  const kes::tWString sFile = AutoSaveFileName(asDir, sDisplayName, date, kes::cMath::RandRectl(0, 99));
  if (!SaveGameToFile(sFile)) return false;

  // Only now that the new save is complete may an old one go.
  DeleteOldestIfMoreThan(L"save/" + asDir, kSaveMask, alMaxSaves, kes::cString::GetFileNameW(sFile));
  // Writing and trimming take time, so the logic timer is reset after both.
  mpInit->mpGame->ResetLogicTimer();
  return true;
}

// With a limit of 3 and five files, the two oldest go, one per pass. asKeep is a bare file name.
void cSaveHandler::DeleteOldestIfMoreThan(const kes::tWString& asFolder, const kes::tWString& asMask, int alMaxFiles,
                                          const kes::tWString& asKeep) {
  // A limit below 1 deletes nothing, rather than everything.
  if (alMaxFiles < 1) return;
  const kes::tWString sDir = FolderPath(msSavePath, asFolder);
  std::vector<cSaveFileTime> vFiles = ListFiles(sDir, asMask);
  // More than one over the limit when a save was stopped between writing and trimming.
  while (static_cast<int>(vFiles.size()) > alMaxFiles) {
    auto oldest = vFiles.end();
    for (auto it = vFiles.begin(); it != vFiles.end(); ++it) {
      // The save just written is never a candidate, even if a clock set back makes it look the
      // oldest.
      if (it->msName == asKeep) continue;
      if (oldest == vFiles.end() || it->mTime < oldest->mTime) oldest = it;
    }
    // Stops when there is no candidate; erasing the end iterator below would be undefined.
    if (oldest == vFiles.end()) return;
    kes::RemoveFile(sDir + oldest->msName);
    // The entry leaves the list whether or not the file could be removed, so the loop ends even
    // when a file is locked.
    vFiles.erase(oldest);
  }
}

kes::tWString cSaveHandler::GetLatest(const kes::tWString& asFolder, const kes::tWString& asMask) {
  // The list is held in a variable because Newest returns a pointer into it. The result is a copy
  // of the bare file name, or empty when nothing matches.
  const std::vector<cSaveFileTime> vFiles = ListFiles(FolderPath(msSavePath, asFolder), asMask);
  const cSaveFileTime* pLatest = Newest(vFiles);
  return pLatest ? pLatest->msName : kes::tWString();
}

kes::tWString cSaveHandler::GetContinuePath() {
  // Built as the folder plus the name, for example "save/spot/" and the file, relative to
  // msSavePath as LoadGameFromFile takes it. It stays empty when neither folder holds a save.
  kes::tWString sPath;
  tFileTime latest = tFileTime::min();
  for (const wchar_t* sFolder : kContinueFolders) {
    const std::vector<cSaveFileTime> vFiles = ListFiles(msSavePath + sFolder, kSaveMask);
    const cSaveFileTime* pNewest = Newest(vFiles);
    // The later folder wins a tie: a spot save over an automatic one of the same time.
    if (pNewest && (sPath.empty() || pNewest->mTime >= latest)) {
      sPath = sFolder + pNewest->msName;
      latest = pNewest->mTime;
    }
  }
  return sPath;
}

// Moves the file's modified time past that of every other save in the Continue folders, as
// GetContinuePath chooses by that time alone. A failure here costs a warning, not the save.
void cSaveHandler::MakeNewestSave(const kes::tWString& asFile) {
  const kes::tString sPath = kes::cString::To8Char(msSavePath + asFile);
  const kes::tWString sName = kes::cString::GetFileNameW(asFile);
  // FolderPath gives it the same ending slash as the folders in the loop, so the two can be
  // compared as text.
  const kes::tWString sFolder = FolderPath(msSavePath, kes::cString::GetFilePathW(asFile));
  tFileTime newest = tFileTime::min();
  for (const wchar_t* sContinueFolder : kContinueFolders) {
    const kes::tWString sDir = msSavePath + sContinueFolder;
    for (const cSaveFileTime& file : ListFiles(sDir, kSaveMask))
      if (!(sDir == sFolder && file.msName == sName)) newest = std::max(newest, file.mTime);
  }
  std::error_code error;
  tFileTime own = std::filesystem::last_write_time(sPath, error);
  // Nothing to do when the file is already the latest, the usual case, and nothing can be done
  // when its time can't be read. With no other saves, newest is still the earliest time.
  if (error || own > newest) return;
  // Saves written within one tick of the file system's clock, or after a clock was set back,
  // would otherwise tie or stand in the wrong order. File systems keep times in steps of their
  // own, so the step grows until the time read back is later.
  for (const std::chrono::nanoseconds step :
       {std::chrono::nanoseconds(1), std::chrono::nanoseconds(1000), std::chrono::nanoseconds(1000000),
        std::chrono::nanoseconds(1000000000), std::chrono::nanoseconds(2000000000)}) {
    // Each step is counted from the newest time, not added to the step before. If the newest is at
    // 100 s and the file system rounds down to two-second steps, the first four tries read back as
    // 100 s; the last one gives 102 s and ends the search.
    std::filesystem::last_write_time(sPath, newest + std::chrono::duration_cast<tFileTime::duration>(step), error);
    if (error) break;
    own = std::filesystem::last_write_time(sPath, error);
    if (!error && own > newest) return;
  }
  kes::Warning("Couldn't make '%s' the newest save: Continue may choose another\n", sPath.c_str());
}

// Tells only that a matching file is there; whether it can be loaded shows when it is read.
bool cSaveHandler::HasAutoSave(const kes::tWString& asDir) { return !GetLatest(L"save/" + asDir, kSaveMask).empty(); }

// Tries the newest save alone and does not turn to an older one if that is refused. False
// therefore covers both an empty folder and a failed load.
bool cSaveHandler::AutoLoad(const kes::tWString& asDir) {
  const kes::tWString sName = GetLatest(L"save/" + asDir, kSaveMask);
  if (sName.empty()) return false;
  if (!LoadGameFromFile(L"save/" + asDir + L"/" + sName)) return false;
  mpInit->mpGame->ResetLogicTimer();
  return true;
}
