#pragma once
// Reading a COLLADA document into the intermediate records, and the structure cache that
// keeps those records between runs. Needs nothing of the renderer or the world, so the
// COLLADA mesh loader builds on it and file tests and fuzzing use it alone.
//
// Failure policy: problems in a document are logged (a warning or an error naming the
// document and the element) and the element concerned is skipped; every index and count the
// document gives is checked against its array before it is used. Only a document or cache
// that cannot be read as XML makes FillStructures fail.

#include <set>

#include "resources/ColladaData.h"

class TiXmlElement;

namespace kes {
class cColladaListText;
}

namespace kes {

/// The texture chain of an effect: one newparam (sid, type, data text).
class cEffectNewParam {
 public:
  tString msId;
  tString msType;
  tString msSource;
};
typedef std::vector<cEffectNewParam> tEffectNewParamVec;

/// Follows newparams from asId to the text at the end of the chain (the first newparam of a
/// sid counts; a chain that comes back to a sid already visited ends there).
tString GetFinalSource(const tEffectNewParamVec& avParams, const tString& asId);

/// Creates one node with its subtree from a cache Node element; false when the element is damaged.
bool LoadIterativeNode(TiXmlElement* apElem, cColladaNode* apParent, cColladaScene* apScene);

class cColladaReader {
 public:
  /// Fills the wanted records (null pointers: not wanted) from the cache of asFile when the
  /// cache is strictly newer than the document, else by parsing the document and rewriting
  /// the cache (abCache off: no cache is read or written). The vectors and the scene must be
  /// empty. False when the document (or a trusted cache that cannot be reparsed) is unreadable.
  bool FillStructures(const tString& asFile, tColladaImageVec* apImageVec, tColladaTextureVec* apTextureVec,
                      tColladaMaterialVec* apMaterialVec, tColladaLightVec* apLightVec,
                      tColladaGeometryVec* apGeometryVec, tColladaControllerVec* apControllerVec,
                      tColladaAnimationVec* apAnimationVec, cColladaScene* apColladaScene, bool abCache);

  /// Writes the wanted records to a cache file with the safe writer; false when it cannot.
  bool SaveStructures(const tString& asFile, tColladaImageVec* apImageVec, tColladaTextureVec* apTextureVec,
                      tColladaMaterialVec* apMaterialVec, tColladaLightVec* apLightVec,
                      tColladaGeometryVec* apGeometryVec, tColladaControllerVec* apControllerVec,
                      tColladaAnimationVec* apAnimationVec, cColladaScene* apColladaScene);
  /// Reads the wanted records from a cache file. False when the file is not XML, or lacks a
  /// wanted root, or holds a list or index that does not fit its records (the records are
  /// then undefined and the caller parses the document instead).
  bool LoadStructures(const tString& asFile, tColladaImageVec* apImageVec, tColladaTextureVec* apTextureVec,
                      tColladaMaterialVec* apMaterialVec, tColladaLightVec* apLightVec,
                      tColladaGeometryVec* apGeometryVec, tColladaControllerVec* apControllerVec,
                      tColladaAnimationVec* apAnimationVec, cColladaScene* apColladaScene);

  /// LoadStructures on the text of a cache file; asFile names it in log lines.
  bool LoadStructuresFromText(tString asText, const tString& asFile, tColladaImageVec* apImageVec,
                              tColladaTextureVec* apTextureVec, tColladaMaterialVec* apMaterialVec,
                              tColladaLightVec* apLightVec, tColladaGeometryVec* apGeometryVec,
                              tColladaControllerVec* apControllerVec, tColladaAnimationVec* apAnimationVec,
                              cColladaScene* apColladaScene);

  /// Parses document text (no cache). asName names the document in log lines.
  bool ParseDocument(tString asText, const tString& asName, tColladaImageVec* apImageVec,
                     tColladaTextureVec* apTextureVec, tColladaMaterialVec* apMaterialVec, tColladaLightVec* apLightVec,
                     tColladaGeometryVec* apGeometryVec, tColladaControllerVec* apControllerVec,
                     tColladaAnimationVec* apAnimationVec, cColladaScene* apColladaScene);

