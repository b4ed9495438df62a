#pragma once
// The intermediate records of a COLLADA document: what the document readers fill and the
// structure cache stores, and what the world, mesh and animation builders read. Plain data.

#include <list>
#include <vector>

#include "graphics/VertexBuffer.h"
#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {

//---------------------------------------------------------------------------------------

class cColladaImage {
 public:
  tString msId;
  tString msName;
  /// The image file as the document names it (only its file-name part after a cache load).
  tString msSource;
};
typedef std::vector<cColladaImage> tColladaImageVec;

/// One effect, reduced to the image its diffuse texture samples.
class cColladaTexture {
 public:
  tString msId;
  tString msName;
  /// Usually the id of a cColladaImage; the older layout keeps its leading "#".
  tString msImage;
};
typedef std::vector<cColladaTexture> tColladaTextureVec;

class cColladaMaterial {
 public:
  tString msId;
  tString msName;
  /// The effect reference as written, leading "#" included.
  tString msTexture;
  cColor mDiffuseColor;
};
typedef std::vector<cColladaMaterial> tColladaMaterialVec;

class cColladaLight {
 public:
  tString msId;
  tString msName;
  /// The kind as the document names it ("point", "spot", ...).
  tString msType;
  cColor mDiffuseColor;
  /// Falloff angle of a spot light in degrees, as written; 0 when absent.
  float mfAngle = 0;
};
typedef std::vector<cColladaLight> tColladaLightVec;

//---------------------------------------------------------------------------------------

/// One raw source array of a geometry; emptied once the vertices are split.
class cColladaVtxArray {
 public:
  tString msId;
  /// The semantic under which the vertices element refers to this array, else empty.
  tString msType;
  bool mbIsInVertex = false;
  std::vector<cVector3f> mvArray;
};
typedef std::vector<cColladaVtxArray> tColladaVtxArrayVec;

/// The indices of one triangle corner as the document's index list gives them.
class cColladaVtxIndex {
 public:
  int mlVtx = 0;
  int mlNorm = 0;
  int mlTex = 0;
};
typedef std::vector<cColladaVtxIndex> tColladaVtxIndexVec;

/// One distinct position/normal/texture index triple that became vertex mlVertex.
class cColladaExtraVtx {
 public:
  cColladaExtraVtx() {}
  cColladaExtraVtx(int alVtx, int alNorm, int alTex, int alNewVtx)
      : mlVtx(alVtx), mlNorm(alNorm), mlTex(alTex), mlNewVt(alNewVtx) {}
  int mlVtx = 0;
  int mlNorm = 0;
  int mlTex = 0;
  int mlNewVt = 0;
};
typedef std::list<cColladaExtraVtx> tColladaExtraVtxList;
typedef std::vector<tColladaExtraVtxList> tColladaExtraVtxListVec;

/// One mesh after its vertices were split: VertexVec begins with one vertex per position
/// (in position order), further index combinations appended; IndexVec holds three entries
/// of VertexVec per triangle; Tangents four floats per vertex; ExtraVertexVec one list per
/// position whose first entry, when any, is that position's own vertex. Only the first seven
/// members survive the cache.
class cColladaGeometry {
 public:
  tString msId;
  tString msName;
  tVertexVec mvVertexVec;
  tUIntVec mvIndexVec;
  tColladaExtraVtxListVec mlstExtraVertexVec;
  tFloatVec mvTangents;
  tString msMaterial;

  tColladaVtxArrayVec mvArrayVec;
  tColladaVtxIndexVec mvIndexes;
  /// Offset of each input within one corner's tuple of the index list; -1 when absent.
  int mlPosIdxNum = -1;
  int mlNormIdxNum = -1;
  int mlTexIdxNum = -1;
  /// Entry of mvArrayVec holding each kind of data; -1 when absent.
  int mlPosArrayIdx = -1;
  int mlNormArrayIdx = -1;
  int mlTexArrayIdx = -1;
};
typedef std::vector<cColladaGeometry> tColladaGeometryVec;

//---------------------------------------------------------------------------------------

class cColladaJointPair {
 public:
  cColladaJointPair() {}
  cColladaJointPair(int alJoint, int alWeight) : mlJoint(alJoint), mlWeight(alWeight) {}
  int mlJoint = 0;
  int mlWeight = 0;
};
typedef std::list<cColladaJointPair> tColladaJointPairList;
typedef std::vector<tColladaJointPairList> tColladaJointPairListVec;

