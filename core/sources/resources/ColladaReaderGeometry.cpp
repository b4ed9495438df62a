// Reading a COLLADA document's geometries: source arrays, triangle corners, faces that repeat
// an earlier face, and the split into single-index vertices with tangents.
#include <tinyxml.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "math/Math.h"
#include "resources/ColladaReader.h"
#include "system/Log.h"
#include "system/XmlFile.h"

namespace kes {

namespace {

tString Attr(const TiXmlElement* apElem, const char* asName) {
  return cString::ToString(apElem->Attribute(asName), "");
}

// References inside the document are written "#id" while the id attributes have no hash, so
// "#box-pos" becomes "box-pos" before the two are compared.
tString DropHash(const tString& asRef) { return !asRef.empty() && asRef[0] == '#' ? asRef.substr(1) : asRef; }

// Searching backwards from position 0 can match only at the very start, so the rest of the text is
// not scanned.
bool StartsWith(const tString& asText, const char* asStart) { return asText.rfind(asStart, 0) == 0; }

// The key of the repeated-face test: the three corner positions sorted by x, then y, then z,
// compared exactly. Positions are finite (the array parser refuses others), so the order is
// a strict weak one.
class cColladaTestTri {
 public:
  cColladaTestTri(const cVector3f& a, const cVector3f& b, const cVector3f& c) {
    std::array<cVector3f, 3> vCorners = {a, b, c};
    // Sorting drops the corner order, so faces ABC, BCA and the reversed CBA all give the same
    // key. A back face laid over a front face therefore counts as a repeat.
    std::sort(vCorners.begin(), vCorners.end(), [](const cVector3f& x, const cVector3f& y) {
      if (x.x != y.x) return x.x < y.x;
      if (x.y != y.y) return x.y < y.y;
      return x.z < y.z;
    });
    for (int i = 0; i < 3; ++i) {
      mvVals[i * 3 + 0] = vCorners[i].x;
      mvVals[i * 3 + 1] = vCorners[i].y;
      mvVals[i * 3 + 2] = vCorners[i].z;
    }
  }
  // Arrays compare number by number from the front, which gives the set the same ordering rule as
  // the corner sort above.
  bool operator<(const cColladaTestTri& aOther) const { return mvVals < aOther.mvVals; }

