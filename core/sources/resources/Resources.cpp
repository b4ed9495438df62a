// Resources module start-up and shut-down, and the resource folders.
#include "resources/Resources.h"

#include <tinyxml.h>

#include "graphics/ParticleManager.h"
#include "resources/FileSearcher.h"
#include "resources/FontManager.h"
#include "resources/GpuProgramManager.h"
#include "resources/EntityLoader.h"
#include "resources/ImageManager.h"
#include "resources/MaterialManager.h"
#include "resources/MeshLoaderHandler.h"
#include "resources/ResourceBase.h"
#include "resources/TextureManager.h"
#include "sound/SoundEntityManager.h"
#include "sound/SoundManager.h"
#include "system/Log.h"
#include "system/ScriptManager.h"
#include "system/System.h"
#include "system/XmlFile.h"

namespace kes {

namespace {

// Whether a relative folder path ("/" or "\\" separators) leads out of the folder it starts
// in: it is absolute after all (a second leading separator), or more of its ".." parts climb
// than the parts before them descend. Judged on the text alone, in one pass.
bool LeavesWorkingFolder(const tString& asPath) {
  if (!asPath.empty() && (asPath[0] == '/' || asPath[0] == '\\')) return true;
  long lDepth = 0;
  size_t lStart = 0;
  while (lStart <= asPath.size()) {
    size_t lEnd = asPath.find_first_of("/\\", lStart);
    if (lEnd == tString::npos) lEnd = asPath.size();
    const size_t lLen = lEnd - lStart;
    if (lLen == 2 && asPath.compare(lStart, 2, "..") == 0) {
      if (--lDepth < 0) return true;
    } else if (lLen > 0 && !(lLen == 1 && asPath[lStart] == '.')) {
      ++lDepth;
    }
    lStart = lEnd + 1;
  }
  return false;
}

}  // namespace

static const char* kSeparator = "--------------------------------------------------------\n";

cResources::cResources(iLowLevelResources* apLowLevelResources, iLowLevelGraphics* apLowLevelGraphics)
    : iUpdateable("Resources"),
      mpLowLevelResources(apLowLevelResources),
      mpLowLevelGraphics(apLowLevelGraphics),
      mpLowLevelSystem(nullptr),
      mpFileSearcher(new cFileSearcher(apLowLevelResources)),
      mpImageManager(nullptr),
      mpGpuProgramManager(nullptr),
      mpTextureManager(nullptr),
      mpMaterialManager(nullptr),
      mpFontManager(nullptr),
      mpSoundManager(nullptr),
      mpSoundEntityManager(nullptr),
      mpScriptManager(new cScriptManager(nullptr, this)),
      mpMeshLoaderHandler(new cMeshLoaderHandler(nullptr, nullptr, nullptr)),
      mpParticleManager(nullptr) {}

cResources::~cResources() {
  Log("Exiting Resources Module\n");
  Log("%s", kSeparator);

  // Fonts give their glyphs' images back, materials their textures and programs, so they go
  // first.
  delete mpParticleManager;
  delete mpFontManager;
  // Sound entity data hold no sound data, and the sound data go last of the sound side.
  delete mpSoundEntityManager;
  delete mpSoundManager;
  delete mpMaterialManager;
  delete mpTextureManager;
  delete mpGpuProgramManager;
  delete mpImageManager;
  mlstManagers.clear();
  delete mpScriptManager;
  delete mpMeshLoaderHandler;
  for (auto& entry : m_mapEntity3DLoaders) delete entry.second;
  Log(" All resources deleted\n");

  delete mpFileSearcher;
  Log("%s\n", kSeparator);
}

bool cResources::Init(cGraphics* apGraphics, cSystem* apSystem, cSound* apSound, cScene* apScene, cGui* apGui) {
  mpMeshLoaderHandler->SetScene(apScene);
  Log("Initializing Resources Module\n");
  Log("%s", kSeparator);

  mpLowLevelSystem = apSystem ? apSystem->GetLowLevel() : nullptr;

  Log(" Creating resource managers\n");
  mpImageManager = new cImageManager(mpFileSearcher, mpLowLevelGraphics, mpLowLevelResources, mpLowLevelSystem);
  mlstManagers.push_back(mpImageManager);
  mpGpuProgramManager =
      new cGpuProgramManager(mpFileSearcher, mpLowLevelGraphics, mpLowLevelResources, mpLowLevelSystem);
  mlstManagers.push_back(mpGpuProgramManager);
  mpFontManager = new cFontManager(apGraphics, apGui, this);
  mlstManagers.push_back(mpFontManager);
  mpTextureManager = new cTextureManager(apGraphics, this);
  mlstManagers.push_back(mpTextureManager);
  mpMaterialManager = new cMaterialManager(apGraphics, this);
  mlstManagers.push_back(mpMaterialManager);
  mpParticleManager = new cParticleManager(apGraphics, this);
  mlstManagers.push_back(mpParticleManager);
  if (apSound) {
    mpSoundManager = new cSoundManager(apSound, this);
    mlstManagers.push_back(mpSoundManager);
    mpSoundEntityManager = new cSoundEntityManager(apSound, this);
    mlstManagers.push_back(mpSoundEntityManager);
  }

  Log("%s\n", kSeparator);
  return true;
}

void cResources::AddEntity3DLoader(iEntity3DLoader* apLoader) {
  if (!m_mapEntity3DLoaders.insert(std::make_pair(apLoader->GetName(), apLoader)).second) delete apLoader;
}

iEntity3DLoader* cResources::GetEntity3DLoader(const tString& asType) {
  auto it = m_mapEntity3DLoaders.find(asType);
  if (it == m_mapEntity3DLoaders.end()) {
    Warning("No loader for type '%s' found!\n", asType.c_str());
    return nullptr;
  }
  return it->second;
}

void cResources::Update(float afTimeStep) {
  for (iResourceManager* pManager : mlstManagers) pManager->Update(afTimeStep);
}

//-----------------------------------------------------------------------

bool cResources::AddResourceDir(const tString& asDir, const tString& asMask) {
  mpFileSearcher->AddDirectory(asDir, asMask);
  if (iResourceBase::mbLogCreateAndDelete) Log(" Added resource directory '%s'\n", asDir.c_str());
  return true;
}

void cResources::ClearResourceDirs() { mpFileSearcher->ClearDirectories(); }

bool cResources::LoadResourceDirsFile(const tString& asFile) {
  TiXmlDocument xmlDoc;
  tString sReason;
  const TiXmlElement* pRoot = LoadXmlFile(xmlDoc, asFile, sReason) ? xmlDoc.RootElement() : nullptr;
  if (pRoot == nullptr) {
    Error("Couldn't load XML file '%s'!\n", asFile.c_str());
    return false;
  }

  for (const TiXmlElement* pChild = pRoot->FirstChildElement(); pChild; pChild = pChild->NextSiblingElement()) {
    const char* sAttr = pChild->Attribute("Path");
    tString sPath = sAttr ? sAttr : "";
    if (sPath.empty()) continue;
    // Listed folders are relative to the working directory, whatever the file says.
    if (sPath[0] == '/' || sPath[0] == '\\') sPath = sPath.substr(1);
    if (LeavesWorkingFolder(sPath)) {
      Warning("Resource folder '%s' in '%s' is outside the game's folder; skipped\n", sPath.c_str(), asFile.c_str());
      continue;
    }
    AddResourceDir(sPath, "*.*");
  }
  return true;
}

}  // namespace kes