/// One skin: the geometry it deforms, its joints with their inverse bind matrices, and the
/// influences of every vertex (one list per position of the target geometry).
class cColladaController {
 public:
  tString msTarget;
  tString msId;
  cMatrixf m_mtxBindShapeMatrix;
  int mlJointPairIdx = -1;
  int mlWeightPairIdx = -1;
  tStringVec mvJoints;
  tFloatVec mvWeights;
  std::vector<cMatrixf> mvMatrices;
  tColladaJointPairListVec mvPairs;
};
typedef std::vector<cColladaController> tColladaControllerVec;

//---------------------------------------------------------------------------------------

class cColladaChannel {
 public:
  tString msId;
  /// Node id, "/", transform sid and member, as written.
  tString msTarget;
  tString msSource;
};
typedef std::vector<cColladaChannel> tColladaChannelVec;

class cColladaSampler {
 public:
  tString msId;
  tString msTimeArray;
  tString msValueArray;
  /// The Target of the channel that names this sampler.
  tString msTarget;
};
typedef std::vector<cColladaSampler> tColladaSamplerVec;

class cColladaAnimSource {
 public:
  tString msId;
  tFloatVec mvValues;
};
typedef std::vector<cColladaAnimSource> tColladaAnimSourceVec;

/// Everything that animates one node: the document's animations of that node merged.
class cColladaAnimation {
 public:
  tString msId;
  tString msTargetNode;
  tColladaChannelVec mvChannels;
  tColladaSamplerVec mvSamplers;
  tColladaAnimSourceVec mvSources;
};
typedef std::vector<cColladaAnimation> tColladaAnimationVec;

//---------------------------------------------------------------------------------------

/// One transform element of a node: its name, sid and numbers as written.
class cColladaTransform {
 public:
  tString msSid;
  tString msType;
  tFloatVec mvValues;
};
typedef std::list<cColladaTransform> tColladaTransformList;

class cColladaNode;
typedef std::list<cColladaNode*> tColladaNodeList;

/// One node of the scene tree. The scene owns every node; Children and Parent only point.
class cColladaNode {
 public:
  cColladaNode() {}
  cColladaNode(const cColladaNode&) = delete;
  cColladaNode& operator=(const cColladaNode&) = delete;

  tString msId;
  tString msName;
  /// "JOINT" marks a joint of a skeleton.
  tString msType;
  /// The reference of the first instance element, without a leading "#".
  tString msSource;
  /// True when that reference names another file.
  bool mbSourceIsFile = false;
  cMatrixf m_mtxTransform;
  /// Parent's WorldTransform times Transform.
  cMatrixf m_mtxWorldTransform;
  cColladaNode* pParent = nullptr;
  cVector3f mvScale = cVector3f(1, 1, 1);
  int mlCount = 0;
  /// Why the numbers the document gives this node itself can't be used, empty when they can:
  /// a transform holds a number that is not finite, or the transforms multiply to one. The
  /// reader has read those numbers as 0, so the node's matrices and scale place it nowhere the
  /// document meant (nor the nodes under it).
  tString msUnusableNumbers;
  tColladaNodeList mlstChildren;
  tColladaTransformList mlstTransforms;

  /// Creates a node on the heap under this one; the caller lists it in the scene.
  cColladaNode* CreateChild();
};

/// The scene tree and its time range, in seconds.
class cColladaScene {
 public:
  cColladaScene() {}
  ~cColladaScene();
  cColladaScene(const cColladaScene&) = delete;
  cColladaScene& operator=(const cColladaScene&) = delete;

  /// Deletes every node of Nodes and empties Root's children; times and Root's own fields stay.
  void ResetNodes();
  /// The first node whose Id or Name is asName, or null.
  cColladaNode* GetNode(const tString& asName) const;
  /// The first node whose Source is asSource, or null.
  cColladaNode* GetNodeFromSource(const tString& asSource) const;

  float mfStartTime = 0;
  float mfEndTime = 0;
  float mfDeltaTime = 0;
  cColladaNode mRoot;
  /// Every node but Root, a parent before its children; owned.
  tColladaNodeList mlstNodes;
};

}  // namespace kes
