// Image-entity data and its manager.
#include "scene/ImageEntityData.h"

#include "graphics/Graphics.h"
#include "graphics/Material.h"
#include "graphics/MeshCreator.h"
#include "resources/ImageManager.h"
#include "resources/Resources.h"
#include "system/Log.h"
#include "system/XmlFile.h"

namespace kes {

cImageEntityData::cImageEntityData(const tString& asName, cGraphics* apGraphics, cResources* apResources)
    : iResourceBase(asName, 0),
      mlFrameNum(0),
      mpResources(apResources),
      mpGraphics(apGraphics),
      mvFrameSize(0, 0),
      mpMesh(nullptr),
      mpCollideMesh(nullptr),
      mvImageSize(0, 0),
      mbCastShadows(false),
      mbCollidable(false),
      mbCollides(false),
      mbLit(true) {}

// Each frame owns its material. The meshes start as null, so data whose loading stopped halfway
// can be deleted too.
cImageEntityData::~cImageEntityData() {
  for (cImageFrame& frame : mvFrames) delete frame.mpMaterial;
  delete mpMesh;
  delete mpCollideMesh;
}

// Fills the object step by step and returns false at the first failure, leaving what was built so
// far to the destructor. avFrameHandles must have room for seven entries.
bool cImageEntityData::CreateFromFile(const tString& asPath, int* avFrameHandles) {
  tString sText, sReason;
  if (!ReadWholeFile(asPath, sText, sReason)) {
    Error("Couldn't load image entity data '%s'!\n", asPath.c_str());
    return false;
  }
  cImageEntityFile file;
  if (!file.Parse(sText, asPath)) return false;
  SetFilePath(asPath);
  // The handles start afresh for each data file and are then passed along from frame to frame in
  // the loop below.
  for (int i = 0; i < 7; ++i) avFrameHandles[i] = -1;

  msName = file.msName;
  msType = file.msType;
  msSubType = file.msSubType;
  mvImageSize = file.mvImageSize;
  mbCastShadows = file.mbCastShadows;
  mbCollidable = file.mbCollidable;
  mbCollides = file.mbCollides;
  mbLit = file.mbLit;
  mlFrameNum = file.mlFrameNum;
  mvFrameSize = file.mvFrameSize;
  // The map keeps the first entry of a name; the file reader has already dropped repeated names.
  for (const cImageAnimation& anim : file.mvAnimations) m_mapAnimations.insert(std::make_pair(anim.msName, anim));

  // The directory is added before the materials below ask for their images by name.
  mpResources->AddResourceDir(file.msDir, "*.*");

  cMeshCreator* pCreator = mpGraphics->GetMeshCreator();
  mpMesh = pCreator->Create2D(file.msMesh, cVector2f(2, 2));
  if (mpMesh == nullptr) {
    Error("Error creating mesh for '%s'!\n", msName.c_str());
    return false;
  }
  mpMesh->CreateVertexVec();
  // One index list serves all frames, since they are built from the same mesh.
  mvIdxVec = *mpMesh->GetIndexVec();

  mpCollideMesh = pCreator->Create2D(file.msCollideMesh, cVector2f(2, 2));
  if (mpCollideMesh == nullptr) {
    Error("Error creating collide mesh '%s' for '%s'!\n", file.msCollideMesh.c_str(), msName.c_str());
    return false;
  }
  mpCollideMesh->CreateVertexVec();

  for (int i = 0; i < mlFrameNum; ++i) {
    iMaterial* pMaterial = CreateAtlasMaterial(mpGraphics, mpResources, file.msMaterial, file.GetFrameImageName(i),
                                               msName, avFrameHandles, mvFrameSize);
    if (pMaterial == nullptr) return false;
    cImageFrame frame;
    frame.mpMaterial = pMaterial;
    // The frame gets its own copy of the vertices, made for the place its material's texture has
    // in the atlas. That is why an entity can change frame by copying texture coordinates alone.
    frame.mvVtx = *mpMesh->GetVertexVec(pMaterial->GetTextureOffset(eMaterialTexture_Diffuse), cVector2f(2, 2),
                                        eTileRotation_0);
    mvFrames.push_back(frame);
  }

  mpResources->GetImageManager()->FlushAll();
  return true;
}

// Returns null for a number out of range, which Render and LoadEntityData check for. The pointer
// leads into mvFrames, so it holds only while that vector does not grow.
cImageFrame* cImageEntityData::GetImageFrame(int alFrame) {
  if (alFrame < 0 || alFrame >= static_cast<int>(mvFrames.size())) return nullptr;
  return &mvFrames[static_cast<size_t>(alFrame)];
}

cImageAnimation* cImageEntityData::GetAnimationByName(const tString& asName) {
  auto it = m_mapAnimations.find(asName);
  return it == m_mapAnimations.end() ? nullptr : &it->second;
}

// The map is keyed by name, so a handle needs a walk through the entries. Handles may have gaps
// where the reader skipped an animation, and those give null.
cImageAnimation* cImageEntityData::GetAnimationByHandle(int alHandle) {
  for (auto& entry : m_mapAnimations) {
    if (entry.second.mlHandle == alHandle) return &entry.second;
  }
  return nullptr;
}

//-----------------------------------------------------------------------

cImageEntityManager::cImageEntityManager(cGraphics* apGraphics, cResources* apResources)
    : iResourceManager2D(apResources),
      mpGraphics(apGraphics),
      mpResources(apResources),
      mvFrameHandles{-1, -1, -1, -1, -1, -1, -1} {}

cImageEntityManager::~cImageEntityManager() { DestroyAll(); }

iResourceBase* cImageEntityManager::Create(const tString& asName) {
  return CreateShared(asName, "ked", "Couldn't load image entity data '%s'\n",
                      [this](const tString& asFile, const tString& asPath) {
                        // Data that fails to load is deleted here and null is returned in its
                        // place. mvFrameHandles is one array used for all loads, which works
                        // because CreateFromFile resets it.
                        cImageEntityData* pData = new cImageEntityData(asFile, mpGraphics, mpResources);
                        if (pData->CreateFromFile(asPath, mvFrameHandles)) return static_cast<iResourceBase*>(pData);
                        delete pData;
                        return static_cast<iResourceBase*>(nullptr);
                      });
}

cImageEntityData* cImageEntityManager::CreateData(const tString& asName) {
  // The cast relies on Create's loader making nothing but cImageEntityData.
  return static_cast<cImageEntityData*>(Create(asName));
}

}  // namespace kes
