#pragma once
// The mesh loader for COLLADA documents ("dae"): models with skeletons and animations,
// animations on their own, and whole maps as worlds with sectors, portals, static geometry,
// colliders, lights and the objects that node names ask for. The document is first read
// into intermediate records (ColladaReader.h, with its cache), then built from them.

#include "graphics/VertexBuffer.h"
#include "resources/ColladaReader.h"
#include "resources/MeshLoader.h"

namespace kes {

class iLowLevelGraphics;
class cMesh;
class cNode3D;
class cSkeleton;
class cBone;
class cAnimation;
class cAnimationTrack;
class cMeshJoint;
class cBoundingVolume;
class cWorld3D;
class cScene;
class iEntity3D;
class cColliderEntity;
class cPhysics;

/// Bits of LoadWorld's flags.
enum eColladaWorldLoad {
  eColladaWorldLoad_NoLights = 1,
  eColladaWorldLoad_NoPlacedObjects = 2,
  eColladaWorldLoad_NoLoaderObjects = 4,
};
/// Bits of LoadMesh's flags.
enum eColladaMeshLoad {
  eColladaMeshLoad_NoGeometry = 1,
};

/// True when some word, lower-cased, equals asParam (given in lower case).
bool HasParam(const tStringVec& avVec, const tString& asParam);
/// A node name's words between its "_" marks ("_bb_glow_fx_B1" gives bb, glow, fx, B1).
tStringVec NameWords(const tString& asName);
/// The words between the first and the last, joined with "_" (glow_fx above).
tString JoinedMiddle(const tStringVec& avWords);

/// The node that instances the controller of geometry asId, or null (with a warning).
cColladaNode* GetNodeFromController(const tString& asGeomId, tColladaControllerVec& avColladaControllerVec,
                                    cColladaScene& aColladaScene);

class cMeshLoaderCollada : public iMeshLoader, public cColladaReader {
 public:
  /// The back end is not owned; it makes the vertex buffers.
  explicit cMeshLoaderCollada(iLowLevelGraphics* apLowLevelGraphics);
  ~cMeshLoaderCollada() override {}

  /// A new mesh the caller owns, or null when the document cannot be read. alFlags: eColladaMeshLoad bits.
  cMesh* LoadMesh(const tString& asFile, unsigned int alFlags) override;
  /// This loader cannot write: always false, no file made.
  bool SaveMesh(cMesh* apMesh, const tString& asFile) override;
  /// A new world made through the scene, or null when the document cannot be read.
  /// alFlags: eColladaWorldLoad bits.
  cWorld3D* LoadWorld(const tString& asFile, cScene* apScene, int alFlags) override;
  /// The physics module that makes a map's physics world, in place of the scene's; not owned.
  /// A map loaded with neither gets no physics world, bodies or colliders (with an error).
  void SetPhysics(cPhysics* apPhysics) { mpPhysics = apPhysics; }

  /// A new animation the caller owns, or null when the document cannot be read or has none.
  cAnimation* LoadAnimation(const tString& asFile) override;

  bool IsSupported(const tString asExtension) override;
  void AddSupportedTypes(std::vector<tString>* apExtensionVec) override;

  /// A compiled buffer of the geometry's vertices (triangles turned to the engine's winding).
  iVertexBuffer* CreateVertexBuffer(cColladaGeometry& aGeometry, eVertexBufferUsageType aUsageType);

  /// The first geometry / light whose Id is asId, or null.
  static cColladaGeometry* GetGeometry(const tString& asId, tColladaGeometryVec& avGeomVec);
  static cColladaLight* GetLight(const tString& asId, tColladaLightVec& avLightVec);
  /// The parent's name, or its geometry's name when it instances one; empty without a parent.
  static tString GetParentName(cColladaNode* apNode, tColladaGeometryVec* apColladaGeometries);
  /// a_mtx times the inverse of the scale avScale. An axis scaled to 0 (a billboard without
  /// offset is flat in z), which has no inverse, becomes the unit axis at right angles to the
  /// other two.
  static cMatrixf RemoveScale(const cMatrixf& a_mtx, const cVector3f& avScale);
  /// The axis a model's billboard turns about: the unit normal of its node's x-z plane in the
  /// world (the second row of the inverse of a_mtxWorld). A node flattened along x or z has no
  /// such plane: its y axis then.
  static cVector3f BillboardAxis(const cMatrixf& a_mtxWorld);

