// The COLLADA document entry: the structure cache when it is newer than the document,
// otherwise the document's libraries handed to their readers in document order.
#include "resources/ColladaReader.h"

#include <sys/stat.h>
#include <tinyxml.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "resources/ColladaListText.h"
#include "resources/MeshLoader.h"
#include "system/Log.h"
#include "system/XmlFile.h"

namespace kes {

namespace {

// The document's elements that hold long number lists.
bool IsDocumentList(const char* apName, size_t alLen) {
  static const char* const vNames[] = {"float_array", "int_array", "p", "v", "vcount"};
  for (const char* sName : vNames) {
    // The name points into the document text and has no terminating zero, so the length is
    // compared first. That also keeps "p" from matching "param".
    if (std::strlen(sName) == alLen && std::memcmp(sName, apName, alLen) == 0) return true;
  }
  return false;
}

tString Attr(const TiXmlElement* apElem, const char* asName) {
  return cString::ToString(apElem->Attribute(asName), "");
}

// The modification time in whole seconds; false when the file cannot be opened for reading.
bool ReadableFileTime(const tString& asPath, long long& alTime) {
  FILE* pFile = fopen(asPath.c_str(), "rb");
  if (pFile == nullptr) return false;
  struct stat st;
  // The time is taken from the open handle, so it belongs to the very file that proved readable. A
  // directory can be opened on some systems, hence the test for a regular file.
  bool bOk = fstat(fileno(pFile), &st) == 0 && S_ISREG(st.st_mode);
  fclose(pFile);
  if (bOk) alTime = static_cast<long long>(st.st_mtime);
  return bOk;
}

}  // namespace

// The folder setting is joined as it stands, so unless it is empty it has to end with its own
// separator.
tString cColladaReader::GetCachePath(const tString& asFile) {
  // The folder is the mesh loaders' common setting.
  return iMeshLoader::msCacheDir + cString::GetFileName(cString::SetFileExt(asFile, "collcach"));
}

// A null output pointer means the caller does not want that kind. The same set of pointers goes to
// the cache reader, the parser and the cache writer, so all three work on the same selection.
bool cColladaReader::FillStructures(const tString& asFile, tColladaImageVec* apImageVec,
                                    tColladaTextureVec* apTextureVec, tColladaMaterialVec* apMaterialVec,
                                    tColladaLightVec* apLightVec, tColladaGeometryVec* apGeometryVec,
                                    tColladaControllerVec* apControllerVec, tColladaAnimationVec* apAnimationVec,
                                    cColladaScene* apColladaScene, bool abCache) {
  tString sCacheFile = GetCachePath(asFile);
  // Also named by the lines of a load from the cache, which parses no document.
  msDocument = asFile;

  long long lCacheTime = 0, lDocTime = 0;
  // Times are whole seconds, so equal ones cannot tell which file was written last. With both at
  // 1000 the document is parsed again; a cache at 1001 is used.
  if (abCache && ReadableFileTime(sCacheFile, lCacheTime) && ReadableFileTime(asFile, lDocTime) &&
      lCacheTime > lDocTime) {
    if (LoadStructures(sCacheFile, apImageVec, apTextureVec, apMaterialVec, apLightVec, apGeometryVec, apControllerVec,
                       apAnimationVec, apColladaScene)) {
      return true;
    }
    // A damaged cache, or one written for fewer kinds: start again from the document.
    Warning("Collada cache '%s' of '%s' is unusable; the document is read again\n", sCacheFile.c_str(), asFile.c_str());
    // The failed load may already have filled some of the outputs. Without emptying them the
    // parser would append the document's records behind those leftovers.
    if (apImageVec) apImageVec->clear();
    if (apTextureVec) apTextureVec->clear();
    if (apMaterialVec) apMaterialVec->clear();
    if (apLightVec) apLightVec->clear();
    if (apGeometryVec) apGeometryVec->clear();
    if (apControllerVec) apControllerVec->clear();
    if (apAnimationVec) apAnimationVec->clear();
    if (apColladaScene) {
      apColladaScene->ResetNodes();
      apColladaScene->mfStartTime = apColladaScene->mfEndTime = apColladaScene->mfDeltaTime = 0;
    }
  } else {
    Log("Cache out of date! Reloading collada file '%s'\n", asFile.c_str());
  }

  tString sText, sReason;
  if (!ReadWholeFile(asFile, sText, sReason) ||
      !ParseDocument(std::move(sText), asFile, apImageVec, apTextureVec, apMaterialVec, apLightVec, apGeometryVec,
                     apControllerVec, apAnimationVec, apColladaScene)) {
    Error("Couldn't load Collada XML file '%s'!\n", asFile.c_str());
    return false;
  }

  // Reached only after a successful parse, so a document that failed to load never produces a
  // cache file.
  if (abCache) {
    SaveStructures(sCacheFile, apImageVec, apTextureVec, apMaterialVec, apLightVec, apGeometryVec, apControllerVec,
                   apAnimationVec, apColladaScene);
  }
  return true;
}

// The text is taken by value because the list parser writes zeros into it and keeps pointers to
// its numbers. It has to stay alive and unmoved until the last reader below has returned.
bool cColladaReader::ParseDocument(tString asText, const tString& asName, tColladaImageVec* apImageVec,
                                   tColladaTextureVec* apTextureVec, tColladaMaterialVec* apMaterialVec,
                                   tColladaLightVec* apLightVec, tColladaGeometryVec* apGeometryVec,
                                   tColladaControllerVec* apControllerVec, tColladaAnimationVec* apAnimationVec,
                                   cColladaScene* apColladaScene) {
  msDocument = asName;
  msetSkippedKinds.clear();
  mbWarnedNonFinite = false;

  TiXmlDocument xmlDoc;
  tString sReason;
  cColladaListText lists;
  if (!lists.Parse(xmlDoc, asText, IsDocumentList, sReason)) {
    Warning("Collada file '%s' is not XML: %s\n", asName.c_str(), sReason.c_str());
    return false;
  }
  // The readers take the lists' text from here while this parse runs.
  struct cListsInUse {
    cListsInUse(const cColladaListText*& apUsed, const cColladaListText* apLists) : mpUsed(apUsed) { mpUsed = apLists; }
    // Clears the pointer on every way out, early returns included. The lists are declared before
    // this guard and so are destroyed after it, which means mpListText never points at a dead
    // object.
    ~cListsInUse() { mpUsed = nullptr; }
    const cColladaListText*& mpUsed;
  } listsInUse(mpListText, &lists);
  TiXmlElement* pRoot = xmlDoc.RootElement();
  if (pRoot == nullptr) return false;

  // Set afresh for each document, since the reader may have parsed a Z-up one before. Without an
  // asset or up_axis element the document counts as Y up.
  mbZUpAxis = false;
  TiXmlElement* pAsset = pRoot->FirstChildElement("asset");
  if (pAsset == nullptr) {
    Error("Collada file '%s': Couldn't find asset element!\n", msDocument.c_str());
  } else if (TiXmlElement* pUpAxis = pAsset->FirstChildElement("up_axis")) {
    mbZUpAxis = cString::ToString(Text(pUpAxis), "") == "Z_UP";
    tString sAxis = cString::ToString(Text(pUpAxis), "");
    if (sAxis == "X_UP") WarnSkipped("the up axis X_UP (taken as Y up)");
  }

  // Lights get a pass of their own ahead of the scene, because the scene reader below is handed
  // the light list. A library is recognised by its type attribute or by its element name, as in
  // the last loop.
  if (apLightVec) {
    for (TiXmlElement* pElem = pRoot->FirstChildElement(); pElem; pElem = pElem->NextSiblingElement()) {
      if (Attr(pElem, "type") == "LIGHT" || tString(pElem->Value()) == "library_lights") LoadLights(pElem, *apLightVec);
    }
  }

  if (apColladaScene) {
    TiXmlElement* pSceneElem = nullptr;
    TiXmlElement* pVisualScenes = pRoot->FirstChildElement("library_visual_scenes");
    if (pVisualScenes) {
      pSceneElem = pVisualScenes->FirstChildElement("visual_scene");
      if (pSceneElem == nullptr) Warning("Collada file '%s': No visual scene element found!\n", msDocument.c_str());
    }
    // Without a usable visual scene the root's own scene element is tried. If that is missing too,
    // the scene stays without nodes and parsing goes on.
    if (pSceneElem == nullptr) pSceneElem = pRoot->FirstChildElement("scene");
    if (pSceneElem == nullptr) {
      Warning("Collada file '%s': No scene element found!\n", msDocument.c_str());
    } else {
      TiXmlElement* pExtra = pSceneElem->FirstChildElement("extra");
      if (pExtra) {
        for (TiXmlElement* pTech = pExtra->FirstChildElement("technique"); pTech;
             pTech = pTech->NextSiblingElement("technique")) {
          if (Attr(pTech, "profile") == "MAYA") {
            for (TiXmlElement* pParam = pTech->FirstChildElement(); pParam; pParam = pParam->NextSiblingElement()) {
              tString sKey = Attr(pParam, "name");
              // The parameter's key is its name attribute or, failing that, the element's own
              // name. Lower case lets START_TIME and start_time both match.
              if (sKey.empty()) sKey = pParam->Value();
              sKey = cString::ToLowerCase(sKey);
              float fValue = ReadFloat(Text(pParam), 0);
              if (sKey == "start_time") apColladaScene->mfStartTime = fValue;
              if (sKey == "end_time") apColladaScene->mfEndTime = fValue;
            }
          }
          // Worked out once all parameters of the technique are read, as the two times may come in
          // either order. A start of 0.5 and an end of 2.5 give 2; an infinite time would give no
          // finite length, so 0 is stored.
          apColladaScene->mfDeltaTime = apColladaScene->mfEndTime - apColladaScene->mfStartTime;
          if (!std::isfinite(apColladaScene->mfDeltaTime)) {
            apColladaScene->mfDeltaTime = 0;
            WarnNonFinite();
          }
        }
      } else {
        Warning("Collada file '%s': No 'extra scene' element found!\n", msDocument.c_str());
      }
      for (TiXmlElement* pNode = pSceneElem->FirstChildElement("node"); pNode;
           pNode = pNode->NextSiblingElement("node")) {
        // The document's top nodes get the scene's root as parent, so the whole tree can be walked
        // from mRoot.
        LoadColladaScene(pNode, &apColladaScene->mRoot, apColladaScene, apLightVec);
      }
    }
  }

  // The scene has to be read by now: the geometry reader looks up nodes in it for its messages,
  // and the animation reader is given it as well. A library whose output pointer is null matches
  // no branch for its kind and is passed over.
  for (TiXmlElement* pElem = pRoot->FirstChildElement(); pElem; pElem = pElem->NextSiblingElement()) {
    tString sType = Attr(pElem, "type");
    tString sName = pElem->Value();
    if ((sType == "IMAGE" || sName == "library_images") && apImageVec) {
      LoadImages(pElem, *apImageVec);
    } else if ((sType == "TEXTURE" || sName == "library_effects") && apTextureVec) {
      LoadTextures(pElem, *apTextureVec);
    } else if ((sType == "MATERIAL" || sName == "library_materials") && apMaterialVec) {
      LoadMaterials(pElem, *apMaterialVec);
    } else if ((sType == "GEOMETRY" || sName == "library_geometries") && apGeometryVec) {
      LoadGeometry(pElem, *apGeometryVec, apColladaScene);
    } else if ((sType == "ANIMATION" || sName == "library_animations") && apAnimationVec && apColladaScene) {
      LoadAnimations(pElem, *apAnimationVec, apColladaScene);
    } else if ((sType == "CONTROLLER" || sName == "library_controllers") && apControllerVec) {
      // The controller reader needs no geometry: an import that wants no geometries (the
      // animation import) still needs the skins for its skeleton.
      LoadControllers(pElem, *apControllerVec, apGeometryVec);
    }
  }
  return true;
}

// Readers have to fetch list text through here and not with GetText, as a long list's element
// holds just a mark and a number in the parsed document. The returned pointer is good only while
// the parse runs.
const char* cColladaReader::Text(const TiXmlElement* apElem) const {
  if (mpListText != nullptr) return mpListText->Text(apElem);
  return apElem ? apElem->GetText() : nullptr;
}

}  // namespace kes
