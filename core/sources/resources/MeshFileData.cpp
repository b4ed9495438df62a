// The mesh file's number lists and elements, read and written apart from the mesh objects.
#include "resources/MeshFileData.h"

#include <tinyxml.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "system/Log.h"

namespace kes {

namespace {

// Longest number text read; longer numbers are cut.
const size_t kMaxNumberChars = 19;

// The vertex kinds of the file in bit order.
const unsigned int kvFileFlags[] = {0x1, 0x2, 0x4, 0x10, 0x20};

/// Splits at blanks (character 32 only), skipping runs of them; each word cut to its first
/// 19 characters.
std::vector<tString> Words(const char* asText) {
  std::vector<tString> vWords;
  const char* p = asText;
  while (*p) {
    while (*p == ' ') ++p;
    // Blanks at the end of the text lead here with no word left; without this test an empty word
    // would be added. So "1  2 " gives just "1" and "2".
    if (*p == 0) break;
    const char* pStart = p;
    while (*p && *p != ' ') ++p;
    const size_t lLen = static_cast<size_t>(p - pStart);
    // The scan has already passed the whole word, so the cut tail is dropped rather than read as
    // another number: "0.12345678901234567890" is kept as "0.12345678901234567".
    vWords.emplace_back(pStart, lLen < kMaxNumberChars ? lLen : kMaxNumberChars);
  }
  return vWords;
}

/// atoi rules, kept within 0 .. UINT_MAX (a negative or oversized index names no vertex
/// anyway, which the caller checks).
unsigned int ReadIndex(const tString& asWord) {
  errno = 0;
  const long long lValue = std::strtoll(asWord.c_str(), nullptr, 10);
  // For example "-1" becomes UINT_MAX. Vertex counts come from an int and stay below that, so the
  // caller's range test refuses it.
  if (lValue < 0) return UINT_MAX;
  if (lValue > static_cast<long long>(UINT_MAX)) return UINT_MAX;
  return static_cast<unsigned int>(lValue);
}

/// A count attribute: missing is 0; false for a negative or too large one.
bool ReadCount(const TiXmlElement* apElem, int alMax, int& alCount) {
  const char* sSize = apElem->Attribute("size");
  if (sSize == nullptr) {
    alCount = 0;
    return true;
  }
  errno = 0;
  const long long lValue = std::strtoll(sSize, nullptr, 10);
  // Compared as long long before narrowing, so the cast below cannot lose anything. strtoll stops
  // at its own limits on overflow, so a number too long for it fails here too. alCount is left
  // untouched on failure.
  if (lValue < 0 || lValue > alMax) return false;
  alCount = static_cast<int>(lValue);
  return true;
}

// Writes the fewest decimals, up to six, that read back as the same float: 0.5 fails as "0" and
// passes as "0.5". A value such as one third never matches and is written as "0.333333", slightly
// rounded.
void AppendNumber(tString& asOut, float afValue) {
  // Large enough for the widest finite float: a sign, 39 digits, the point and six decimals take
  // 47 characters plus the terminator.
  char vBuffer[64];
  for (int lDecimals = 0; lDecimals <= 6; ++lDecimals) {
    snprintf(vBuffer, sizeof(vBuffer), "%.*f", lDecimals, static_cast<double>(afValue));
    if (lDecimals == 6 || std::strtof(vBuffer, nullptr) == afValue) break;
  }
  if (!asOut.empty()) asOut += ' ';
  asOut += vBuffer;
}

}  // namespace

// Reader and writer both use these as element names, so they are part of the file format. An
// unknown flag gives an empty name, which the writer skips.
tString GetMeshFileVertexName(unsigned int alFlag) {
  switch (alFlag) {
    case 0x1:
      return "Normal";
    case 0x2:
      return "Position";
    case 0x4:
      return "Color";
    case 0x10:
      return "Texture";
    case 0x20:
      return "Tangent";
    default:
      return "";
  }
}

// The number of floats each vertex takes in mvValues, and so the stride between vertices. It can
// differ from the count in the file, as positions may be written with three.
int GetMeshFileVertexElements(unsigned int alFlag) {
  switch (alFlag) {
    case 0x1:
    case 0x10:
      return 3;
    case 0x2:
    case 0x4:
    case 0x20:
      return 4;
    default:
      return 0;
  }
}

// Appends to avSubMeshes without clearing it and stops at the first bad sub mesh. After a false
// return the list can still hold the good ones read before it.
bool ReadMeshFileData(const TiXmlElement* apRoot, const tString& asFile, std::vector<cMeshFileSubMesh>& avSubMeshes) {
  const TiXmlElement* pSubMeshesElem = apRoot ? apRoot->FirstChildElement("SubMeshes") : nullptr;
  if (pSubMeshesElem == nullptr) {
    Error("No mesh data in XML file '%s'!\n", asFile.c_str());
    return false;
  }

  // Every child element is taken as a sub mesh, whatever its tag name.
  for (const TiXmlElement* pElem = pSubMeshesElem->FirstChildElement(); pElem; pElem = pElem->NextSiblingElement()) {
    cMeshFileSubMesh subMesh;
    const char* sName = pElem->Attribute("name");
    const char* sMaterial = pElem->Attribute("material");
    if (sMaterial == nullptr) {
      Error("No material found for mesh '%s'\n", asFile.c_str());
      return false;
    }
    if (sName == nullptr) {
      Error("Sub mesh without a name in mesh '%s'\n", asFile.c_str());
      return false;
    }
    subMesh.msName = sName;
    subMesh.msMaterial = sMaterial;

    const TiXmlElement* pVtxElem = pElem->FirstChildElement("Vertices");
    const TiXmlElement* pIdxElem = pElem->FirstChildElement("Indices");
    if (pVtxElem == nullptr || pIdxElem == nullptr) {
      Error("Sub mesh '%s' in mesh '%s' lacks its vertices or indices\n", sName, asFile.c_str());
      return false;
    }
    // A missing size reads as zero vertices, after which any index at all is refused below.
    if (!ReadCount(pVtxElem, kMaxMeshFileVertices, subMesh.mlVertexNum)) {
      Error("Bad vertex count in sub mesh '%s' of mesh '%s'\n", sName, asFile.c_str());
      return false;
    }
    const size_t lVertexNum = static_cast<size_t>(subMesh.mlVertexNum);

    // Arrays are stored in the order of kvFileFlags, not in file order. A kind the file lacks gets
    // no array.
    for (unsigned int lFlag : kvFileFlags) {
      const TiXmlElement* pArrayElem = pVtxElem->FirstChildElement(GetMeshFileVertexName(lFlag).c_str());
      if (pArrayElem == nullptr) continue;
      cMeshFileArray array;
      array.mlFlag = lFlag;
      const size_t lElements = static_cast<size_t>(GetMeshFileVertexElements(lFlag));
      const char* sData = pArrayElem->Attribute("data");
      if (sData == nullptr) {
        // Left empty here; the mesh's array of this kind stays unfilled.
        Error("Data is NULL!\n");
        // The array is kept with its flag but no values, so code using it must check mvValues
        // before indexing by vertex.
        subMesh.mvArrays.push_back(std::move(array));
        continue;
      }
      const std::vector<tString> vWords = Words(sData);
      // Positions written with three values per vertex get w = 1.
      const bool bThree = lFlag == 0x2 && vWords.size() == lVertexNum * 3 && lVertexNum > 0;
      const size_t lPerVertex = bThree ? 3 : lElements;
      // Surplus values are ignored, missing ones are fatal. With two vertices, 6 position values
      // are read as three each and 8 as four each, while 7 fails because 8 are needed.
      if (vWords.size() < lVertexNum * lPerVertex) {
        Error("Too few values in %s of sub mesh '%s' in mesh '%s'\n", GetMeshFileVertexName(lFlag).c_str(), sName,
              asFile.c_str());
        return false;
      }
      array.mvValues.assign(lVertexNum * lElements, 0.0f);
      for (size_t v = 0; v < lVertexNum; ++v) {
        for (size_t e = 0; e < lPerVertex; ++e) {
          // Source and target strides differ for three-value positions: for v = 1, e = 2, word 5
          // goes to value 6, and value 7 then gets the 1.
          array.mvValues[v * lElements + e] = static_cast<float>(std::atof(vWords[v * lPerVertex + e].c_str()));
        }
        if (bThree) array.mvValues[v * lElements + 3] = 1.0f;
      }
      subMesh.mvArrays.push_back(std::move(array));
    }

    int lIndexNum = 0;
    if (!ReadCount(pIdxElem, kMaxMeshFileIndices, lIndexNum)) {
      Error("Bad index count in sub mesh '%s' of mesh '%s'\n", sName, asFile.c_str());
      return false;
    }
    const char* sIdxData = pIdxElem->Attribute("data");
    // Missing index data counts as an empty list, which passes only if the index count is zero
    // too.
    const std::vector<tString> vIdxWords = Words(sIdxData ? sIdxData : "");
    if (vIdxWords.size() < static_cast<size_t>(lIndexNum)) {
      Error("Too few indices in sub mesh '%s' of mesh '%s'\n", sName, asFile.c_str());
      return false;
    }
    subMesh.mvIndices.resize(static_cast<size_t>(lIndexNum));
    for (int i = 0; i < lIndexNum; ++i) {
      const unsigned int lIndex = ReadIndex(vIdxWords[static_cast<size_t>(i)]);
      // After a successful read every stored index is below mlVertexNum, so it can be used on the
      // arrays that have values.
      if (lIndex >= lVertexNum) {
        Error("Index %s names no vertex in sub mesh '%s' of mesh '%s'\n", vIdxWords[static_cast<size_t>(i)].c_str(),
              sName, asFile.c_str());
        return false;
      }
      subMesh.mvIndices[static_cast<size_t>(i)] = lIndex;
    }
    // Only a fully checked sub mesh reaches the list; an early return above drops the one in
    // progress.
    avSubMeshes.push_back(std::move(subMesh));
  }
  return true;
}

// The caller owns the returned root. LinkEndChild hands each child to its parent, so deleting the
// root, or linking it into a document that is deleted later, frees the whole tree.
TiXmlElement* WriteMeshFileData(const std::vector<cMeshFileSubMesh>& avSubMeshes) {
  TiXmlElement* pRoot = new TiXmlElement("KES_Mesh");
  TiXmlElement* pSubMeshesElem = new TiXmlElement("SubMeshes");
  pRoot->LinkEndChild(pSubMeshesElem);
  for (const cMeshFileSubMesh& subMesh : avSubMeshes) {
    TiXmlElement* pElem = new TiXmlElement("SubMesh");
    pSubMeshesElem->LinkEndChild(pElem);
    pElem->SetAttribute("name", subMesh.msName.c_str());
    if (!subMesh.msMaterial.empty()) pElem->SetAttribute("material", subMesh.msMaterial.c_str());

    TiXmlElement* pVtxElem = new TiXmlElement("Vertices");
    pElem->LinkEndChild(pVtxElem);
    // Written as stored, without comparing it to the arrays. For the file to be read back, each
    // array must hold at least this many vertices' worth of values.
    pVtxElem->SetAttribute("size", subMesh.mlVertexNum);
    for (const cMeshFileArray& array : subMesh.mvArrays) {
      const tString sName = GetMeshFileVertexName(array.mlFlag);
      if (sName.empty()) continue;
      TiXmlElement* pArrayElem = new TiXmlElement(sName.c_str());
      pVtxElem->LinkEndChild(pArrayElem);
      tString sData;
      // All stored values are written, so a position that was read with three numbers goes out
      // with four, its w included.
      for (float fValue : array.mvValues) AppendNumber(sData, fValue);
      pArrayElem->SetAttribute("data", sData.c_str());
    }

    TiXmlElement* pIdxElem = new TiXmlElement("Indices");
    pElem->LinkEndChild(pIdxElem);
    // The count is taken from the list itself, so it always agrees with the data written below.
    pIdxElem->SetAttribute("size", static_cast<int>(subMesh.mvIndices.size()));
    tString sData;
    for (unsigned int lIndex : subMesh.mvIndices) {
      if (!sData.empty()) sData += ' ';
      sData += std::to_string(lIndex);
    }
    pIdxElem->SetAttribute("data", sData.c_str());
  }
  return pRoot;
}

}  // namespace kes
