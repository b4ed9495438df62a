// The mesh-file loader: the file's records turned into a mesh with vertex buffers, and back.
#include "resources/MeshLoaderMSH.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>

#include "graphics/LowLevelGraphics.h"
#include "graphics/Material.h"
#include "graphics/Mesh.h"
#include "graphics/SubMesh.h"
#include "graphics/VertexBuffer.h"
#include "resources/MaterialManager.h"
#include "resources/MeshFileData.h"
#include "system/Log.h"
#include "system/SafeFileWrite.h"
#include "system/XmlFile.h"

namespace kes {

// Reads a mesh file into a cMesh and writes one back, with a list of cMeshFileSubMesh records as
// the middle step both ways. LoadMesh parses the XML, lets ReadMeshFileData fill the records, then
// builds one submesh and one vertex buffer per record. SaveMesh copies the buffers into records
// and hands them to WriteMeshFileData.
cMeshLoaderMSH::cMeshLoaderMSH(iLowLevelGraphics* apLowLevelGraphics) : iMeshLoader(apLowLevelGraphics) {}

cMesh* cMeshLoaderMSH::LoadMesh(const tString& asFile, unsigned int alFlags) {
  (void)alFlags;
  TiXmlDocument doc;
  tString sReason;
  if (!LoadXmlFile(doc, asFile, sReason) || doc.RootElement() == nullptr) {
    Error("Couldn't load XML file '%s'!\n", asFile.c_str());
    return nullptr;
  }
  cReadingFileScope reading(asFile);
  std::vector<cMeshFileSubMesh> vSubMeshes;
  if (!ReadMeshFileData(doc.RootElement(), asFile, vSubMeshes)) return nullptr;
  // Checked before the mesh is created, so this exit has nothing to free. A file without submeshes
  // needs no vertex buffer and still loads without graphics.
  if (mpLowLevelGraphics == nullptr && !vSubMeshes.empty()) {
    Error("No graphics to make the vertex buffers of mesh '%s'\n", asFile.c_str());
    return nullptr;
  }

  // The mesh is named after the file without its folder. AddResource keys the name index by this
  // name, so it decides whether a later request finds the loaded mesh.
  cMesh* pMesh = new cMesh(cString::GetFileName(asFile), mpMaterialManager, mpAnimationManager);
  for (cMeshFileSubMesh& fileSub : vSubMeshes) {
    cSubMesh* pSubMesh = pMesh->CreateSubMesh(fileSub.msName);
    iMaterial* pMaterial = mpMaterialManager ? mpMaterialManager->CreateMaterial(fileSub.msMaterial) : nullptr;
    if (pMaterial) pSubMesh->SetMaterial(pMaterial);

    tVertexFlag flags = 0;
    bool bTangents = false;
    // The buffer is created with the flags of all its arrays at once, so they are gathered in a
    // pass of their own before any array is filled.
    for (const cMeshFileArray& array : fileSub.mvArrays) {
      flags |= array.mlFlag;
      if (array.mlFlag == eVertexFlag_Texture1) bTangents = true;
    }
    iVertexBuffer* pVtxBuff =
        mpLowLevelGraphics->CreateVertexBuffer(flags, eVertexBufferDrawType_Tri, eVertexBufferUsageType_Static, 0, 0);
    pVtxBuff->SetTangents(bTangents);
    for (const cMeshFileArray& array : fileSub.mvArrays) {
      const int lSize = fileSub.mlVertexNum * GetMeshFileVertexElements(array.mlFlag);
      pVtxBuff->ResizeArray(array.mlFlag, lSize);
      // The size test keeps memcpy within the array just resized. With 24 vertices of 3 elements,
      // lSize is 72; a record holding 70 values is not copied at all.
      if (array.mvValues.size() == static_cast<size_t>(lSize) && lSize > 0) {
        std::memcpy(pVtxBuff->GetArray(array.mlFlag), array.mvValues.data(), sizeof(float) * array.mvValues.size());
      }
    }
    pVtxBuff->ResizeIndices(static_cast<int>(fileSub.mvIndices.size()));
    if (!fileSub.mvIndices.empty()) {
      std::memcpy(pVtxBuff->GetIndices(), fileSub.mvIndices.data(), sizeof(unsigned int) * fileSub.mvIndices.size());
    }
    pVtxBuff->Compile(0);
    pSubMesh->SetVertexBuffer(pVtxBuff);
  }
  return pMesh;
}

bool cMeshLoaderMSH::SaveMesh(cMesh* apMesh, const tString& asFile) {
  std::vector<cMeshFileSubMesh> vSubMeshes;
  if (apMesh) {
    for (int i = 0; i < apMesh->GetSubMeshNum(); ++i) {
      cSubMesh* pSubMesh = apMesh->GetSubMesh(static_cast<unsigned int>(i));
      cMeshFileSubMesh fileSub;
      fileSub.msName = pSubMesh->GetName();
      if (pSubMesh->GetMaterial()) fileSub.msMaterial = pSubMesh->GetMaterial()->GetName();
      iVertexBuffer* pVtxBuff = pSubMesh->GetVertexBuffer();
      if (pVtxBuff) {
        fileSub.mlVertexNum = pVtxBuff->GetVertexNum();
        // Only arrays under these five flags are written. One that the buffer flags but returns as
        // null still gets a record, with no values in it.
        for (unsigned int lFlag : {0x1u, 0x2u, 0x4u, 0x10u, 0x20u}) {
          if ((pVtxBuff->GetFlags() & lFlag) == 0) continue;
          cMeshFileArray array;
          array.mlFlag = lFlag;
          const float* pValues = pVtxBuff->GetArray(lFlag);
          const size_t lCount = static_cast<size_t>(fileSub.mlVertexNum * GetMeshFileVertexElements(lFlag));
          if (pValues) array.mvValues.assign(pValues, pValues + lCount);
          fileSub.mvArrays.push_back(std::move(array));
        }
        const unsigned int* pIndices = pVtxBuff->GetIndices();
        if (pIndices) fileSub.mvIndices.assign(pIndices, pIndices + pVtxBuff->GetIndexNum());
      }
      vSubMeshes.push_back(std::move(fileSub));
    }
  }

  TiXmlDocument doc;
  // The document takes ownership of the linked node and frees it. A null mesh gets this far with
  // an empty list, so a file without submeshes is written.
  doc.LinkEndChild(WriteMeshFileData(vSubMeshes));
  const bool bSaved = SaveFileSafely(asFile, [&doc](FILE* apFile) {
    doc.Print(apFile);
    // Print returns nothing, so the stream's error flag is the only sign of a failed write, and it
    // becomes the result of the save.
    return std::ferror(apFile) == 0;
  });
  if (!bSaved) Error("Couldn't save mesh to '%s'", asFile.c_str());
  return bSaved;
}

// The comparison is case-sensitive and relies on FindLoader lower-casing the extension first. It
// must agree with AddSupportedTypes, or NameWithFoundExt would complete names that FindLoader then
// refuses.
bool cMeshLoaderMSH::IsSupported(const tString asExtension) { return asExtension == "msh"; }

void cMeshLoaderMSH::AddSupportedTypes(std::vector<tString>* apExtensionVec) { apExtensionVec->push_back("msh"); }

}  // namespace kes
