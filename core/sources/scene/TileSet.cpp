// Tile sets and their manager.
#include "scene/TileSet.h"

#include "graphics/Graphics.h"
#include "graphics/Material.h"
#include "graphics/Mesh2D.h"
#include "graphics/MeshCreator.h"
#include "resources/ImageManager.h"
#include "resources/Resources.h"
#include "scene/TileData.h"
#include "scene/TileSetFile.h"
#include "system/Log.h"
#include "system/XmlFile.h"

namespace kes {

cTileSet::cTileSet(const tString& asName, cGraphics* apGraphics, cResources* apResources)
    : iResourceBase(asName, 0),
      mfTileSize(0),
      mpResources(apResources),
      mpGraphics(apGraphics),
      mlNum(0),
      mvFrameHandles{-1, -1, -1, -1, -1, -1, -1},
      mvFrameSize(0, 0) {}

cTileSet::~cTileSet() {
  Log(" Deleting tileset.\n");
  // The set owns its tile data. Entries can be null because LoadData returns null for a kind it
  // couldn't build.
  for (iTileData* pData : mvData) {
    if (pData == nullptr) continue;
    pData->Destroy();
    delete pData;
  }
}

iTileData* cTileSet::Get(int alNum) {
  // Null stands both for a number outside the set and for a kind that failed to load, so callers
  // have to test the result.
  if (alNum < 0 || alNum >= GetNum()) return nullptr;
  return mvData[static_cast<size_t>(alNum)];
}

bool cTileSet::CreateFromFile(const tString& asPath) {
  tString sText, sReason;
  cTileSetFile file;
  if (!ReadWholeFile(asPath, sText, sReason)) {
    Error("Couldn't load tileset '%s'!\n", asPath.c_str());
    return false;
  }
  if (!file.Parse(sText, asPath)) return false;
  SetFilePath(asPath);

  // Counts the kinds in the file, including those that fail to load below.
  mlNum = static_cast<int>(file.mvKinds.size());
  mpResources->AddResourceDir(file.msDir, "*.*");
  // The tile size and frame size must be set before the loop, because LoadData reads both members
  // for its meshes and materials.
  mfTileSize = static_cast<float>(file.mlSize);
  mvFrameSize = file.mvFrameSize;
  // Kinds go in by file order, and a failed one is passed to Add as null. One bad kind therefore
  // doesn't stop the load, and CreateFromFile still returns true.
  for (const cTileKindRecord& kind : file.mvKinds) Add(LoadData(kind));

  // Flushed once, after the materials of all kinds have been requested, rather than for each kind.
  mpResources->GetImageManager()->FlushAll();
  return true;
}

iTileData* cTileSet::LoadData(const cTileKindRecord& aKind) {
  cImageManager* pImages = mpResources->GetImageManager();
  const cVector2f vSize(mfTileSize, mfTileSize);
  // The frame handles and frame size are members, so all kinds of the set hand the same ones to
  // the atlas.
  iMaterial* pMaterial =
      CreateAtlasMaterial(mpGraphics, mpResources, aKind.msMaterial, aKind.msName, aKind.msName, mvFrameHandles, mvFrameSize);
  if (pMaterial == nullptr) return nullptr;

  cMeshCreator* pCreator = mpGraphics->GetMeshCreator();
  cMesh2D* pMesh = pCreator->Create2D(aKind.msMesh, vSize);
  if (pMesh == nullptr) {
    Error("Error creating mesh for '%s'!\n", aKind.msName.c_str());
    // No tile data holds the material yet, so it has to be freed here.
    delete pMaterial;
    return nullptr;
  }
  cTileDataNormal* pData = new cTileDataNormal(pImages, vSize);
  pData->SetData(pMesh, pMaterial);

  // The collide mesh is optional: a kind without one is still valid, but a named mesh that can't
  // be created makes the whole kind fail.
  if (!aKind.msCollideMesh.empty()) {
    cMesh2D* pCollide = pCreator->Create2D(aKind.msCollideMesh, vSize);
    if (pCollide == nullptr) {
      Error("Error creating collide mesh for '%s'!\n", aKind.msName.c_str());
      delete pData;
      return nullptr;
    }
    pCollide->CreateTileVertexVec();
    pData->SetCollideMesh(pCollide);
  }
  pData->SetIsSolid(aKind.mbSolid);
  pData->SetCollisionType(aKind.mlCollisionType);
  return pData;
}

//-----------------------------------------------------------------------

cTileSetManager::cTileSetManager(cGraphics* apGraphics, cResources* apResources)
    : iResourceManager2D(apResources), mpGraphics(apGraphics), mpResources(apResources) {}

cTileSetManager::~cTileSetManager() {
  // Called in this destructor, while the manager's own members still exist; the base class is torn
  // down afterwards.
  DestroyAll();
  Log(" Done with tilesets\n");
}

iResourceBase* cTileSetManager::Create(const tString& asName) {
  return CreateShared(asName, "tsd", "Couldn't load tileset '%s'\n", [this](const tString& asFile, const tString& asPath) {
    // The set is handed back only after its file has loaded. On failure it is deleted here and
    // null tells CreateShared that there is no resource.
    cTileSet* pSet = new cTileSet(asFile, mpGraphics, mpResources);
    if (pSet->CreateFromFile(asPath)) return static_cast<iResourceBase*>(pSet);
    delete pSet;
    return static_cast<iResourceBase*>(nullptr);
  });
}

// The downcast holds because the callback in Create makes nothing but cTileSet objects; a null
// result stays null.
cTileSet* cTileSetManager::CreateTileSet(const tString& asName) { return static_cast<cTileSet*>(Create(asName)); }

}  // namespace kes
