// The 2D world and its map loading.
#include "scene/World2D.h"

#include <vector>

#include "graphics/Graphics.h"
#include "graphics/Renderer2D.h"
#include "resources/EntityLoader.h"
#include "resources/FileSearcher.h"
#include "resources/Resources.h"
#include "scene/Area2D.h"
#include "scene/Body2D.h"
#include "scene/Camera2D.h"
#include "scene/GridMap2D.h"
#include "scene/ImageEntity.h"
#include "scene/ImageEntityData.h"
#include "scene/Light2DPoint.h"
#include "scene/Map2DFile.h"
#include "scene/Node2D.h"
#include "scene/SoundSource.h"
#include "scene/TileData.h"
#include "scene/TileMap.h"
#include "scene/TileSet.h"
#include "system/Log.h"
#include "system/Script.h"
#include "system/ScriptManager.h"
#include "system/XmlFile.h"

namespace kes {

namespace {

/// Deletes every entity a grid map holds; each leaves the map as it goes.
void DeleteEntities(cGridMap2D* apMap) {
  if (apMap == nullptr) return;
  // The pointers are copied out first because deleting an entity takes its entry out of the map,
  // which would disturb a loop running over that map.
  std::vector<iEntity2D*> vEntities;
  for (const auto& entry : *apMap->GetAllMap()) vEntities.push_back(entry.second->GetEntity());
  for (iEntity2D* pEntity : vEntities) delete pEntity;
}

/// The first entity of the map, in the order added, that apMatch accepts.
template <class T, class tMatch>
T* FindEntity(cGridMap2D* apMap, tMatch aMatch) {
  if (apMap == nullptr) return nullptr;
  for (const auto& entry : *apMap->GetAllMap()) {
    // The cast is unchecked, so T must fit what the given map holds: lights in mpMapLights, image
    // entities in mpMapImageEntities, areas in mpMapAreas.
    T* pEntity = static_cast<T*>(entry.second->GetEntity());
    if (aMatch(pEntity)) return pEntity;
  }
  return nullptr;
}

/// Runs UpdateLogic(0) on every active entity of the map, in the order added.
void UpdateActive(cGridMap2D* apMap) {
  if (apMap == nullptr) return;
  // This loop runs over the map's own container, not a copy as in DeleteEntities, so an
  // UpdateLogic that adds or removes entities of the same map would change the container under the
  // loop.
  for (const auto& entry : *apMap->GetAllMap()) {
    iEntity2D* pEntity = entry.second->GetEntity();
    if (pEntity->IsActive()) pEntity->UpdateLogic(0);
  }
}

}  // namespace

// The grid maps stay null until CreateFromFile makes them. Until then, creating lights, image
// entities or bodies returns null and searches find nothing, while sound sources can already be
// created.
cWorld2D::cWorld2D(const tString& asName, cGraphics* apGraphics, cResources* apResources, cSound* apSound,
                   cCollider2D* apCollider)
    : msName(asName),
      mpGraphics(apGraphics),
      mpSound(apSound),
      mpResources(apResources),
      mpCollider(apCollider),
      mvWorldSize(0, 0),
      mpScript(nullptr),
      mpMapLights(nullptr),
      mpMapImageEntities(nullptr),
      mpMapBodies(nullptr),
      mpMapSpare(nullptr),
      mpMapAreas(nullptr),
      mlBodyIdCount(0),
      mpTileMap(nullptr),
      mpRootNode(new cNode2D()),
      mfLightZ(10),
      mAmbientColor(0, 0, 0, 0) {}

cWorld2D::~cWorld2D() {
  delete mpTileMap;

  // The entities go before their grid maps, so that none keeps a link to a freed place.
  for (cGridMap2D* pMap : {mpMapLights, mpMapImageEntities, mpMapBodies, mpMapSpare, mpMapAreas}) {
    DeleteEntities(pMap);
    delete pMap;
  }
  for (cSoundSource* pSource : mlstSoundSources) delete pSource;
  mlstSoundSources.clear();
  delete mpRootNode;

  // The script came from the script manager, so it goes back there instead of being deleted here.
  if (mpScript && mpResources && mpResources->GetScriptManager()) mpResources->GetScriptManager()->Destroy(mpScript);
}

//---------------------------------------------------------------------------------------
// Loading

bool cWorld2D::CreateFromFile(const tString& asFile) {
  // The extension is replaced, so the caller's name may carry a different one or none; the script
  // further down is found from the same name with its own extension.
  const tString sFile = cString::SetFileExt(asFile, "kes");
  // Without resources the path stays empty, and the map is reported as not found.
  const tString sPath = mpResources ? mpResources->GetFileSearcher()->GetFilePath(sFile) : "";
  if (sPath.empty()) {
    Error("Couldn't find map '%s'!\n", sFile.c_str());
    return false;
  }
  tString sText, sReason;
  if (!ReadWholeFile(sPath, sText, sReason)) {
    Error("Couldn't load map '%s'!\n", sFile.c_str());
    Error("%s\n", sReason.c_str());
    return false;
  }
  cMap2DFile file;
  // Up to this point a failure leaves the world as it was, because no member has been changed yet.
  if (!file.Parse(sText, sFile)) return false;

  const tString sScriptFile = cString::SetFileExt(asFile, "ksc");
  cScriptManager* pScripts = mpResources->GetScriptManager();
  mpScript = pScripts ? pScripts->CreateScript(sScriptFile) : nullptr;
  // A missing script is logged but doesn't stop the load; the world then runs with mpScript null.
  if (mpScript == nullptr) Error("Couldn't load script '%s'\n", sScriptFile.c_str());

  msMapName = file.msName;
  mfLightZ = file.mfLightZ;
  mAmbientColor = file.mAmbientColor;
  cRenderer2D* pRenderer = mpGraphics ? mpGraphics->GetRenderer2D() : nullptr;
  if (pRenderer) {
    pRenderer->SetAmbientLight(mAmbientColor);
    pRenderer->SetShadowZ(mfLightZ);
  }

  // The file gives the map in tiles and the world size is the product: 100 by 50 tiles of size 32
  // make 3200 by 1600.
  const cVector2l vSize(file.mlWidth * file.mlTileSize, file.mlHeight * file.mlTileSize);
  mvWorldSize = cVector2f(static_cast<float>(vSize.x), static_cast<float>(vSize.y));
  // A second load replaces the maps; the entities of the first go with them.
  for (cGridMap2D** ppMap : {&mpMapLights, &mpMapImageEntities, &mpMapBodies, &mpMapSpare, &mpMapAreas}) {
    DeleteEntities(*ppMap);
    delete *ppMap;
  }
  // All five maps must exist before LoadSections runs, since it adds entities without testing for
  // null.
  mpMapLights = new cGridMap2D(vSize, cVector2l(200, 200), cVector2l(5, 5));
  mpMapImageEntities = new cGridMap2D(vSize, cVector2l(150, 150), cVector2l(5, 5));
  mpMapBodies = new cGridMap2D(vSize, cVector2l(150, 150), cVector2l(5, 5));
  mpMapSpare = new cGridMap2D(vSize, cVector2l(300, 300), cVector2l(3, 3));
  mpMapAreas = new cGridMap2D(vSize, cVector2l(300, 300), cVector2l(3, 3));

  // When this fails, whatever was loaded before the fault stays in the world until the next load
  // or the destructor removes it.
  return LoadSections(file, sFile);
}

bool cWorld2D::LoadSections(const cMap2DFile& aFile, const tString& asFile) {
  // Items keep the order of the file across all kinds. Each pairs a kind with an index into that
  // kind's own list, so a light item with index 2 refers to mvLights[2].
  for (const auto& item : aFile.mvItems) {
    switch (item.first) {
      case eMap2DItem_Light: {
        const cMap2DLight& data = aFile.mvLights[item.second];
        // CreateLightPoint already puts the light into its grid map, so the settings below act on
        // a light that is part of the world.
        cLight2DPoint* pLight = CreateLightPoint(data.msName);
        pLight->SetPosition(data.mvPosition);
        pLight->SetDiffuseColor(data.mDiffuse);
        pLight->SetFarAttenuation(data.mfRadius);
        pLight->SetActive(data.mbActive);
        pLight->SetAffectMaterial(data.mbAffectMaterial);
        pLight->SetCastShadows(data.mbCastShadows);
        break;
      }
      case eMap2DItem_Entity: {
        const cMap2DObject& data = aFile.mvEntities[item.second];
        cImageEntity* pEntity = new cImageEntity(data.msName, mpResources, mpGraphics, true);
        pEntity->SetPosition(data.mvPosition);
        pEntity->SetActive(data.mbActive);
        // The entity hasn't joined the grid map yet, so on failure it must be deleted here;
        // nothing else would free it.
        if (!pEntity->LoadData(data.mpElement)) {
          Error("Couldn't load map '%s'!\n", asFile.c_str());
          delete pEntity;
          return false;
        }
        mpMapImageEntities->AddEntity(pEntity);
        // Looked up after LoadData has succeeded, because the type comes from the entity's data.
        // The loader is optional, and it receives an entity that is already in the map.
        iEntity2DLoader* pLoader = mpResources->GetEntity2DLoader(pEntity->GetEntityData()->GetType());
        if (pLoader) pLoader->Load(pEntity);
        break;
      }
      case eMap2DItem_SoundSource: {
        const cMap2DObject& data = aFile.mvSoundSources[item.second];
        // The last argument is the auto-remove flag that CreateSoundSource leaves to its caller;
        // sources from the map file have it off.
        cSoundSource* pSource = new cSoundSource(data.msName, data.msType, mpSound, false);
        pSource->LoadData(data.mpElement);
        mlstSoundSources.push_back(pSource);
        break;
      }
      case eMap2DItem_Area: {
        const cMap2DObject& data = aFile.mvAreas[item.second];
        cArea2D* pArea = new cArea2D(data.msName, data.msType, mpCollider);
        pArea->LoadData(data.mpElement);
        pArea->SetPosition(data.mvPosition);
        // Script areas skip the loader lookup. An area of another type without a registered loader
        // is still kept, just without that extra setup.
        if (data.msType != "Script") {
          iArea2DLoader* pLoader = mpResources->GetArea2DLoader(data.msType);
          if (pLoader) pLoader->Load(pArea);
        }
        // Areas join the map after their loader has run, the reverse of the order used for image
        // entities.
        mpMapAreas->AddEntity(pArea);
        break;
      }
      case eMap2DItem_TileMap:
        if (!LoadTileMap(aFile, aFile.mvTileMaps[item.second], asFile)) return false;
        break;
    }
  }
  return true;
}

bool cWorld2D::LoadTileMap(const cMap2DFile& aFile, const cMap2DTileMap& aMap, const tString& asFile) {
  const int lWidth = aFile.mlWidth;
  const float fTileSize = static_cast<float>(aFile.mlTileSize);
  // A tile map from an earlier load, or from an earlier item of the same file, is replaced, so the
  // last one read remains.
  delete mpTileMap;
  mpTileMap = new cTileMap(cVector2l(lWidth, aFile.mlHeight), fTileSize, mpGraphics, mpResources);

  cTileSetManager* pSets = mpResources->GetTileSetManager();
  // A set that can't be made is passed on as null and doesn't fail the load here. The failure
  // comes below, when a cell refers to a set number for which GetTileSet returns null.
  for (const tString& sSet : aMap.mvTileSets) mpTileMap->AddTileSet(pSets ? pSets->CreateTileSet(sSet) : nullptr);

  for (const cMap2DLayer& layerData : aMap.mvLayers) {
    cTileLayer* pLayer = new cTileLayer(static_cast<unsigned int>(lWidth), static_cast<unsigned int>(aFile.mlHeight),
                                        layerData.mbCollide, layerData.mbLit, eTileLayerType_Normal, layerData.mfZ);
    // The layer joins the map before its cells are filled, so the early return below leaves no
    // loose layer to free. Each front insertion pushes the earlier layers back by one: of three
    // layers, the first in the file ends at index 2.
    mpTileMap->AddTileLayerFront(pLayer);
    for (const auto& cell : layerData.m_mapCells) {
      const cTileEntry2D& entry = cell.second;
      cTileSet* pSet = mpTileMap->GetTileSet(entry.mlSet);
      if (pSet == nullptr) {
        Error("Error getting tileset%d\n", entry.mlSet);
        Error("Couldn't load map '%s'!\n", asFile.c_str());
        return false;
      }
      // A number beyond the set, or a kind that failed to load, leaves the cell empty.
      iTileData* pData = pSet->Get(entry.mlNum);
      if (pData == nullptr) continue;
      // Cell keys count along the rows, as the tile map iterators do: key 23 on a map 10 wide is
      // column 3, row 2. With tile size 32 that tile is placed at (96, 64).
      const int lCol = cell.first % lWidth, lRow = cell.first / lWidth;
      const eTileRotation rotation = static_cast<eTileRotation>(entry.mlRotation);
      cTile* pTile = new cTile(pData, rotation, cVector3f(lCol * fTileSize, lRow * fTileSize, layerData.mfZ),
                               cVector2f(fTileSize, fTileSize), nullptr);
      pTile->SetFlag(entry.mbFlag);
      // Gives null for tile data of another type, which then gets no collision mesh.
      cTileDataNormal* pNormal = dynamic_cast<cTileDataNormal*>(pData);
      // A collision mesh needs both a layer that collides and a kind that names a collide mesh. It
      // is built per tile, since position and rotation differ from cell to cell.
      if (layerData.mbCollide && pNormal && pNormal->GetCollideMesh()) {
        const cVector3f& vCentre = pTile->GetPosition();
        pTile->SetCollisionMesh(
            pNormal->GetCollideMesh()->CreateCollisonMesh(cVector2f(vCentre.x, vCentre.y), cVector2f(2, 2), rotation));
      }
      // A tile the layer refuses has no owner, so it is deleted here.
      if (!pLayer->SetTile(static_cast<unsigned int>(lCol), static_cast<unsigned int>(lRow), pTile)) delete pTile;
    }
  }
  // Layers went in at the front: the file's layer n is now at count - 1 - n.
  if (mpTileMap->GetTileLayerNum() > 0)
    mpTileMap->SetShadowLayer(mpTileMap->GetTileLayerNum() - 1 - aMap.mlShadowLayer);
  return true;
}

//---------------------------------------------------------------------------------------
// Update and drawing

void cWorld2D::Update(float afTimeStep) {
  (void)afTimeStep;
  // Image entities go first, then bodies, sound sources and lights. Areas are not updated here,
  // and the time step is not used: each UpdateLogic receives 0.
  UpdateActive(mpMapImageEntities);
  UpdateActive(mpMapBodies);
  for (auto it = mlstSoundSources.begin(); it != mlstSoundSources.end();) {
    cSoundSource* pSource = *it;
    pSource->UpdateLogic(0);
    if (pSource->IsDead()) {
      // Erasing returns the next position, so the iterator moves on by itself only in the other
      // branch. The source leaves the list before it is deleted.
      it = mlstSoundSources.erase(it);
      delete pSource;
    } else {
      ++it;
    }
  }
  UpdateActive(mpMapLights);
}

void cWorld2D::Render(cCamera2D* apCamera) {
  // The tiles are rendered before the image entities. Without a tile map the entities are still
  // drawn.
  if (mpTileMap) mpTileMap->Render(apCamera);
  RenderImagesEntities(apCamera);
}

void cWorld2D::RenderImagesEntities(cCamera2D* apCamera) {
  if (mpMapImageEntities == nullptr || apCamera == nullptr) return;
  cRect2f clipRect;
  apCamera->GetClipRect(clipRect);
  // The iterator covers the camera's clip rectangle, so entities outside it aren't visited. It
  // belongs to this method, which deletes it after the loop.
  cGridMap2DRectIt* pIt = mpMapImageEntities->GetRectIterator(clipRect);
  while (pIt->HasNext()) {
    cImageEntity* pEntity = static_cast<cImageEntity*>(pIt->Next());
    if (pEntity->IsActive()) pEntity->Render();
  }
  delete pIt;
}

//---------------------------------------------------------------------------------------
// Entities

cLight2DPoint* cWorld2D::CreateLightPoint(const tString& asName) {
  if (mpMapLights == nullptr) return nullptr;
  cLight2DPoint* pLight = new cLight2DPoint(asName);
  mpMapLights->AddEntity(pLight);
  return pLight;
}

void cWorld2D::DestroyLight(iLight2D* apLight) {
  if (mpMapLights == nullptr || apLight == nullptr) return;
  // The light is taken out of the grid map before it is freed, so the pointer must be a light of
  // this world and can't be used afterwards.
  mpMapLights->RemoveEntity(apLight);
  delete apLight;
}

iLight2D* cWorld2D::GetLight(const tString& asName) {
  // Names needn't be unique: the light added first wins. Inactive lights are found too.
  return FindEntity<iLight2D>(mpMapLights, [&](iLight2D* apLight) { return apLight->GetName() == asName; });
}

cImageEntity* cWorld2D::GetImageEntity(const tString& asName) {
  return FindEntity<cImageEntity>(mpMapImageEntities,
                                  [&](cImageEntity* apEntity) { return apEntity->GetName() == asName; });
}

cSoundSource* cWorld2D::CreateSoundSource(const tString& asName, const tString& asSoundName, bool abAutoRemove) {
  cSoundSource* pSource = new cSoundSource(asName, asSoundName, mpSound, abAutoRemove);
  // The list owns the source. Update deletes it once it reports itself dead, so a kept pointer is
  // valid only until then.
  mlstSoundSources.push_back(pSource);
  return pSource;
}

void cWorld2D::DestroySoundSource(cSoundSource* apSource) {
  if (apSource == nullptr) return;
  mlstSoundSources.remove(apSource);
  delete apSource;
}

cImageEntity* cWorld2D::CreateImageEntity(const tString& asName, const tString& asDataName) {
  if (mpMapImageEntities == nullptr) return nullptr;
  cImageEntity* pEntity = new cImageEntity(asName, mpResources, mpGraphics, true);
  // The data is loaded before the entity joins the map, so a failure needs no removal, just the
  // delete.
  if (!pEntity->LoadEntityData(asDataName, 0)) {
    delete pEntity;
    return nullptr;
  }
  mpMapImageEntities->AddEntity(pEntity);
  return pEntity;
}

void cWorld2D::DestroyImageEntity(cImageEntity* apEntity) {
  if (mpMapImageEntities == nullptr || apEntity == nullptr) return;
  mpMapImageEntities->RemoveEntity(apEntity);
  delete apEntity;
}

cBody2D* cWorld2D::CreateBody2D(const tString& asName, cMesh2D* apMesh, cVector2f avSize) {
  if (mpMapBodies == nullptr) return nullptr;
  // The first body gets id 0, the next 1. Neither destroying bodies nor loading another map resets
  // the counter, so numbers aren't reused within a world.
  cBody2D* pBody = new cBody2D(asName, apMesh, avSize, mpCollider, mlBodyIdCount++);
  mpMapBodies->AddEntity(pBody);
  return pBody;
}

cArea2D* cWorld2D::GetArea(const tString& asName, const tString& asType) {
  return FindEntity<cArea2D>(mpMapAreas, [&](cArea2D* apArea) {
    // An empty name or type matches everything: with just a type given, the first area of that
    // type is returned, and with both empty the first area in the map.
    return (asName.empty() || apArea->GetName() == asName) && (asType.empty() || apArea->GetType() == asType);
  });
}

}  // namespace kes
