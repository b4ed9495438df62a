#pragma once
// The registry of material types: creates materials by type keyword.

#include <vector>

#include "graphics/Material.h"

namespace kes {

class iMaterialType;
class cGraphics;
class cResources;

typedef std::vector<iMaterialType*> tMaterialTypeVec;

/// Owned by the graphics module, which registers the engine's types at start. Main thread.
class cMaterialHandler {
 public:
  /// Neither module is owned. The resources module may be null: materials are then made
  /// without image, texture and program managers.
  cMaterialHandler(cGraphics* apGraphics, cResources* apResources);
  /// Deletes every registered type.
  ~cMaterialHandler();

  cMaterialHandler(const cMaterialHandler&) = delete;
  cMaterialHandler& operator=(const cMaterialHandler&) = delete;

  /// Appends a type to the registry and takes it over. Null is ignored.
  void Add(iMaterialType* apTypedata);

  /// A new material of the first registered type whose keyword is asType (any case), built
  /// with the graphics and resources modules' systems, its id set to the type's 1-based
  /// position in the registry. Owned by the caller. Null, with nothing logged, when no type
  /// knows the keyword.
  iMaterial* Create(const tString& asName, tString asType, eMaterialPicture aPic);
  /// The same with an empty name.
  iMaterial* Create(tString asType, eMaterialPicture aPic);

  /// The slots a material of the first type whose keyword is asType (any case) would take its
  /// textures in if made now, into aTypes; false when no type knows the keyword or the type
  /// cannot tell without making a material.
  bool GetTextureTypes(tString asType, tTextureTypeList& aTypes);

  /// The registered types in registration order.
  const tMaterialTypeVec& GetTypes() const { return mvMatTypes; }

 private:
  tMaterialTypeVec mvMatTypes;
  cResources* mpResources;
  cGraphics* mpGraphics;
};

}  // namespace kes