  /// The cache path of a document: the cache folder and its file name with "collcach".
  static tString GetCachePath(const tString& asFile);

  // Readers of the document's parts, each appending to its records.
  void LoadColladaScene(TiXmlElement* apElem, cColladaNode* apParentNode, cColladaScene* apScene,
                        tColladaLightVec* apColladaLightVec);
  /// False when the library's reading ended early (its records so far are kept).
  bool LoadGeometry(TiXmlElement* apRootElem, tColladaGeometryVec& avColladaGeometryVec, cColladaScene* apColladaScene);
  void LoadVertexData(TiXmlElement* apSourceElem, std::vector<cVector3f>& avVtxVec);
  void LoadImages(TiXmlElement* apRootElem, tColladaImageVec& avColladaImageVec);
  void LoadTextures(TiXmlElement* apRootElem, tColladaTextureVec& avColladaTextureVec);
  void LoadMaterials(TiXmlElement* apRootElem, tColladaMaterialVec& avColladaMaterialVec);
  void LoadControllers(TiXmlElement* apRootElem, tColladaControllerVec& avColladaControllerVec,
                       tColladaGeometryVec* apColladaGeometryVec);
  void LoadAnimations(TiXmlElement* apRootElem, tColladaAnimationVec& avAnimations, cColladaScene* apColladaScene);
  void LoadLights(TiXmlElement* apRootElem, tColladaLightVec& avColladaLightVec);

  /// Fills avDestVec with alCount vectors of alStride numbers each from the text (x, y and,
  /// for stride 3, z); a number that is not finite reads as 0 and sets *apNonFinite (without
  /// it, a warning is logged). False (and nothing read) when the text holds fewer numbers.
  static bool FillVertexVec(const char* apChars, std::vector<cVector3f>& avDestVec, int alStride, int alCount,
                            bool* apNonFinite = nullptr);
  /// Merges the separately indexed corners into single-index vertices.
  static void SplitVertices(cColladaGeometry& aGeometry, tColladaExtraVtxListVec& avExtraVtxVec,
                            tVertexVec& avVertexVec, tUIntVec& avIndexVec);

  /// The part after the last "-", empty without one.
  static tString GetTopString(const tString& asName);
  /// The picture file (no folders) of a material id, or empty after a warning naming the
  /// document asDocument.
  static tString GetMaterialTextureFile(const tString& asDocument, const tString& asMaterial,
                                        tColladaMaterialVec& avColladaMaterialVec,
                                        tColladaTextureVec& avColladaTextureVec, tColladaImageVec& avColladaImageVec);

  /// One warning naming the document and the node for each node whose own numbers can't be
  /// used (cColladaNode::msUnusableNumbers), which are read as 0: for a model, whose nodes are
  /// kept so. A map refuses such nodes instead, with a line of its own.
  void WarnUnusableNodes(const cColladaScene& aScene);

  /// The document states Z as its up axis; the readers convert to Y up by it.
  bool mbZUpAxis = false;

 protected:
  /// Warns once per document for each kind of element outside the subset that was skipped.
  void WarnSkipped(const tString& asKind);
  /// The numbers of a text (none for null); every number that is not finite reads as 0, as in
  /// the geometry arrays, with one warning per document, or, given apNonFinite, without one
  /// and *apNonFinite set (a node's numbers: its user names the node).
  tFloatVec ReadFloats(const char* apText, bool* apNonFinite = nullptr);
  float ReadFloat(const char* apText, float afDefault);
  /// Entries of a matrix computed from finite numbers that overflowed become 0; true when any did.
  bool MakeFinite(cMatrixf& a_mtx);
  /// The warning of non-finite numbers, once per document.
  void WarnNonFinite();

  /// An element's text, a number list taken out of the parse included.
  const char* Text(const TiXmlElement* apElem) const;

  /// The document being read, for log lines.
  tString msDocument;
  /// The lists taken out of the document being parsed; null outside a parse.
  const cColladaListText* mpListText = nullptr;
  std::set<tString> msetSkippedKinds;
  bool mbWarnedNonFinite = false;
};

}  // namespace kes