 private:
  std::array<float, 9> mvVals;
};

// The node instancing a geometry and its parent's name, for messages.
void NodeNames(cColladaScene* apScene, const tString& asId, tString& asNode, tString& asParent) {
  cColladaNode* pNode = apScene ? apScene->GetNodeFromSource(asId) : nullptr;
  asNode = pNode ? pNode->msName : "[none]";
  asParent = pNode && pNode->pParent ? pNode->pParent->msName : "[none]";
}

// The indices are used unchecked: the triangle loop in LoadGeometry has to have refused those
// outside the arrays. A negative array index marks an absent normal or texture source, and the
// vertex then keeps its default for it.
cVertex IndexDataToVertex(const cColladaVtxIndex& aIdx, const cColladaGeometry& aGeom) {
  cVertex vtx(cColor(1, 1));
  vtx.pos = aGeom.mvArrayVec[aGeom.mlPosArrayIdx].mvArray[aIdx.mlVtx];
  if (aGeom.mlNormArrayIdx >= 0) vtx.norm = aGeom.mvArrayVec[aGeom.mlNormArrayIdx].mvArray[aIdx.mlNorm];
  if (aGeom.mlTexArrayIdx >= 0) vtx.tex = aGeom.mvArrayVec[aGeom.mlTexArrayIdx].mvArray[aIdx.mlTex];
  // The vertical texture direction is turned over here, so a document value of 0.25 is stored as
  // 0.75.
  vtx.tex.y = 1.0f - vtx.tex.y;
  return vtx;
}

// The numbers of a corner list as cString::GetIntVec reads them, without making a string of
// every plain number (the lists of a map hold millions).
void ReadCornerIndices(const char* apText, tIntVec& avOut) {
  auto IsSeparator = [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == ','; };
  const char* p = apText;
  while (*p) {
    while (*p && IsSeparator(*p)) ++p;
    if (*p == 0) break;
    const char* pStart = p;
    bool bPlain = true;
    int lValue = 0;
    // For "12 7,-3" the tokens 12 and 7 are summed up digit by digit, while the minus sign clears
    // bPlain and sends "-3" to the general reader.
    for (; *p && !IsSeparator(*p); ++p) {
      bPlain = bPlain && *p >= '0' && *p <= '9';
      // Nine digits always fit; a longer number is read the general way below.
      if (bPlain && p - pStart < 9) lValue = lValue * 10 + (*p - '0');
    }
    // The length is tested again because a ten-digit token is still plain, yet only its first nine
    // digits were added up. The largest value taken here is 999999999, which fits an int.
    if (bPlain && p - pStart <= 9) {
      avOut.push_back(lValue);
    } else {
      cString::GetIntVec(tString(pStart, p), avOut);
    }
  }
}

}  // namespace

//---------------------------------------------------------------------------------------

bool cColladaReader::FillVertexVec(const char* apChars, std::vector<cVector3f>& avDestVec, int alStride, int alCount,
                                   bool* apNonFinite) {
  if (apChars == nullptr || alStride <= 0 || alCount < 0) return false;
  // Read into a scratch list first: the accessor's count is not trusted for an allocation.
  std::vector<cVector3f> vRead;
  const char* pChar = apChars;
  bool bNonFinite = false;
  int lInGroup = 0;
  cVector3f vCur(0, 0, 0);
  // Multiplied in 64 bits, as both factors come from the document: a stride of 3 and a count of
  // 1000000000 would overflow an int.
  long long lWanted = static_cast<long long>(alStride) * alCount;
  long long lRead = 0;
  while (lRead < lWanted) {
    while (*pChar == ' ' || *pChar == '\t' || *pChar == '\n') ++pChar;
    if (*pChar == 0) break;
    const char* pStart = pChar;
    while (*pChar != 0 && *pChar != ' ' && *pChar != '\t' && *pChar != '\n') ++pChar;
    char vToken[32];
    // A token is cut to 31 characters so that it fits the buffer with its terminating zero.
    size_t lLen = std::min(static_cast<size_t>(pChar - pStart), sizeof(vToken) - 1);
    std::copy(pStart, pStart + lLen, vToken);
    vToken[lLen] = 0;
    float fValue = std::strtof(vToken, nullptr);
    if (!std::isfinite(fValue)) {
      fValue = 0;
      bNonFinite = true;
    }
    // Numbers past the third of a group are not stored, but they are still counted, so the next
    // group starts at the right place.
    if (lInGroup < 3) (&vCur.x)[lInGroup] = fValue;
    ++lRead;
    if (++lInGroup == alStride) {
      if (alStride != 3) vCur.z = 0;
      vRead.push_back(vCur);
      vCur = cVector3f(0, 0, 0);
      lInGroup = 0;
    }
  }
  // The flag is only ever raised, never lowered, so the caller has to start it at false. A caller
  // that passes no flag gets the warning from here.
  if (bNonFinite && apNonFinite) *apNonFinite = true;
  if (bNonFinite && apNonFinite == nullptr) Warning("Non-finite numbers in a float array read as 0\n");
  // Nothing has been written to the destination yet, so a short list leaves it as it was.
  if (lRead < lWanted) return false;
  // The destination grows but never shrinks: entries behind the newly read ones keep their old
  // values. LoadGeometry passes in a fresh array, where this makes no difference.
  if (avDestVec.size() < vRead.size()) avDestVec.resize(vRead.size());
  std::copy(vRead.begin(), vRead.end(), avDestVec.begin());
  return true;
}

// A source that cannot be read yields an empty array and no error code. LoadGeometry still keeps
// the array under its id, and every triangle that refers to it then fails the index check.
void cColladaReader::LoadVertexData(TiXmlElement* apSourceElem, std::vector<cVector3f>& avVtxVec) {
  TiXmlElement* pTechElem = apSourceElem->FirstChildElement("technique_common");
  if (pTechElem == nullptr) pTechElem = apSourceElem->FirstChildElement("technique");
  if (pTechElem == nullptr) {
    Warning("Collada file '%s': No technique or technique_common element found!\n", msDocument.c_str());
    return;
  }
  TiXmlElement* pAccessor = pTechElem->FirstChildElement("accessor");
  if (pAccessor == nullptr) {
    Warning("Collada file '%s': No accessor element for source data found!\n", msDocument.c_str());
    return;
  }
  int lStride = XmlInt(pAccessor, "stride", 0);
  int lCount = XmlInt(pAccessor, "count", 0);

  TiXmlElement* pDataElem = apSourceElem->FirstChildElement("float_array");
  if (pDataElem == nullptr) pDataElem = apSourceElem->FirstChildElement("array");
  if (pDataElem == nullptr) {
    Warning("Collada file '%s': No data found!\n", msDocument.c_str());
    return;
  }
  const char* pText = Text(pDataElem);
  if (pText == nullptr) {
    Warning("Collada file '%s': No text found!\n", msDocument.c_str());
    return;
  }
  bool bNonFinite = false;
  bool bRead = lStride > 0 && lCount >= 0 && FillVertexVec(pText, avVtxVec, lStride, lCount, &bNonFinite);
  // Reported even when the read failed, because the flag is set before FillVertexVec tests whether
  // enough numbers were there.
  if (bNonFinite) WarnNonFinite();
  if (!bRead) {
    Warning(
        "Collada file '%s': source '%s' holds fewer numbers than its accessor (stride %d, count %d) uses; "
        "skipped\n",
        msDocument.c_str(), Attr(apSourceElem, "id").c_str(), lStride, lCount);
    avVtxVec.clear();
  }
}

//---------------------------------------------------------------------------------------

void cColladaReader::SplitVertices(cColladaGeometry& aGeometry, tColladaExtraVtxListVec& avExtraVtxVec,
                                   tVertexVec& avVertexVec, tUIntVec& avIndexVec) {
  size_t lPosNum = aGeometry.mvArrayVec[aGeometry.mlPosArrayIdx].mvArray.size();
  // One list per position records each normal and texture combination and the vertex it became, so
  // a search covers only the variants of that position.
  avExtraVtxVec.assign(lPosNum, tColladaExtraVtxList());
  // Slots of positions that no corner uses keep the default vertex. They cannot be left out, as
  // the first vertices have to line up with the positions.
  avVertexVec.assign(lPosNum, cVertex());
  avIndexVec.resize(aGeometry.mvIndexes.size());

  for (size_t i = 0; i < aGeometry.mvIndexes.size(); ++i) {
    const cColladaVtxIndex& corner = aGeometry.mvIndexes[i];
    tColladaExtraVtxList& lstExtra = avExtraVtxVec[corner.mlVtx];
    // The first corner at a position takes the slot with the position's own number, so no vertex
    // is added for it.
    if (lstExtra.empty()) {
      lstExtra.push_back(cColladaExtraVtx(corner.mlVtx, corner.mlNorm, corner.mlTex, corner.mlVtx));
      avVertexVec[corner.mlVtx] = IndexDataToVertex(corner, aGeometry);
      avIndexVec[i] = corner.mlVtx;
      continue;
    }
    bool bFound = false;
    for (const cColladaExtraVtx& extra : lstExtra) {
      if (extra.mlVtx == corner.mlVtx && extra.mlNorm == corner.mlNorm && extra.mlTex == corner.mlTex) {
        avIndexVec[i] = extra.mlNewVt;
        bFound = true;
        break;
      }
    }
    if (bFound) continue;
    // The size before the append is the number the new vertex will get, so it has to be read ahead
    // of the push_back below.
    int lNew = static_cast<int>(avVertexVec.size());
    lstExtra.push_back(cColladaExtraVtx(corner.mlVtx, corner.mlNorm, corner.mlTex, lNew));
    avIndexVec[i] = lNew;
    avVertexVec.push_back(IndexDataToVertex(corner, aGeometry));
  }
}

//---------------------------------------------------------------------------------------

bool cColladaReader::LoadGeometry(TiXmlElement* apRootElem, tColladaGeometryVec& avColladaGeometryVec,
                                  cColladaScene* apColladaScene) {
  for (TiXmlElement* pGeomElem = apRootElem->FirstChildElement("geometry"); pGeomElem;
       pGeomElem = pGeomElem->NextSiblingElement("geometry")) {
    // The record is added before any check, so a geometry skipped further down stays in the list
    // with its id and name but no vertices. The reference holds because nothing else is added to
    // the list within the same round.
    avColladaGeometryVec.emplace_back();
    cColladaGeometry& geom = avColladaGeometryVec.back();
    geom.msId = Attr(pGeomElem, "id");
    geom.msName = Attr(pGeomElem, "name");
    if (geom.msName.empty()) {
      size_t lHyphen = geom.msId.find_last_of('-');
      // The name falls back to the id without its last hyphenated part: "big-box-mesh" gives
      // "big-box". An id with no hyphen, or with its only one in front, is used whole.
      geom.msName = lHyphen != tString::npos && lHyphen > 0 ? geom.msId.substr(0, lHyphen) : geom.msId;
    }

    TiXmlElement* pMeshElem = pGeomElem->FirstChildElement("mesh");
    if (pMeshElem == nullptr) {
      if (pGeomElem->FirstChildElement()) WarnSkipped("a geometry that is not a mesh (skipped)");
      Warning("Collada file '%s': No Mesh element found in geometry element '%s'!\n", msDocument.c_str(),
              geom.msName.c_str());
      continue;
    }
    // Placeholders of references, billboards, particle systems and sounds.
    if (StartsWith(geom.msName, "_ref") || StartsWith(geom.msName, "_bb") || StartsWith(geom.msName, "_ps") ||
        StartsWith(geom.msName, "_sound")) {
      continue;
    }

    for (TiXmlElement* pSource = pMeshElem->FirstChildElement("source"); pSource;
         pSource = pSource->NextSiblingElement("source")) {
      cColladaVtxArray array;
      array.msId = Attr(pSource, "id");
      LoadVertexData(pSource, array.mvArray);
      geom.mvArrayVec.push_back(std::move(array));
    }

    TiXmlElement* pVerticesElem = pMeshElem->FirstChildElement("vertices");
    if (pVerticesElem == nullptr) {
      Error("Collada file '%s': Vertices not found!\n", msDocument.c_str());
      return false;
    }
    tString sVerticesId = Attr(pVerticesElem, "id");
    for (TiXmlElement* pInput = pVerticesElem->FirstChildElement("input"); pInput;
         pInput = pInput->NextSiblingElement("input")) {
      tString sSemantic = Attr(pInput, "semantic");
      tString sSource = DropHash(Attr(pInput, "source"));
      for (cColladaVtxArray& array : geom.mvArrayVec) {
        if (array.msId != sSource) continue;
        if (sSemantic == "POSITION") {
          // The VERTEX input of the faces names the vertices element and not the position source.
          // Giving the position array that element's id lets the search by id below find it.
          array.msId = sVerticesId;
        } else {
          array.msType = sSemantic;
          // Arrays marked here have no offset of their own in the faces; they are read with the
          // position's index, which is arranged after the input loop.
          array.mbIsInVertex = true;
        }
      }
    }

    const char* kPrimitives[] = {"triangles", "polylist", "polygons"};
    TiXmlElement* pPrimElem = nullptr;
    for (const char* sPrim : kPrimitives) {
      pPrimElem = pMeshElem->FirstChildElement(sPrim);
      if (pPrimElem) break;
    }
    if (pPrimElem == nullptr) {
      if (pMeshElem->FirstChildElement("tristrips") || pMeshElem->FirstChildElement("trifans")) {
        WarnSkipped("triangle strips and fans (skipped)");
      }
      Error("Collada file '%s': No Polygons found!\n", msDocument.c_str());
      return false;
    }
    tString sPrimType = pPrimElem->Value();
    if (sPrimType != "polygons" && pPrimElem->NextSiblingElement(sPrimType.c_str())) {
      tString sNode, sParent;
      NodeNames(apColladaScene, geom.msId, sNode, sParent);
      Warning("Collada file '%s': Geometry '%s' in node '%s' with parent '%s' seem to have multitexturing!\n",
              msDocument.c_str(), geom.msName.c_str(), sNode.c_str(), sParent.c_str());
    }
    if (sPrimType == "polylist") {
      TiXmlElement* pVCount = pPrimElem->FirstChildElement("vcount");
      tIntVec vCounts;
      if (pVCount) cString::GetIntVec(cString::ToString(Text(pVCount), ""), vCounts);
      if (std::any_of(vCounts.begin(), vCounts.end(), [](int c) { return c != 3; })) {
        WarnSkipped("a polylist of polygons with other than three corners (corners taken three by three)");
      }
    }
    geom.msMaterial = DropHash(Attr(pPrimElem, "material"));

    int lStride = 0;
    for (TiXmlElement* pInput = pPrimElem->FirstChildElement("input"); pInput;
         pInput = pInput->NextSiblingElement("input")) {
      tString sSemantic = Attr(pInput, "semantic");
      tString sSource = DropHash(Attr(pInput, "source"));
      const char* pOffset = pInput->Attribute("idx");
      if (pOffset == nullptr) pOffset = pInput->Attribute("offset");
      // A missing offset becomes -1, which leaves the stride alone and is refused further down if
      // the input is one that is needed.
      int lOffset = cString::ToInt(pOffset, -1);
      int lArrayIdx = -1;
      for (size_t i = 0; i < geom.mvArrayVec.size(); ++i) {
        if (geom.mvArrayVec[i].msId == sSource) {
          lArrayIdx = static_cast<int>(i);
          break;
        }
      }
      if (sSemantic == "VERTEX") {
        geom.mlPosIdxNum = lOffset;
        geom.mlPosArrayIdx = lArrayIdx;
      } else if (sSemantic == "NORMAL") {
        geom.mlNormIdxNum = lOffset;
        geom.mlNormArrayIdx = lArrayIdx;
      } else if (sSemantic == "TEXCOORD") {
        geom.mlTexIdxNum = lOffset;
        geom.mlTexArrayIdx = lArrayIdx;
      }
      // An offset past any sensible tuple is refused below with the other bad offsets.
      if (lOffset >= 0 && lOffset < 1024) lStride = std::max(lStride, lOffset + 1);
      if (lOffset >= 1024) lStride = -1;
      if (lStride < 0) break;
    }
    // Has to follow the input loop, since mlPosIdxNum is set there. A normal or texture array
    // named in the vertices element replaces one found among the face inputs.
    for (size_t i = 0; i < geom.mvArrayVec.size(); ++i) {
      const cColladaVtxArray& array = geom.mvArrayVec[i];
      if (!array.mbIsInVertex) continue;
      if (array.msType == "NORMAL") {
        geom.mlNormArrayIdx = static_cast<int>(i);
        geom.mlNormIdxNum = geom.mlPosIdxNum;
      } else if (array.msType == "TEXCOORD") {
        geom.mlTexArrayIdx = static_cast<int>(i);
        geom.mlTexIdxNum = geom.mlPosIdxNum;
      }
    }

    if (geom.mlNormArrayIdx == -1) {
      Warning("Collada file '%s': No normals for geometry '%s'\n", msDocument.c_str(), geom.msName.c_str());
      continue;
    }
    // Geometries whose name begins with an underscore may go without texture coordinates; others
    // are left out.
    if (geom.mlTexArrayIdx == -1 && !StartsWith(geom.msName, "_")) {
      Warning("Collada file '%s': No tex coords for geometry '%s'\n", msDocument.c_str(), geom.msName.c_str());
      continue;
    }
    // Everything below indexes with these values unchecked, so this test has to stay ahead of it.
    // The stride of -1 set for an oversized offset is caught here as well.
    if (geom.mlPosArrayIdx < 0 || lStride <= 0 || geom.mlPosIdxNum < 0 || geom.mlNormIdxNum < 0 ||
        (geom.mlTexArrayIdx >= 0 && geom.mlTexIdxNum < 0)) {
      Warning("Collada file '%s': geometry '%s' lacks a position source or an input offset; skipped\n",
              msDocument.c_str(), geom.msName.c_str());
      continue;
    }

    std::vector<cVector3f>& vPositions = geom.mvArrayVec[geom.mlPosArrayIdx].mvArray;
    if (mbZUpAxis) {
      // Turns Z up into Y up: (1, 2, 3) becomes (-1, 3, 2), and the up direction (0, 0, 1) becomes
      // (0, 1, 0). This is a pure rotation, so the winding of the faces is kept.
      for (cVector3f& v : vPositions) v = cVector3f(-v.x, v.z, v.y);
      // Normals sharing the position array were turned along with it. A second pass would undo the
      // first, as applying the change twice gives back the original values.
      if (geom.mlNormArrayIdx != geom.mlPosArrayIdx) {
        for (cVector3f& v : geom.mvArrayVec[geom.mlNormArrayIdx].mvArray) v = cVector3f(-v.x, v.z, v.y);
      }
    }
    const size_t lPosNum = vPositions.size();
    const size_t lNormNum = geom.mvArrayVec[geom.mlNormArrayIdx].mvArray.size();
    const size_t lTexNum = geom.mlTexArrayIdx >= 0 ? geom.mvArrayVec[geom.mlTexArrayIdx].mvArray.size() : 0;

    // Declared outside the loop so that repeats are found across all p elements of the geometry.
    // The test is on positions, so faces with different indices but equal corner positions also
    // match.
    std::set<cColladaTestTri> setTris;
    int lBadTris = 0;
    for (TiXmlElement* pP = pPrimElem->FirstChildElement("p"); pP; pP = pP->NextSiblingElement("p")) {
      const char* pText = Text(pP);
      if (pText == nullptr) {
        Error("Collada file '%s': No tri data found!\n", msDocument.c_str());
        return false;
      }
      tIntVec vInts;
      ReadCornerIndices(pText, vInts);
      // Whole triangles only: with stride 3 a triangle takes 9 numbers, so 20 numbers give two
      // triangles and the last 2 are ignored.
      size_t lTriNum = vInts.size() / (3 * lStride);
      for (size_t t = 0; t < lTriNum; ++t) {
        cColladaVtxIndex vCorners[3];
        bool bValid = true;
        for (int k = 0; k < 3; ++k) {
          // Start of one corner's tuple. For t = 1, k = 2 and stride 3 it is 15, and a normal at
          // offset 1 is read from 16. Each offset is below the stride, so reads stay inside the
          // whole triangles counted above.
          size_t lBase = (3 * t + k) * lStride;
          cColladaVtxIndex& c = vCorners[k];
          c.mlVtx = vInts[lBase + geom.mlPosIdxNum];
          c.mlNorm = vInts[lBase + geom.mlNormIdxNum];
          // Without a texture source all corners carry -1, so SplitVertices sees no difference
          // between them on that account.
          c.mlTex = geom.mlTexArrayIdx >= 0 ? vInts[lBase + geom.mlTexIdxNum] : -1;
          if (c.mlVtx < 0 || static_cast<size_t>(c.mlVtx) >= lPosNum || c.mlNorm < 0 ||
              static_cast<size_t>(c.mlNorm) >= lNormNum ||
              (geom.mlTexArrayIdx >= 0 && (c.mlTex < 0 || static_cast<size_t>(c.mlTex) >= lTexNum))) {
            bValid = false;
          }
        }
        // One bad corner drops the whole triangle, which keeps the corner list in groups of three.
        // The triangles are counted here and reported in a single warning after the loop.
        if (!bValid) {
          ++lBadTris;
          continue;
        }
        // Built only after the index check, since it reads the position array directly.
        cColladaTestTri key(vPositions[vCorners[0].mlVtx], vPositions[vCorners[1].mlVtx],
                            vPositions[vCorners[2].mlVtx]);
        if (!setTris.insert(key).second) {
          cColladaNode* pNode = apColladaScene ? apColladaScene->GetNodeFromSource(geom.msId) : nullptr;
          if (pNode) {
            Warning(
                "Collada file '%s': Geometry '%s' in node '%s' with parent '%s' has two faces using same vertices! "
                "Skipping face.\n",
                msDocument.c_str(), geom.msName.c_str(), pNode->msName.c_str(),
                pNode->pParent ? pNode->pParent->msName.c_str() : "[none]");
          } else {
            Warning(
                "Collada file '%s': Geometry '%s' has two faces using same vertices! Skipping face. (note: the "
                "geometry node could "
                "not be found either!)\n",
                msDocument.c_str(), geom.msId.c_str());
          }
          continue;
        }
        // Corners go in as the document orders them, not in the sorted order of the key, so the
        // face keeps its winding.
        for (const cColladaVtxIndex& c : vCorners) geom.mvIndexes.push_back(c);
      }
    }
    if (lBadTris > 0) {
      Warning("Collada file '%s': geometry '%s' has %d triangles with an index outside its sources; skipped them\n",
              msDocument.c_str(), geom.msName.c_str(), lBadTris);
    }

    // Splitting reads both the corners and the source arrays, so they can be released only
    // afterwards. The emptied arrays stay in mvArrayVec, which keeps the stored array indices
    // pointing at their entries.
    SplitVertices(geom, geom.mlstExtraVertexVec, geom.mvVertexVec, geom.mvIndexVec);
    geom.mvIndexes.clear();
    geom.mvIndexes.shrink_to_fit();
    for (cColladaVtxArray& array : geom.mvArrayVec) {
      array.mvArray.clear();
      array.mvArray.shrink_to_fit();
    }

    size_t lVtxNum = geom.mvVertexVec.size();
    // Flat copies for the tangent routine: four floats for a position, matching the 4 passed along
    // with it, and three each for texture coordinates and normals. They are made from the split
    // vertices, so mvIndexVec fits them.
    tFloatVec vPos(lVtxNum * 4), vTex(lVtxNum * 3), vNorm(lVtxNum * 3);
    for (size_t i = 0; i < lVtxNum; ++i) {
      const cVertex& vtx = geom.mvVertexVec[i];
      vPos[i * 4 + 0] = vtx.pos.x;
      vPos[i * 4 + 1] = vtx.pos.y;
      vPos[i * 4 + 2] = vtx.pos.z;
      vPos[i * 4 + 3] = 1;
      vTex[i * 3 + 0] = vtx.tex.x;
      vTex[i * 3 + 1] = vtx.tex.y;
      vTex[i * 3 + 2] = vtx.tex.z;
      vNorm[i * 3 + 0] = vtx.norm.x;
      vNorm[i * 3 + 1] = vtx.norm.y;
      vNorm[i * 3 + 2] = vtx.norm.z;
    }
    geom.mvTangents.assign(lVtxNum * 4, 0.0f);
    // With no vertices the lists are empty and their data pointers may be null, so the routine is
    // not called; the tangents are then empty too.
    if (lVtxNum > 0) {
      cMath::CreateTriTangentVectors(geom.mvTangents.data(), geom.mvIndexVec.data(),
                                     static_cast<int>(geom.mvIndexVec.size()), vPos.data(), 4, vTex.data(),
                                     vNorm.data(), static_cast<int>(lVtxNum));
    }
  }
  return true;
}

}  // namespace kes
