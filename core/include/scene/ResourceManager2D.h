#pragma once
// What the tile-set and image-entity managers share: loading a file resource once by name
// with its extension forced, counting its users, and deleting it with its last user.

#include <functional>

#include "math/MathTypes.h"
#include "resources/ResourceManager.h"

namespace kes {

class cResources;
class cGraphics;
class iMaterial;

/// A compiled material of the type keyword asType (picture kind image) whose texture slots
/// hold the images asImage + each slot's suffix, packed into the atlas frame of that slot in
/// avFrameHandles (7 entries; a -1 entry gets a new frame of avFrameSize). Null, with
/// "Error creating material '%s' for '%s'!\n" (the keyword and asOwner) or "Can't load texture
/// '%s%s'!\n", when the type or an image can't be made. The caller owns the material.
iMaterial* CreateAtlasMaterial(cGraphics* apGraphics, cResources* apResources, const tString& asType,
                               const tString& asImage, const tString& asOwner, int* avFrameHandles,
                               const cVector2l& avFrameSize);

class iResourceManager2D : public iResourceManager {
 public:
  /// The file searcher and back ends are the resources module's; not owned.
  explicit iResourceManager2D(cResources* apResources);

  /// One user less when it has any; at none the resource is removed and deleted. Null is
  /// ignored.
  void Destroy(iResourceBase* apResource) override;
  /// Does nothing.
  void Unload(iResourceBase* apResource) override { (void)apResource; }

 protected:
  /// The loaded resource named asName with the extension asExt, with one more user; else the
  /// one aLoad makes from (file name, path) and registers; else null with asError (one "%s",
  /// the file name) logged when no folder holds the file.
  iResourceBase* CreateShared(const tString& asName, const tString& asExt, const char* asError,
                              const std::function<iResourceBase*(const tString&, const tString&)>& aLoad);
};

}  // namespace kes
