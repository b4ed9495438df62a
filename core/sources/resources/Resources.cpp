// Resources module start-up and shut-down, the loader registries, the language file and the
// resource folders.
#include "resources/Resources.h"

#include <tinyxml.h>

#include "graphics/ParticleManager.h"
#include "resources/AnimationManager.h"
#include "resources/EntityLoader.h"
#include "resources/FileSearcher.h"
#include "resources/FontManager.h"
#include "resources/GpuProgramManager.h"
#include "resources/ImageManager.h"
#include "resources/LanguageFile.h"
#include "resources/LowLevelResources.h"
#include "resources/MaterialManager.h"
#include "resources/MeshLoaderHandler.h"
#include "resources/MeshManager.h"
#include "resources/ResourceBase.h"
#include "resources/TextureManager.h"
#include "resources/VideoManager.h"
#include "scene/ImageEntityData.h"
#include "scene/TileSet.h"
#include "sound/SoundEntityManager.h"
#include "sound/SoundManager.h"
#include "system/Log.h"
#include "system/String.h"
#include "system/ScriptManager.h"
#include "system/System.h"
#include "system/XmlFile.h"

namespace kes {

namespace {

// Whether a relative folder path ("/" or "\\" separators) leads out of the folder it starts
// in: it is absolute after all (a second leading separator), or more of its ".." parts climb
// than the parts before them descend. Judged on the text alone, in one pass.
bool LeavesWorkingFolder(const tString& asPath) {
  // Tested first because the loop below skips empty parts and would not notice a leading
  // separator.
  if (!asPath.empty() && (asPath[0] == '/' || asPath[0] == '\\')) return true;
  long lDepth = 0;
  size_t lStart = 0;
  // The <= lets a path ending in a separator yield one last empty part, which is skipped. After
  // the final part lStart is size + 1, which ends the loop.
  while (lStart <= asPath.size()) {
    size_t lEnd = asPath.find_first_of("/\\", lStart);
    if (lEnd == tString::npos) lEnd = asPath.size();
    const size_t lLen = lEnd - lStart;
    if (lLen == 2 && asPath.compare(lStart, 2, "..") == 0) {
      // Checked at each part, not at the end, so a later descent can't make up for climbing out.
      // "a/../b" runs 1, 0, 1 and stays inside; "a/../../b" runs 1, 0, -1 and leaves.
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

namespace {

/// Inserts the loader under its type name unless one of the name is registered; a refused
/// loader goes to the spare list when given, else is deleted. True when inserted.
template <class LOADER>
bool InsertLoader(std::map<tString, LOADER*>& a_mapLoaders, LOADER* apLoader, std::list<LOADER*>* apSpare) {
  // insert keeps an existing entry, so the first loader of a type name stays registered and the
  // newcomer is the one refused.
  if (a_mapLoaders.insert(std::make_pair(apLoader->GetName(), apLoader)).second) return true;
  if (apSpare) {
    apSpare->push_back(apLoader);
  } else {
    delete apLoader;
  }
  return false;
}

template <class LOADER>
void DeleteLoaders(std::map<tString, LOADER*>& a_mapLoaders) {
  for (auto& entry : a_mapLoaders) delete entry.second;
  a_mapLoaders.clear();
}

}  // namespace

// The file searcher, script manager and mesh loader handler are made here, while the other
// managers stay null until Init. The handler has to exist before Init creates the mesh manager,
// whose constructor fetches it.
cResources::cResources(iLowLevelResources* apLowLevelResources, iLowLevelGraphics* apLowLevelGraphics)
    : iUpdateable("Resources"),
      mpLowLevelResources(apLowLevelResources),
      mpLowLevelGraphics(apLowLevelGraphics),
      mpLowLevelSystem(nullptr),
      mpFileSearcher(new cFileSearcher(apLowLevelResources)),
      mpImageManager(nullptr),
      mpGpuProgramManager(nullptr),
      mpTileSetManager(nullptr),
      mpImageEntityManager(nullptr),
      mpParticleManager(nullptr),
      mpSoundManager(nullptr),
      mpFontManager(nullptr),
      mpScriptManager(new cScriptManager(nullptr, this)),
      mpTextureManager(nullptr),
      mpMaterialManager(nullptr),
      mpAnimationManager(nullptr),
      mpVideoManager(nullptr),
      mpLanguageFile(nullptr),
      mpMeshManager(nullptr),
      mpSoundEntityManager(nullptr),
      mpMeshLoaderHandler(new cMeshLoaderHandler(this, nullptr)),
      mpDefaultEntity3DLoader(nullptr),
      mpDefaultArea3DLoader(nullptr) {}

// Also works if Init never ran or ran without sound, since the managers not made are still null
// and deleting null does nothing.
cResources::~cResources() {
  Log("Exiting Resources Module\n");
  Log("%s", kSeparator);

  DeleteLoaders(m_mapEntity3DLoaders);
  // Refused 3D loaders live only in the spare lists, so the maps and the lists never share a
  // pointer and each loader is deleted once.
  for (iEntity3DLoader* pLoader : mlstSpareEntity3DLoaders) delete pLoader;
  DeleteLoaders(m_mapArea3DLoaders);
  for (iArea3DLoader* pLoader : mlstSpareArea3DLoaders) delete pLoader;
  DeleteLoaders(m_mapEntity2DLoaders);
  DeleteLoaders(m_mapArea2DLoaders);

  // Users go before what they use: meshes release their materials, materials their
  // textures and programs.
  mlstManagers.clear();
  delete mpFontManager;
  delete mpScriptManager;
  delete mpParticleManager;
  delete mpSoundManager;
  delete mpTileSetManager;
  delete mpImageEntityManager;
  delete mpMeshManager;
  delete mpMaterialManager;
  delete mpGpuProgramManager;
  delete mpImageManager;
  delete mpTextureManager;
  delete mpSoundEntityManager;
  delete mpAnimationManager;
  delete mpVideoManager;
  Log(" All resources deleted\n");

  // The searcher and the mesh loader handler go after the managers, which were given pointers to
  // them.
  delete mpFileSearcher;
  delete mpMeshLoaderHandler;
  delete mpLanguageFile;
  Log("%s\n", kSeparator);
}

// Each argument except apGui is passed on or tested for null here, and the result is true on every
// path. Call it once: a second call would overwrite the manager pointers without freeing the old
// managers.
bool cResources::Init(cGraphics* apGraphics, cSystem* apSystem, cSound* apSound, cScene* apScene, cGui* apGui) {
  Log("Initializing Resources Module\n");
  Log("%s", kSeparator);

  // Set before the first manager is made, because the managers receive the low-level system in
  // their constructors.
  mpLowLevelSystem = apSystem ? apSystem->GetLowLevel() : nullptr;

  Log(" Creating resource managers\n");
  mpImageManager = Made(new cImageManager(mpFileSearcher, mpLowLevelGraphics, mpLowLevelResources, mpLowLevelSystem));
  mpGpuProgramManager =
      Made(new cGpuProgramManager(mpFileSearcher, mpLowLevelGraphics, mpLowLevelResources, mpLowLevelSystem));
  mpTileSetManager = Made(new cTileSetManager(apGraphics, this));
  mpImageEntityManager = Made(new cImageEntityManager(apGraphics, this));
  mpParticleManager = Made(new cParticleManager(apGraphics, this));
  // Without a sound module (tools and tests that play nothing) there is nothing to load sounds.
  if (apSound) mpSoundManager = Made(new cSoundManager(apSound, this));
  mpFontManager = Made(new cFontManager(apGraphics, apGui, this));
  mpTextureManager = Made(new cTextureManager(apGraphics, this));
  mpMaterialManager = Made(new cMaterialManager(apGraphics, this));
  mpMeshManager = Made(new cMeshManager(apGraphics, this));
  if (apSound) mpSoundEntityManager = Made(new cSoundEntityManager(apSound, this));
  mpAnimationManager = Made(new cAnimationManager(apGraphics, this));
  // The animation manager gets the handler through a setter, whereas the mesh manager fetches it
  // in its own constructor.
  mpAnimationManager->SetMeshLoaderHandler(mpMeshLoaderHandler);
  mpVideoManager = Made(new cVideoManager(apGraphics, this));

  Log(" Misc Creation\n");
  // Scene and system are set before the loaders are registered. AddLoader copies the system and
  // the material, mesh and animation managers into each loader, so this block must also stay below
  // their creation. The scene is read later, at each LoadWorld.
  mpMeshLoaderHandler->SetScene(apScene);
  mpMeshLoaderHandler->SetSystem(apSystem);
  if (mpLowLevelResources) {
    mpLowLevelResources->AddMeshLoaders(mpMeshLoaderHandler);
    mpLowLevelResources->AddVideoLoaders(mpVideoManager);
  }

  Log("%s\n", kSeparator);
  return true;
}

//-----------------------------------------------------------------------
// Loader registries

void cResources::AddEntity3DLoader(iEntity3DLoader* apLoader, bool abIsDefault) {
  // A loader refused for its name is kept on the spare list instead of being deleted, because the
  // next line may still make it the default.
  InsertLoader(m_mapEntity3DLoaders, apLoader, &mlstSpareEntity3DLoaders);
  // The last loader added as default wins, even when its name was already taken in the map. The
  // default pointer owns nothing; the map or the spare list does.
  if (abIsDefault) mpDefaultEntity3DLoader = apLoader;
}

// Falls back to the default loader for an unknown type, so null comes back only when no default
// was set. The map keeps ownership of what is returned.
iEntity3DLoader* cResources::GetEntity3DLoader(const tString& asType) {
  auto it = m_mapEntity3DLoaders.find(asType);
  if (it != m_mapEntity3DLoaders.end()) return it->second;
  Warning("No loader for type '%s' found!\n", asType.c_str());
  if (mpDefaultEntity3DLoader == nullptr) return nullptr;
  Log("Using default loader!\n");
  return mpDefaultEntity3DLoader;
}

void cResources::AddArea3DLoader(iArea3DLoader* apLoader, bool abIsDefault) {
  InsertLoader(m_mapArea3DLoaders, apLoader, &mlstSpareArea3DLoaders);
  if (abIsDefault) mpDefaultArea3DLoader = apLoader;
}

iArea3DLoader* cResources::GetArea3DLoader(const tString& asType) {
  auto it = m_mapArea3DLoaders.find(asType);
  if (it != m_mapArea3DLoaders.end()) return it->second;
  // Unlike the entity version, this warning adds the text from cReadingFileScope::Where.
  Warning("No loader for area type '%s' found%s!\n", asType.c_str(), cReadingFileScope::Where().c_str());
  if (mpDefaultArea3DLoader == nullptr) return nullptr;
  Log("Using default loader!\n");
  return mpDefaultArea3DLoader;
}

void cResources::AddEntity2DLoader(iEntity2DLoader* apLoader) {
  // The type is spelled out because the compiler can't deduce LOADER from a bare nullptr. With no
  // spare list a loader of a duplicate name is deleted at once, so the caller must not use
  // apLoader after this call unless it knows the name was free.
  InsertLoader<iEntity2DLoader>(m_mapEntity2DLoaders, apLoader, nullptr);
}

iEntity2DLoader* cResources::GetEntity2DLoader(const tString& asType) {
  auto it = m_mapEntity2DLoaders.find(asType);
  if (it != m_mapEntity2DLoaders.end()) return it->second;
  Warning("No loader for type '%s' found!\n", asType.c_str());
  // There is no default for 2D loaders, so callers have to handle null for an unknown type.
  return nullptr;
}

void cResources::AddArea2DLoader(iArea2DLoader* apLoader) {
  InsertLoader<iArea2DLoader>(m_mapArea2DLoaders, apLoader, nullptr);
}

iArea2DLoader* cResources::GetArea2DLoader(const tString& asType) {
  auto it = m_mapArea2DLoaders.find(asType);
  if (it != m_mapArea2DLoaders.end()) return it->second;
  Warning("No loader for type '%s' found!\n", asType.c_str());
  return nullptr;
}

//-----------------------------------------------------------------------
// Language

bool cResources::SetLanguageFile(const tString& asFile) {
  // The old language goes before the new file is looked up. If the lookup fails no language is
  // left, and Translate returns the empty string until another call succeeds.
  delete mpLanguageFile;
  mpLanguageFile = nullptr;

  const tString sPath = mpFileSearcher->GetFilePath(asFile);
  if (sPath.empty()) {
    Error("Couldn't load language file '%s'\n", asFile.c_str());
    return false;
  }
  // The callback lets the language file add its own resource folders to the searcher. It captures
  // this, so the language file must not outlive the cResources object, whose destructor deletes
  // it.
  mpLanguageFile = new cLanguageFile([this](const tString& asFolder) { AddResourceDir(asFolder, "*.*"); });
  // The new object stays in place even if loading fails, so after a false result Translate may
  // still be asking it.
  return mpLanguageFile->LoadFromFile(sPath);
}

const tWString& cResources::Translate(const tString& asCat, const tString& asName) {
  if (mpLanguageFile == nullptr) return mwsEmptyString;
  return mpLanguageFile->Translate(asCat, asName);
}

//-----------------------------------------------------------------------

void cResources::Update(float afTimeStep) {
  // Runs the managers in list order. The base Update does nothing, so only managers that override
  // it do work here.
  for (iResourceManager* pManager : mlstManagers) pManager->Update(afTimeStep);
}

//-----------------------------------------------------------------------

bool cResources::AddResourceDir(const tString& asDir, const tString& asMask) {
  // The result is true whatever the searcher does with the folder, so it can't be used to check
  // that the folder exists.
  mpFileSearcher->AddDirectory(asDir, asMask);
  if (iResourceBase::mbLogCreateAndDelete) Log(" Added resource directory '%s'\n", asDir.c_str());
  return true;
}

void cResources::ClearResourceDirs() { mpFileSearcher->ClearDirectories(); }

bool cResources::LoadResourceDirsFile(const tString& asFile) {
  TiXmlDocument xmlDoc;
  tString sReason;
  // A file that fails to load and one without a root element both end up as null and share the
  // error below.
  const TiXmlElement* pRoot = LoadXmlFile(xmlDoc, asFile, sReason) ? xmlDoc.RootElement() : nullptr;
  if (pRoot == nullptr) {
    Error("Couldn't load XML file '%s'!\n", asFile.c_str());
    return false;
  }
  cReadingFileScope reading(asFile);

  for (const TiXmlElement* pChild = pRoot->FirstChildElement(); pChild; pChild = pChild->NextSiblingElement()) {
    const char* sAttr = pChild->Attribute("Path");
    // Attribute returns null when the element has no Path, and a string must not be built from
    // null. Such elements are then skipped without a message.
    tString sPath = sAttr ? sAttr : "";
    if (sPath.empty()) continue;
    // Listed folders are relative to the working directory, whatever the file says.
    if (sPath[0] == '/' || sPath[0] == '\\') sPath = sPath.substr(1);
    // Runs after one leading separator has been removed. "/maps" is judged as "maps" and added,
    // while "//maps" is still absolute as "/maps" and is skipped, as is "/maps/../../x", whose
    // depth runs 1, 0, -1.
    if (LeavesWorkingFolder(sPath)) {
      Warning("Resource folder '%s' in '%s' is outside the game's folder; skipped\n", sPath.c_str(), asFile.c_str());
      continue;
    }
    AddResourceDir(sPath, "*.*");
  }
  // True means the list was read, not that each folder was added: skipped entries only leave a
  // warning.
  return true;
}

}  // namespace kes
