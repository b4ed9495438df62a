// The registry of material types.
#include "graphics/MaterialHandler.h"

#include "graphics/Graphics.h"
#include "graphics/MaterialType.h"
#include "resources/Resources.h"

namespace kes {

// Keeps a list of material types and turns a type name into a material or its list of texture
// types. Types are asked in the order Add stored them, and the first one that accepts the name
// does the work. A name that no type accepts gives null or false.
cMaterialHandler::cMaterialHandler(cGraphics* apGraphics, cResources* apResources)
    : mpResources(apResources), mpGraphics(apGraphics) {}

cMaterialHandler::~cMaterialHandler() {
  // The handler owns each type passed to Add, so a type must be allocated with new and added once.
  for (iMaterialType* pType : mvMatTypes) delete pType;
  mvMatTypes.clear();
}

void cMaterialHandler::Add(iMaterialType* apTypedata) {
  if (apTypedata) mvMatTypes.push_back(apTypedata);
}

iMaterial* cMaterialHandler::Create(tString asType, eMaterialPicture aPic) { return Create("", asType, aPic); }

bool cMaterialHandler::GetTextureTypes(tString asType, tTextureTypeList& aTypes) {
  for (iMaterialType* pType : mvMatTypes) {
    if (pType->IsCorrect(asType)) return pType->GetTextureTypes(mpGraphics->GetLowLevel(), aTypes);
  }
  return false;
}

iMaterial* cMaterialHandler::Create(const tString& asName, tString asType, eMaterialPicture aPic) {
  int lId = 0;
  for (iMaterialType* pType : mvMatTypes) {
    // Counts skipped types too, so the id is the type's place in the list starting at 1: a match
    // on the third type gives 3.
    ++lId;
    if (!pType->IsCorrect(asType)) continue;

    cImageManager* pImageManager = nullptr;
    cTextureManager* pTextureManager = nullptr;
    cGpuProgramManager* pProgramManager = nullptr;
    // Without resources the material is created with null managers.
    if (mpResources) {
      pImageManager = mpResources->GetImageManager();
      pTextureManager = mpResources->GetTextureManager();
      pProgramManager = mpResources->GetGpuProgramManager();
    }
    iMaterial* pMaterial =
        pType->Create(asName, mpGraphics->GetLowLevel(), pImageManager, pTextureManager, mpGraphics->GetRenderer2D(),
                      pProgramManager, aPic, mpGraphics->GetRenderer3D());
    pMaterial->SetId(lId);
    return pMaterial;
  }
  return nullptr;
}

}  // namespace kes
