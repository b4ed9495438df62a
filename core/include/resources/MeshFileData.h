#pragma once
// The mesh file's ("msh") content apart from the engine's mesh objects: sub meshes with their
// material names, vertex arrays and triangle indices, read from and written to XML. The mesh
// loader turns it into a mesh; it stands alone so that damaged files can be tried on it.

#include <vector>

#include "system/String.h"

class TiXmlElement;

namespace kes {

/// One vertex array: its vertex-kind bit (normal 0x1, position 0x2, colour 0x4, texture
/// 0x10, tangent 0x20) and its values, values-per-vertex times the vertex count (none when
/// the file gave no data).
struct cMeshFileArray {
  unsigned int mlFlag = 0;
  std::vector<float> mvValues;
};

struct cMeshFileSubMesh {
  tString msName;
  tString msMaterial;
  int mlVertexNum = 0;
  /// In bit order.
  std::vector<cMeshFileArray> mvArrays;
  std::vector<unsigned int> mvIndices;
};

/// Counts above these are refused: they bound what one file may make the reader allocate
/// (4 Mi vertices, 12 Mi indices per sub mesh), far above any model of the game.
constexpr int kMaxMeshFileVertices = 4 * 1024 * 1024;
constexpr int kMaxMeshFileIndices = 3 * kMaxMeshFileVertices;

/// The element name of a vertex-kind bit ("Normal", "Position", "Color", "Texture",
/// "Tangent"), empty for any other bit.
tString GetMeshFileVertexName(unsigned int alFlag);
/// Values per vertex in the file: position and tangent 4, colour 4, normal and texture 3;
/// 0 for a bit the format lacks.
int GetMeshFileVertexElements(unsigned int alFlag);

/// Reads the sub meshes under the "SubMeshes" element of apRoot into avSubMeshes. False, with
/// an error naming asFile, when there is no "SubMeshes" ("No mesh data in XML file '%s'!\n"),
/// a sub mesh lacks "material" ("No material found for mesh '%s'\n"), or lacks "name",
/// "Vertices" or "Indices", a count is negative or too large, a number list holds fewer
/// numbers than its count asks, or an index names no vertex. A vertex array element without
/// "data" is listed without values, with "Data is NULL!\n" logged. Positions are four values per vertex;
/// a list of exactly three per vertex is read too (w = 1). Number lists are blank-separated
/// (a tab or line break belongs to the number); a number is at most 19 characters.
bool ReadMeshFileData(const TiXmlElement* apRoot, const tString& asFile, std::vector<cMeshFileSubMesh>& avSubMeshes);

/// Builds the document's root element "KES_Mesh" for the sub meshes. A sub mesh with an empty
/// material name is written without "material". Each value is written with as few decimals
/// (0 to 6) as give back the same float.
TiXmlElement* WriteMeshFileData(const std::vector<cMeshFileSubMesh>& avSubMeshes);

}  // namespace kes