 private:
  // Model import.
  void CreateHierarchyNodes(cMesh* apMesh, cNode3D* mpParentNode, cColladaNode* apColladaNode,
                            tColladaGeometryVec& avColladaGeom);
  void CreateMeshJoint(cMeshJoint* apJoint, int alType, cBoundingVolume& aBV, tStringVec& avStrings,
                       cColladaNode* apNode, cColladaScene& aColladaScene, tColladaGeometryVec& avColladaGeom);
  cSkeleton* CreateSkeleton(tColladaControllerVec& avControllers, cColladaScene& aScene);
  void CreateSkeletonBone(cColladaNode* apColladaNode, cBone* apParentBone);
  void CalcLocalMatrixRec(cBone* apBone, cMatrixf a_mtxParentGlobal, int alDepth);
  cAnimationTrack* CreateAnimTrack(cAnimation* apAnimation, cSkeleton* apSkeleton, cColladaAnimation& aAnim,
                                   cColladaScene* apScene);
  void AddAnimationTracks(cAnimation* apAnimation, cSkeleton* apSkeleton, tColladaAnimationVec& avAnimations,
                          cColladaScene& aScene);

  // World import.
  void AddSectorChildren(cColladaNode* apNode, const tString& asSector, cWorld3D* apWorld,
                         tColladaGeometryVec& avColladaGeom, tColladaLightVec& avColladaLights,
                         tColladaMaterialVec& avColladaMaterials, tColladaTextureVec& avColladaTextures,
                         tColladaImageVec& avColladaImages);
  /// Which of the nodes outside the rooms a walk makes: the map's geometry (static meshes,
  /// static model files, colliders), everything else, or both.
  enum class eSceneObjects { Geometry, Placed, All };
  void AddSceneObjects(cColladaNode* apNode, cWorld3D* apWorld, tColladaGeometryVec& avColladaGeom,
                       tColladaLightVec& avColladaLights, tColladaMaterialVec& avColladaMaterials,
                       tColladaTextureVec& avColladaTextures, tColladaImageVec& avColladaImages,
                       cColladaScene* apColladaScene, eSceneObjects aWhich);
  /// Makes what one node outside the rooms asks for (not its children).
  void AddSceneObject(cColladaNode* apNode, cWorld3D* apWorld, tColladaGeometryVec& avColladaGeom,
                      tColladaLightVec& avColladaLights, tColladaMaterialVec& avColladaMaterials,
                      tColladaTextureVec& avColladaTextures, tColladaImageVec& avColladaImages,
                      cColladaScene* apColladaScene);
  /// True (after one warning naming the map and the node, the first time it is asked) when the
  /// numbers that place the node can't be used: a number of its own or of a node above it is
  /// not finite (cColladaNode::msUnusableNumbers). The node and every node under it are then
  /// left out; a start among them is kept as refused.
  bool RefuseNode(cColladaNode* apNode, cWorld3D* apWorld, tColladaGeometryVec& avColladaGeom,
                  tColladaLightVec& avColladaLights);
  /// False (after a warning naming the map and the node) when the world can't use the place
  /// the node gives for asWhat ("start position", "entity").
  bool PlaceIsUsable(cWorld3D* apWorld, const tString& asNode, const cMatrixf& a_mtxPlace, const char* asWhat);
  void AddLight(cColladaNode* apNode, cColladaLight* apLight, cWorld3D* apWorld);
  iEntity3D* CreateStaticMeshEntity(cColladaNode* apNode, cWorld3D* apWorld, cColladaGeometry* apGeom,
                                    bool abInRoomGroup, tColladaMaterialVec& avColladaMaterials,
                                    tColladaTextureVec& avColladaTextures, tColladaImageVec& avColladaImages);
  cColliderEntity* CreateStaticCollider(cColladaNode* apNode, cWorld3D* apWorld, cColladaGeometry* apGeom,
                                        tColladaMaterialVec& avColladaMaterials, tColladaTextureVec& avColladaTextures,
                                        tColladaImageVec& avColladaImages, bool abCharacterCollider);

  cPhysics* mpPhysics = nullptr;
  /// The eColladaWorldLoad bits of the world being loaded. A model that the map names is
  /// loaded through this same loader in the middle of the walk, so LoadMesh leaves them be.
  unsigned int mlLoadFlags = 0;
  /// The map being loaded, named in the walk's log lines (a model it names is read through
  /// this loader in the middle of the walk and changes msDocument).
  tString msWorldFile;
  /// The nodes of the map being loaded that RefuseNode has told.
  std::set<const cColladaNode*> msetRefusedNodes;
  /// Bones that some controller names: only they are turned to local bind transforms.
  std::set<cBone*> msetSkinBones;
};

}  // namespace kes
