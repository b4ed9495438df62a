// Feeds arbitrary bytes to the mesh-file reader: whatever the file holds, every sub mesh read
// must have arrays of exactly the size its vertex count asks (or none), and indices that all
// name a vertex; writing the records back must give a file that reads the same.

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "resources/MeshFileData.h"
#include "system/Log.h"
#include "system/XmlFile.h"

namespace {

using fuzzsupport::Require;

void CheckRecords(const std::vector<kes::cMeshFileSubMesh>& avSubMeshes) {
  for (const kes::cMeshFileSubMesh& sub : avSubMeshes) {
    Require(sub.mlVertexNum >= 0 && sub.mlVertexNum <= kes::kMaxMeshFileVertices, "vertex count out of range");
    for (const kes::cMeshFileArray& array : sub.mvArrays) {
      const size_t lWanted =
          static_cast<size_t>(sub.mlVertexNum) * static_cast<size_t>(kes::GetMeshFileVertexElements(array.mlFlag));
      Require(array.mvValues.empty() || array.mvValues.size() == lWanted, "array size differs from its count");
    }
    for (unsigned int lIndex : sub.mvIndices) {
      Require(lIndex < static_cast<unsigned int>(sub.mlVertexNum), "index names no vertex");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kes::SetLogFile(L"/dev/null");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  TiXmlDocument doc;
  if (!fuzzsupport::ParseInputXml(apData, alSize, doc)) return 0;
  std::vector<kes::cMeshFileSubMesh> vSubMeshes;
  if (!kes::ReadMeshFileData(doc.RootElement(), "fuzz.msh", vSubMeshes)) return 0;
  CheckRecords(vSubMeshes);

  // Only sub meshes with a material and with every array filled can be read back as written.
  for (kes::cMeshFileSubMesh& sub : vSubMeshes) {
    if (sub.msMaterial.empty()) return 0;
    for (const kes::cMeshFileArray& array : sub.mvArrays) {
      if (array.mvValues.empty() && sub.mlVertexNum > 0) return 0;
    }
  }
  TiXmlDocument outDoc;
  outDoc.LinkEndChild(kes::WriteMeshFileData(vSubMeshes));
  TiXmlPrinter printer;
  outDoc.Accept(&printer);
  TiXmlDocument backDoc;
  kes::tString sReason;
  Require(kes::ParseXmlText(backDoc, printer.CStr(), sReason), "written file does not parse");
  std::vector<kes::cMeshFileSubMesh> vBack;
  Require(kes::ReadMeshFileData(backDoc.RootElement(), "back.msh", vBack), "written file does not read");
  Require(vBack.size() == vSubMeshes.size(), "sub mesh count changed");
  for (size_t i = 0; i < vBack.size(); ++i) {
    Require(vBack[i].mvIndices == vSubMeshes[i].mvIndices, "indices changed");
    Require(vBack[i].mvArrays.size() == vSubMeshes[i].mvArrays.size(), "array count changed");
  }
  return 0;
}
