// COLLADA world import: the objects that node names ask for outside the rooms, the static
// meshes with their bodies, and the static colliders.
#include "graphics/Beam.h"
#include "graphics/Billboard.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Material.h"
#include "graphics/Mesh.h"
#include "graphics/SubMesh.h"
#include "math/BoundingVolume.h"
#include "math/Math.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "resources/EntityLoader.h"
#include "resources/FileSearcher.h"
#include "resources/MaterialManager.h"
#include "resources/MeshLoaderCollada.h"
#include "resources/MeshManager.h"
#include "resources/Resources.h"
#include "scene/ColliderEntity.h"
#include "scene/Light3DPoint.h"
#include "scene/Light3DSpot.h"
#include "scene/MeshEntity.h"
#include "scene/PortalContainer.h"
#include "scene/World3D.h"
#include "sound/SoundEntity.h"
#include "system/Log.h"

namespace kes {

namespace {

// The name from the character after "_", word 1, "_", word 2 and "_"; empty when that is past
// the end (the position is counted, not searched, so doubled "_" shift it).
tString TailAfterWord2(const tString& asName, const tStringVec& avWords) {
  // The 3 counts the "_" characters around the two words: "_ref_crate_C1" gives 3 + 3 + 5 = 11,
  // and the tail from there is "C1". The caller must have made sure that there are at least two
  // words, since both are read here without a test. A name that ends with word 2 gives an empty
  // tail.
  size_t lStart = 3 + avWords[0].size() + avWords[1].size();
  return lStart < asName.size() ? asName.substr(lStart) : "";
}

// A node name's first word, lower-cased ("static" marks a model file as map geometry).
tString StaticPrefix(const tString& asName) {
  // The search starts at 1 so that a leading "_" doesn't end the word at once. "Static_wall" gives
  // "static", and a name without a further "_" is taken whole.
  size_t lUnderscore = asName.find('_', 1);
  return cString::ToLowerCase(lUnderscore == tString::npos ? asName : asName.substr(0, lUnderscore));
}

// Multiplies component by component, to apply a node's scale to a size measured in the geometry's
// own space.
cVector3f Mul(const cVector3f& a, const cVector3f& b) { return cVector3f(a.x * b.x, a.y * b.y, a.z * b.z); }

// Measures the box around the vertices in the geometry's own space, before any node transform, so
// callers multiply the result by the node's scale. A geometry without vertices has size zero.
cVector3f GeometrySize(cColladaGeometry& aGeom) {
  if (aGeom.mvVertexVec.empty()) return cVector3f(0, 0, 0);
  // Positions are packed as three floats per vertex, which is the 3 handed to CreateFromPoints
  // below; the two must change together.
  tFloatVec vPoints(aGeom.mvVertexVec.size() * 3);
  for (size_t i = 0; i < aGeom.mvVertexVec.size(); ++i) {
    vPoints[i * 3] = aGeom.mvVertexVec[i].pos.x;
    vPoints[i * 3 + 1] = aGeom.mvVertexVec[i].pos.y;
    vPoints[i * 3 + 2] = aGeom.mvVertexVec[i].pos.z;
  }
  cBoundingVolume bv;
  bv.AddArrayPoints(vPoints.data(), static_cast<int>(aGeom.mvVertexVec.size()));
  bv.CreateFromPoints(3);
  return bv.GetSize();
}

// A name starting with "_" asks for an object of a kind (its first word) rather than geometry.
bool IsMarked(const tString& asName) { return asName.size() >= 2 && asName[0] == '_'; }
// The kind a marked name asks for, lower-cased ("_ref_crate_C1" gives "ref").
tString MarkedKind(const tString& asName) {
  const tStringVec vWords = NameWords(asName);
  return vWords.empty() ? "" : cString::ToLowerCase(vWords[0]);
}

// The nodes outside the rooms that make the map's geometry: static meshes, model files marked
// "static" and colliders. Without rooms, their box bounds the map.
bool IsGeometryNode(cColladaNode* apNode, tColladaGeometryVec& avColladaGeom) {
  // A marked name is settled by its kind alone, so an area is not geometry although it has a mesh
  // to size it. An unmarked node whose source is a light reaches the last test and gives false.
  // The answer splits the nodes between the two walks of a map without rooms, so it must be the
  // same in both.
  const tString& sName = apNode->msName;
  if (IsMarked(sName)) {
    const tString sKind = MarkedKind(sName);
    return sKind == "collider" || sKind == "charcollider";
  }
  if (apNode->msSource.empty()) return false;
  if (apNode->mbSourceIsFile) return StaticPrefix(sName) == "static";
  return cMeshLoaderCollada::GetGeometry(apNode->msSource, avColladaGeom) != nullptr;
}

// Why the numbers that place a node can't be used: its own, or those of a node above it
// (whose matrices the node's are made from). Empty when they can.
tString UnusableNumbers(const cColladaNode* apNode) {
  // The node's own reason wins; otherwise the climb stops at the nearest node above that has one.
  if (!apNode->msUnusableNumbers.empty()) return apNode->msUnusableNumbers;
  for (const cColladaNode* pAbove = apNode->pParent; pAbove; pAbove = pAbove->pParent) {
    // A reason "its X" found on node 'A' comes out as "it lies under node 'A', whose X": the four
    // characters of "its " are cut, and a reason that starts otherwise is kept whole.
    const tString& sWhy = pAbove->msUnusableNumbers;
    if (sWhy.empty()) continue;
    // Every reason speaks of the node as "its ...".
    return "it lies under node '" + pAbove->msName + "', whose " + (sWhy.rfind("its ", 0) == 0 ? sWhy.substr(4) : sWhy);
  }
  return "";
}

// What a node of the map makes, for the line that refuses it.
tString NodeWhat(cColladaNode* apNode, tColladaGeometryVec& avColladaGeom, tColladaLightVec& avColladaLights) {
  // Rooms and portals are told by prefix, because their name or number follows without a "_": the
  // first word of "_portal3_roomHall" is "portal3". The kinds in the table below are compared as
  // whole words and would miss them.
  const tString& sName = apNode->msName;
  const tString sLow = cString::ToLowerCase(sName);
  if (sLow.rfind("_room", 0) == 0) return "room";
  if (sLow.rfind("_portal", 0) == 0) return "portal";
  if (IsMarked(sName)) {
    static const std::pair<const char*, const char*> kKinds[] = {
        {"collider", "collider"},  {"charcollider", "character collider"},
        {"sound", "sound entity"}, {"start", "start position"},
        {"ref", "entity"},         {"node", "path node"},
        {"bb", "billboard"},       {"beam", "beam"},
        {"ps", "particle system"}, {"area", "area"}};
    const tString sKind = MarkedKind(sName);
    for (const auto& kind : kKinds) {
      if (sKind == kind.first) return kind.second;
    }
    return "node";
  }
  // Unmarked nodes are sorted in the order AddSceneObject uses: a model file, then a geometry,
  // then a light. What is none of these is just "node", which RefuseNode takes to mean that it
  // makes nothing itself.
  if (apNode->msSource.empty()) return "node";
  if (apNode->mbSourceIsFile) return StaticPrefix(sName) == "static" ? "static mesh" : "entity";
  if (cMeshLoaderCollada::GetGeometry(apNode->msSource, avColladaGeom)) return "static mesh";
  if (cMeshLoaderCollada::GetLight(apNode->msSource, avColladaLights)) return "light";
  return "node";
}

// Counts the nodes below this one at every depth, without the node itself: two children, one of
// them with a child of its own, give 1 + (1 + 1) = 3.
int CountUnder(const cColladaNode* apNode) {
  int lCount = 0;
  for (const cColladaNode* pChild : apNode->mlstChildren) lCount += 1 + CountUnder(pChild);
  return lCount;
}

// Every start position in the subtree, the node's own included, is kept as refused: asking
// for one falls back to the map's first start without a second line.
void KeepStartsRefused(const cColladaNode* apNode, cWorld3D* apWorld) {
  // The start's name is what follows the seven characters of "_start_": "_start_Main" is kept as
  // "Main" and a bare "_start" as an empty name. AddSceneObject cuts the name the same way, and
  // the two must agree for a refused start to be found under the name it would have had.
  const tString& sName = apNode->msName;
  if (IsMarked(sName) && MarkedKind(sName) == "start")
    apWorld->AddRefusedStartPos(sName.size() > 7 ? sName.substr(7) : "");
  for (const cColladaNode* pChild : apNode->mlstChildren) KeepStartsRefused(pChild, apWorld);
}

}  // namespace

// True tells the caller to drop the node with its whole subtree, since the matrices below it rest
// on numbers that can't be used. Call it before making anything from a node. Besides the warning,
// it records the starts that are lost with the subtree.
bool cMeshLoaderCollada::RefuseNode(cColladaNode* apNode, cWorld3D* apWorld, tColladaGeometryVec& avColladaGeom,
                                    tColladaLightVec& avColladaLights) {
  const tString sWhy = UnusableNumbers(apNode);
  if (sWhy.empty()) return false;
  // A map without rooms is walked twice; the node is told once.
  if (!msetRefusedNodes.insert(apNode).second) return true;
  KeepStartsRefused(apNode, apWorld);
  const tString sWhat = NodeWhat(apNode, avColladaGeom, avColladaLights);
  const int lUnder = CountUnder(apNode);
  // A node that makes nothing itself is named only by what is under it.
  tString sNotMade;
  // A portal with two nodes below it reads "the portal and the 2 nodes under it are not made"; a
  // plain group with one child reads "the 1 node under it is not made".
  if (lUnder == 0) {
    sNotMade = "the " + sWhat + " is not made";
  } else {
    const tString sUnder = cString::ToString(lUnder) + (lUnder == 1 ? " node under it" : " nodes under it");
    if (sWhat == "node") {
      sNotMade = "the " + sUnder + (lUnder == 1 ? " is" : " are") + " not made";
    } else {
      sNotMade = "the " + sWhat + " and the " + sUnder + " are not made";
    }
  }
  Warning("Collada file '%s': the numbers of node '%s' can't be used: %s; %s\n", msWorldFile.c_str(),
          apNode->msName.c_str(), sWhy.c_str(), sNotMade.c_str());
  return true;
}

// Walks the node and its children depth first and makes the objects that aWhich asks for. A
// refused node ends its branch, but a node that is merely not asked for is passed over and its
// children are still visited, since a wanted node can lie under an unwanted one.
void cMeshLoaderCollada::AddSceneObjects(cColladaNode* apNode, cWorld3D* apWorld, tColladaGeometryVec& avColladaGeom,
                                         tColladaLightVec& avColladaLights, tColladaMaterialVec& avColladaMaterials,
                                         tColladaTextureVec& avColladaTextures, tColladaImageVec& avColladaImages,
                                         cColladaScene* apColladaScene, eSceneObjects aWhich) {
  const tString& sName = apNode->msName;
  const bool bMarked = IsMarked(sName);
  // Rooms and what lies under them are built by LoadWorld through AddSectorChildren; going into
  // them here would make their meshes a second time.
  if (bMarked && cString::ToLowerCase(sName.substr(0, std::min<size_t>(5, sName.size()))) == "_room") return;
  if (RefuseNode(apNode, apWorld, avColladaGeom, avColladaLights)) return;

  // The right-hand comparison is true for Geometry and false for Placed, so a node passes in just
  // one of the two walks: nothing is made twice and nothing falls between them.
  if (aWhich == eSceneObjects::All || IsGeometryNode(apNode, avColladaGeom) == (aWhich == eSceneObjects::Geometry)) {
    AddSceneObject(apNode, apWorld, avColladaGeom, avColladaLights, avColladaMaterials, avColladaTextures,
                   avColladaImages, apColladaScene);
  }

  // An entity's and a path node's children are theirs, not the map's.
  if (bMarked && (MarkedKind(sName) == "ref" || MarkedKind(sName) == "node")) return;
  // Only the two marked kinds above stop the walk. The children of an unmarked model file are
  // visited even when that file makes an entity.
  for (cColladaNode* pChild : apNode->mlstChildren) {
    AddSceneObjects(pChild, apWorld, avColladaGeom, avColladaLights, avColladaMaterials, avColladaTextures,
                    avColladaImages, apColladaScene, aWhich);
  }
}

// Asks the world whether an object may stand at the matrix's position and warns when it may not.
// LoadWorld has to call SetMapBounds first, since the answer depends on the map's bounds. The
// reason is printed straight after the node's name, so it must read as the rest of that sentence.
bool cMeshLoaderCollada::PlaceIsUsable(cWorld3D* apWorld, const tString& asNode, const cMatrixf& a_mtxPlace,
                                       const char* asWhat) {
  const tString sWhy = apWorld->UnusablePlace(a_mtxPlace);
  if (sWhy.empty()) return true;
  const cVector3f vPos = a_mtxPlace.GetTranslation();
  Warning("Collada file '%s': the place (%g, %g, %g) of node '%s' %s; the %s is not made\n", msWorldFile.c_str(),
          vPos.x, vPos.y, vPos.z, asNode.c_str(), sWhy.c_str(), asWhat);
  return false;
}

// Makes what one node asks for and leaves its children to AddSceneObjects. A marked name goes by
// its kind, other nodes by their source. The load flags hold back placed objects, loader objects
// and lights, but colliders, path nodes and the meshes of the map's own geometry are made whatever
// the flags say. A marked kind without a branch here, such as a beam's end, makes nothing and
// gives no message.
void cMeshLoaderCollada::AddSceneObject(cColladaNode* apNode, cWorld3D* apWorld, tColladaGeometryVec& avColladaGeom,
                                        tColladaLightVec& avColladaLights, tColladaMaterialVec& avColladaMaterials,
                                        tColladaTextureVec& avColladaTextures, tColladaImageVec& avColladaImages,
                                        cColladaScene* apColladaScene) {
  const tString& sName = apNode->msName;
  cMatrixf mtxWorld = apNode->m_mtxWorldTransform;
  bool bPlaced = (mlLoadFlags & eColladaWorldLoad_NoPlacedObjects) == 0;
  bool bLoaderObjects = (mlLoadFlags & eColladaWorldLoad_NoLoaderObjects) == 0;

  if (IsMarked(sName)) {
    tStringVec vWords = NameWords(sName);
    size_t n = vWords.size();
    tString sKey = MarkedKind(sName);
    // alNeeded counts the kind word too, so 3 means the kind and two more words. The file name
    // fills the "%s" put in front, and the node name fills the one inside asMsg, so each message
    // must hold exactly one.
    auto TooFew = [&](size_t alNeeded, const char* asMsg) {
      if (n >= alNeeded) return false;
      Error(("Collada file '%s': " + tString(asMsg)).c_str(), msWorldFile.c_str(), sName.c_str());
      return true;
    };

    if (sKey == "collider" || sKey == "charcollider") {
      bool bChar = sKey == "charcollider";
      cColladaGeometry* pGeom = GetGeometry(apNode->msSource, avColladaGeom);
      if (pGeom) {
        cColliderEntity* pCollider =
            CreateStaticCollider(apNode, apWorld, pGeom, avColladaMaterials, avColladaTextures, avColladaImages, bChar);
        // A null collider is not reported here: CreateStaticCollider has already told of a shape
        // or body that failed, and LoadWorld of an absent physics module.
        if (pCollider) apWorld->GetPortalContainer()->Add(pCollider, true);
      } else if (bChar) {
        Error("Collada file '%s': Node '%s' does not have any geometry!C ould not create charcollider!\n",
              msWorldFile.c_str(), sName.c_str());
      } else {
        Error("Collada file '%s': Node '%s' does not have any geometry! Could not create collider!\n",
              msWorldFile.c_str(), sName.c_str());
      }
    } else if (sKey == "sound") {
      if (bPlaced && !TooFew(3, "Too few params in sound entity '%s'\n")) {
        // Several kinds read their name in two ways. First the last word names the object and the
        // middle words its file; if that makes nothing, word 1 is the name and the tail is the
        // file. "_sound_wind_S1" is tried as file "wind" named "S1", then as file "S1" named
        // "wind".
        cSoundEntity* pSound = apWorld->CreateSoundEntity(vWords[n - 1], JoinedMiddle(vWords), false);
        if (pSound == nullptr) {
          pSound = apWorld->CreateSoundEntity(vWords[1], TailAfterWord2(sName, vWords), false);
        }
        if (pSound) pSound->SetMatrix(mtxWorld);
      }
    } else if (sKey == "start") {
      if (bPlaced && !TooFew(2, "Too few params in start entity '%s'\n")) {
        const tString sStart = sName.size() > 7 ? sName.substr(7) : "";
        if (PlaceIsUsable(apWorld, sName, mtxWorld, "start position")) {
          cStartPosEntity* pStart = apWorld->CreateStartPos(sStart);
          if (pStart) pStart->m_mtxTransform = mtxWorld;
        } else {
          // This is the record KeepStartsRefused makes for unusable numbers, here for a start
          // whose numbers can be read but whose place the world turns down.
          apWorld->AddRefusedStartPos(sStart);
        }
      }
    } else if (sKey == "ref") {
      // The word count comes first so that a name too short for an entity is not judged by its
      // place; it gets the "Too few" error below when loader objects are wanted. The place is
      // tested whatever the flags say, which also keeps an unusable one out of the saved-state
      // branch.
      if (n >= 3 && !PlaceIsUsable(apWorld, sName, mtxWorld, "entity")) {
        // Neither made nor kept as a place for a saved state.
      } else if (bLoaderObjects && !TooFew(3, "Too few params in ref entity '%s'\n")) {
        // The map's place is stored under the name of the form that worked, so that it can be
        // looked up by the entity's own name. When both forms fail, no place is stored.
        if (apWorld->CreateEntity(vWords[n - 1], mtxWorld, JoinedMiddle(vWords), true)) {
          apWorld->SetEntityMapPlace(vWords[n - 1], mtxWorld);
        } else if (apWorld->CreateEntity(vWords[1], mtxWorld, cString::SetFileExt(TailAfterWord2(sName, vWords), "ent"),
                                         true)) {
          apWorld->SetEntityMapPlace(vWords[1], mtxWorld);
        }
      } else if (!bLoaderObjects && n >= 3) {
        // Built from a saved state instead, which may need the map's place for it: under the name
        // the first form gives when its file is there, as the loading above would.
        cResources* pResources = apWorld->GetResources();
        // "_ref_crate_C1" is stored as "C1" when "crate.ent" can be found and as "crate" when it
        // can't. Without resources to search, the first form is assumed.
        const bool bFirstForm =
            pResources == nullptr ||
            !pResources->GetFileSearcher()->GetFilePath(cString::SetFileExt(JoinedMiddle(vWords), "ent")).empty();
        apWorld->SetEntityMapPlace(bFirstForm ? vWords[n - 1] : vWords[1], mtxWorld);
      }
    } else if (sKey == "node") {
      if (!TooFew(3, "Too few params in ref entity '%s'\n")) {
        // The tail is passed rather than the last word, so that a "_" inside it survives:
        // "_node_walk_a_b" gives "a_b" and "walk". Only the position is handed on; the node's
        // rotation and scale are dropped.
        apWorld->AddAINode(TailAfterWord2(sName, vWords), vWords[1], mtxWorld.GetTranslation());
      }
    } else if (sKey == "bb") {
      if (bPlaced && !TooFew(3, "Too few params in billboard entity entity '%s'\n")) {
        // The node's scale serves as data here: x and y are the size and z is the forward offset.
        // RemoveScale takes it out of the matrix below, so that it doesn't act a second time
        // through the transform.
        cVector2f vSize(apNode->mvScale.x, apNode->mvScale.y);
        tString sFile = JoinedMiddle(vWords);
        cBillboard* pBB = apWorld->CreateBillboard(vWords[n - 1], vSize, "", true, nullptr);
        if (pBB == nullptr) {
          // sFile has to follow the form that made the billboard, because the properties are
          // loaded from it further down.
          sFile = TailAfterWord2(sName, vWords);
          pBB = apWorld->CreateBillboard(vWords[1], vSize, "", true, nullptr);
        }
        if (pBB) {
          pBB->SetForwardOffset(apNode->mvScale.z);
          pBB->SetMatrix(RemoveScale(mtxWorld, apNode->mvScale));
          pBB->SetAxis(cVector3f(0, 1, 0));
          pBB->LoadXMLProperties(cString::SetFileExt(sFile, "bnt"));
        }
      }
    } else if (sKey == "beam") {
      if (bPlaced && !TooFew(3, "Too few params in billboard entity entity '%s'\n")) {
        // The last word ties a beam to its end: "_beam_laser_B1" looks for the node "_beamend_B1"
        // and loads "laser.beam". Beams have no second form of name.
        tString sBeamName = vWords[n - 1];
        tString sEndName = "_beamend_" + sBeamName;
        cColladaNode* pEnd = apColladaScene->GetNode(sEndName);
        // The end and its numbers are tested before CreateBeam, so that no beam without a usable
        // end is left in the world. RefuseNode has looked only at this node and those above it,
        // and the end may hang elsewhere in the tree.
        if (pEnd == nullptr) {
          Error("Collada file '%s': Couldn't find beam end '%s'!\n", msWorldFile.c_str(), sEndName.c_str());
        } else if (!UnusableNumbers(pEnd).empty()) {
          Warning("Collada file '%s': the numbers of beam end '%s' can't be used; the beam '%s' is not made\n",
                  msWorldFile.c_str(), sEndName.c_str(), sName.c_str());
        } else if (cBeam* pBeam = apWorld->CreateBeam(sBeamName)) {
          pBeam->SetPosition(mtxWorld.GetTranslation());
          pBeam->GetEnd()->SetPosition(pEnd->m_mtxWorldTransform.GetTranslation());
          pBeam->LoadXMLProperties(cString::SetFileExt(JoinedMiddle(vWords), "beam"));
        }
      }
    } else if (sKey == "ps") {
      if (bPlaced && !TooFew(3, "Too few params in billboard entity entity '%s'\n")) {
        // The node's scale is handed over beside the matrix. A failure of the first form is not
        // reported here; the error comes after the second has failed too, and it gives the second
        // form's name and type.
        if (apWorld->CreateParticleSystem(vWords[n - 1], JoinedMiddle(vWords), apNode->mvScale, mtxWorld) == nullptr) {
          tString sType = TailAfterWord2(sName, vWords);
          if (apWorld->CreateParticleSystem(vWords[1], sType, apNode->mvScale, mtxWorld) == nullptr) {
            Error("Collada file '%s': Couldn't load particle system '%s' with type '%s'\n", msWorldFile.c_str(),
                  vWords[1].c_str(), sType.c_str());
          }
        }
      }
    } else if (sKey == "area") {
      if (bPlaced && !TooFew(2, "Too few params in area entity '%s'\n")) {
        cColladaGeometry* pGeom = GetGeometry(apNode->msSource, avColladaGeom);
        if (pGeom == nullptr) {
          Warning("Collada file '%s': Area node '%s' has no geometry to size it; skipped\n", msWorldFile.c_str(),
                  sName.c_str());
        } else {
          // A box of 2 x 1 x 4 under a node scaled by (3, 1, 0.5) makes an area of 6 x 1 x 2.
          cVector3f vSize = Mul(GeometrySize(*pGeom), apNode->mvScale);
          tString sType, sAreaName;
          // "_area_Lava" has no type and is named "lava". "_area_Water_Pool_A" has the type
          // "water", lower-cased for the loader lookup, and the name "Pool_A", which keeps its
          // case.
          if (n == 2) {
            sAreaName = cString::ToLowerCase(vWords[1]);
          } else {
            sType = cString::ToLowerCase(vWords[1]);
            sAreaName = TailAfterWord2(sName, vWords);
          }
          // The game builds its objects for typed areas; the world keeps a record of every area,
          // with its kind, which a saved state that builds the objects instead must keep.
          cResources* pResources = apWorld->GetResources();
          if (bLoaderObjects && !sType.empty() && pResources) {
            if (iArea3DLoader* pLoader = pResources->GetArea3DLoader(sType)) {
              pLoader->Load(sAreaName, vSize, mtxWorld, apWorld);
            }
          }
          // The record is made even when no loader takes the type or the flags hold the loaders
          // back.
          cAreaEntity* pArea = apWorld->CreateAreaEntity(sAreaName);
          if (pArea) {
            pArea->m_mtxTransform = mtxWorld;
            pArea->msType = sType;
            pArea->mvSize = vSize;
          }
        }
      }
    }
  } else if (!apNode->msSource.empty()) {
    const tString sPrefix = StaticPrefix(sName);

    if (apNode->mbSourceIsFile) {
      // Folder and extension are cut: "models/crate.dae" becomes "crate", which is the mesh to ask
      // for, or "crate.ent" for an entity.
      tString sFile = cString::SetFileExt(cString::GetFileName(apNode->msSource), "");
      if (bLoaderObjects && sPrefix == "static") {
        cMesh* pMesh = mpMeshManager ? mpMeshManager->CreateMesh(sFile) : nullptr;
        if (pMesh) {
          // Unlike the map's own geometry, a model file keeps its vertices in model space and is
          // placed by the entity's matrix. No body is made for it in this branch.
          cMeshEntity* pEntity = apWorld->CreateMeshEntity(sName, pMesh, false);
          pEntity->SetMatrix(mtxWorld);
          apWorld->GetPortalContainer()->Add(pEntity, true);
          pEntity->SetCastsShadows(!HasParam(NameWords(sName), "noshadow"));
        }
      } else if (sPrefix != "static" && PlaceIsUsable(apWorld, sName, mtxWorld, "entity")) {
        // The prefix was tested again above so that a "static" model, skipped because loader
        // objects are off, is not taken for an entity. The place is stored whether or not an
        // entity is created now, since one built from a saved state may need it.
        if (bLoaderObjects) apWorld->CreateEntity(sName, mtxWorld, cString::SetFileExt(sFile, "ent"), true);
        apWorld->SetEntityMapPlace(sName, mtxWorld);
      }
    } else if (cColladaGeometry* pGeom = GetGeometry(apNode->msSource, avColladaGeom)) {
      iEntity3D* pEntity =
          CreateStaticMeshEntity(apNode, apWorld, pGeom, false, avColladaMaterials, avColladaTextures, avColladaImages);
      // The cast relies on CreateStaticMeshEntity returning either a mesh entity or null. Null is
      // also the normal result for a "nodraw" node, whose body may have been made all the same.
      if (pEntity) apWorld->GetPortalContainer()->Add(static_cast<iRenderable*>(pEntity), true);
    } else if ((mlLoadFlags & eColladaWorldLoad_NoLights) == 0) {
      // By now the source is neither a file nor a geometry, so it is a light or unknown. When the
      // flags leave lights out, this branch is skipped whole, and an unknown source gives no
      // warning either.
      if (cColladaLight* pLight = GetLight(apNode->msSource, avColladaLights)) {
        AddLight(apNode, pLight, apWorld);
      } else {
        Warning("Collada file '%s': Source '%s' is not found!\n", msWorldFile.c_str(), apNode->msSource.c_str());
      }
    }
  }
}

// Takes the light's file and name from the node's name and its settings from the node's scale and
// the light source. "lamp_big_L1" is a static light "L1" with the file "lamp_big.lnt";
// "dynamic_lamp_L1" is a moving one with "lamp.lnt".
void cMeshLoaderCollada::AddLight(cColladaNode* apNode, cColladaLight* apLight, cWorld3D* apWorld) {
  tStringVec vWords = NameWords(apNode->msName);
  // Word 0 is read next, so the list must hold at least one word.
  if (vWords.empty()) vWords.push_back("");
  size_t n = vWords.size();
  bool bDynamic = cString::ToLowerCase(vWords[0]) == "dynamic";
  // d is the index of the first word after an optional "dynamic". With fewer than d + 2 words
  // there can't be both a file and a name: "dynamic_L1" gives the name "L1" and no file, and
  // "dynamic" alone gives an empty name.
  size_t d = bDynamic ? 1 : 0;
  tString sLightName, sFile;
  if (n < d + 2) {
    sLightName = d < n ? vWords[d] : "";
  } else {
    // Joins the words from d up to the one before the last, which is the light's name.
    for (size_t i = d; i + 1 < n; ++i) sFile += (i > d ? "_" : "") + vWords[i];
    sFile = cString::SetFileExt(sFile, "lnt");
    sLightName = vWords[n - 1];
  }

  iLight3D* pLight = nullptr;
  if (apLight->msType == "point") {
    cLight3DPoint* pPoint = apWorld->CreateLightPoint(sLightName, false);
    pPoint->SetMatrix(apNode->m_mtxWorldTransform);
    // A point light's settings travel in the node's scale: (8, 1, 0) means a far attenuation of 8,
    // a colour alpha of 1 and, as 0 is below 0.1, no shadows.
    cColor color = apLight->mDiffuseColor;
    color.a = apNode->mvScale.y;
    pPoint->SetDiffuseColor(color);
    pPoint->SetFarAttenuation(apNode->mvScale.x);
    pPoint->SetCastShadows(apNode->mvScale.z >= 0.1f);
    pLight = pPoint;
  } else if (apLight->msType == "spot") {
    cLight3DSpot* pSpot = apWorld->CreateLightSpot(sLightName, "", false);
    pSpot->SetMatrix(apNode->m_mtxWorldTransform);
    pSpot->SetDiffuseColor(apLight->mDiffuseColor);
    // A spot light uses only the x of the scale. Its angle comes from the light source in degrees
    // and is turned into radians for SetFOV.
    pSpot->SetFarAttenuation(apNode->mvScale.x);
    pSpot->SetFOV(cMath::ToRad(apLight->mfAngle));
    pLight = pSpot;
  } else {
    Warning("Collada file '%s': Invalid light type '%s' for light '%s'\n", msWorldFile.c_str(), apLight->msType.c_str(),
            apNode->msName.c_str());
    return;
  }
  if (pLight == nullptr) return;
  if (!bDynamic) pLight->SetStatic(true);
  if (mbRestricStaticLightToSector) pLight->SetOnlyAffectInSector(true);
  apWorld->GetPortalContainer()->Add(pLight, !bDynamic);
  // The file gives a spot light its projected texture, without which it lights nothing.
  if (!sFile.empty()) pLight->LoadXMLProperties(sFile);
}

//---------------------------------------------------------------------------------------

iEntity3D* cMeshLoaderCollada::CreateStaticMeshEntity(cColladaNode* apNode, cWorld3D* apWorld, cColladaGeometry* apGeom,
                                                      bool abInRoomGroup, tColladaMaterialVec& avColladaMaterials,
                                                      tColladaTextureVec& avColladaTextures,
                                                      tColladaImageVec& avColladaImages) {
  // Words in the node's name switch parts off: "nodraw" the mesh, "nocollide" the body, "noshadow"
  // the cast shadows. Null comes back both for a "nodraw" node and for a missing material, so a
  // caller can't tell the two apart.
  tStringVec vWords = NameWords(apNode->msName);
  tString sMatFile =
      GetMaterialTextureFile(msWorldFile, apGeom->msMaterial, avColladaMaterials, avColladaTextures, avColladaImages);

  cMeshEntity* pEntity = nullptr;
  iVertexBuffer* pVtxBuffer = nullptr;
  iMaterial* pMaterial = nullptr;
  if (!HasParam(vWords, "nodraw")) {
    cMesh* pMesh = new cMesh(apNode->msName, mpMaterialManager, mpAnimationManager);
    cSubMesh* pSubMesh = pMesh->CreateSubMesh(apNode->msName + "_Sub");
    pVtxBuffer = CreateVertexBuffer(*apGeom, eVertexBufferUsageType_Static);
    pVtxBuffer->CreateShadowDouble(true);
    // The node's world transform is baked into the vertices. That is why the entity gets Identity
    // below and the body gets no matrix; giving either of them the node's transform would apply it
    // twice.
    pVtxBuffer->Transform(apNode->m_mtxWorldTransform);
    pSubMesh->SetVertexBuffer(pVtxBuffer);
    pSubMesh->CreateTriangleDataAndEdges();
    pSubMesh->Compile();

    if (mpMaterialManager) {
      // The fast material replaces only what is drawn. The physics material is still looked up
      // through sMatFile further down, so surfaces keep their physical behaviour.
      pMaterial = mpMaterialManager->CreateMaterial(UsesFastMaterial() ? msFastMaterialFile : sMatFile);
    }
    // Also reached when there is no material manager. The return comes before the physics part, so
    // a drawn node without a material gets no body either.
    if (pMaterial == nullptr) {
      Error("Collada file '%s': Couldn't create material '%s' for object '%s'\n", msWorldFile.c_str(), sMatFile.c_str(),
            apNode->msName.c_str());
      delete pMesh;
      return nullptr;
    }
    pSubMesh->SetMaterial(pMaterial);
    pEntity = apWorld->CreateMeshEntity(apNode->msName, pMesh, false);
    pEntity->SetMatrix(cMatrixf::Identity);
    pEntity->SetStatic(true);
    // The entity and its body stay out of saved states. No load flag holds this method back, so
    // loading the map makes them again.
    pEntity->SetIsSaved(false);
    pEntity->SetCastsShadows(!HasParam(vWords, "noshadow"));
  }

  iPhysicsWorld* pPhysicsWorld = apWorld->GetPhysicsWorld();
  if (!HasParam(vWords, "nocollide") && pPhysicsWorld) {
    iVertexBuffer* pShapeBuffer = pVtxBuffer;
    // A "nodraw" node has no mesh buffer to share, so a temporary one is built with the same
    // transform, just for the shape.
    if (pShapeBuffer == nullptr) {
      pShapeBuffer = CreateVertexBuffer(*apGeom, eVertexBufferUsageType_Static);
      pShapeBuffer->Transform(apNode->m_mtxWorldTransform);
    }
    iCollideShape* pShape = pPhysicsWorld->CreateMeshShape(pShapeBuffer);
    iPhysicsBody* pBody = pShape ? pPhysicsWorld->CreateBody(apNode->msName, pShape) : nullptr;
    // A failed body is only logged; the entity is still returned and is drawn without collision.
    if (pBody == nullptr) {
      Log("Collada file '%s': Body creation failed! ('%s')\n", msWorldFile.c_str(), apNode->msName.c_str());
    } else {
      pBody->SetMass(0);
      pBody->SetIsSaved(false);
      // The test on pEntity must come first: pMaterial is null for a "nodraw" node, and is set
      // whenever there is an entity.
      pBody->SetBlocksLight(pEntity != nullptr && !HasParam(vWords, "noshadow") && !pMaterial->IsTransperant());
      // A mesh in a room blocks sound unless its name says "nosoundblock"; outside the rooms it
      // needs "soundblock". With both words, "soundblock" wins.
      pBody->SetBlocksSound(HasParam(vWords, "soundblock") || (abInRoomGroup && !HasParam(vWords, "nosoundblock")));
      if (HasParam(vWords, "nocharcollide")) pBody->SetCollideCharacter(false);
      if (mpMaterialManager) {
        tString sPhysMat = mpMaterialManager->GetPhysicsMaterialName(sMatFile);
        iPhysicsMaterial* pPhysMat = pPhysicsWorld->GetMaterialFromName(sPhysMat);
        if (pPhysMat) pBody->SetMaterial(pPhysMat);
      }
    }
    // Only the temporary buffer is deleted; the shared one is still the submesh's.
    if (pShapeBuffer != pVtxBuffer) delete pShapeBuffer;
  }
  return pEntity;
}

// Makes a simple shape from the size of the geometry's box; the triangles themselves are not used
// for collision. Without a physics world it returns null and gives no message.
cColliderEntity* cMeshLoaderCollada::CreateStaticCollider(cColladaNode* apNode, cWorld3D* apWorld,
                                                          cColladaGeometry* apGeom,
                                                          tColladaMaterialVec& avColladaMaterials,
                                                          tColladaTextureVec& avColladaTextures,
                                                          tColladaImageVec& avColladaImages, bool abCharacterCollider) {
  iPhysicsWorld* pPhysicsWorld = apWorld->GetPhysicsWorld();
  if (pPhysicsWorld == nullptr) return nullptr;
  tStringVec vWords = NameWords(apNode->msName);
  cVector3f vSize = Mul(GeometrySize(*apGeom), apNode->mvScale);
  // A missing shape word means a box, and so does an unknown one, through the last branch below.
  tString sShape = vWords.size() >= 2 ? cString::ToLowerCase(vWords[1]) : "box";

  iCollideShape* pShape = nullptr;
  // The radius is half of x and the height is y: a size of (2, 3, 2) gives a cylinder of radius 1
  // and height 3. The quarter turn about Z brings a shape whose length runs along x to stand along
  // y, where the height was measured.
  cMatrixf mtxOffset = cMath::MatrixRotateZ(cMath::ToRad(90));
  if (sShape == "sphere") {
    // Only the x extent counts, so a stretched geometry still gives a round sphere.
    float r = vSize.x / 2;
    pShape = pPhysicsWorld->CreateSphereShape(cVector3f(r, r, r), nullptr);
  } else if (sShape == "cylinder") {
    pShape = pPhysicsWorld->CreateCylinderShape(vSize.x / 2, vSize.y, &mtxOffset);
  } else if (sShape == "capsule") {
    pShape = pPhysicsWorld->CreateCapsuleShape(vSize.x / 2, vSize.y, &mtxOffset);
  } else {
    pShape = pPhysicsWorld->CreateBoxShape(vSize, nullptr);
  }
  if (pShape == nullptr) {
    Error("Collada file '%s': Collider was not created! ('%s')\n", msWorldFile.c_str(), apNode->msName.c_str());
    return nullptr;
  }
  iPhysicsBody* pBody = pPhysicsWorld->CreateBody(apNode->msName, pShape);
  if (pBody == nullptr) {
    Error("Collada file '%s': Collider was not created! ('%s')\n", msWorldFile.c_str(), apNode->msName.c_str());
    return nullptr;
  }
  // The shape was built from sizes alone, so the matrix has to place the body, unlike a static
  // mesh's shape, whose vertices are already in world space.
  pBody->SetMatrix(apNode->m_mtxWorldTransform);
  pBody->SetBlocksLight(false);
  tString sMatFile =
      GetMaterialTextureFile(msWorldFile, apGeom->msMaterial, avColladaMaterials, avColladaTextures, avColladaImages);
  if (!sMatFile.empty() && mpMaterialManager) {
    tString sPhysMat = mpMaterialManager->GetPhysicsMaterialName(sMatFile);
    // An empty name is not looked up, and the body then keeps the material it was created with.
    iPhysicsMaterial* pPhysMat = sPhysMat.empty() ? nullptr : pPhysicsWorld->GetMaterialFromName(sPhysMat);
    if (pPhysMat) pBody->SetMaterial(pPhysMat);
  }
  pBody->SetBlocksSound(HasParam(vWords, "soundblock"));
  pBody->SetIsSaved(false);
  pBody->SetCollideCharacter(true);
  // Both kinds collide with characters. A character collider has its general collision off, so it
  // acts on characters alone.
  pBody->SetCollide(!abCharacterCollider);
  return apWorld->CreateColliderEntity(apNode->msName, pBody);
}

}  // namespace kes
