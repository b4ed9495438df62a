#pragma once
// The resources back end's interface: what the resources subsystem needs of the platform,
// namely folder listings, image decoding and the choice of model and video loaders.

#include "system/String.h"
#include "system/SystemTypes.h"

namespace kes {

class iBitmap2D;
class cVideoManager;
class cMeshLoaderHandler;

typedef std::list<tString> tStringList;

class iLowLevelResources {
 public:
  virtual ~iLowLevelResources() = default;

  /// Appends to alstStrings the names (without folder) of the regular files directly in
  /// asDir whose names match asMask ("?" one character, "*" any run, letter case ignored).
  virtual void FindFilesInDir(tWStringList& alstStrings, tWString asDir, tWString asMask) = 0;

  /// Appends the image extensions the back end decodes, in the order a name without
  /// extension tries them. Appends again on every call.
  virtual void GetSupportedImageFormats(tStringList& alstFormats) = 0;

  /// Decodes an image file. A non-empty asType first replaces the path's extension. Null,
  /// without a message, when the file is missing, unreadable or not an image; the caller
  /// reports it. The caller owns the bitmap. May be called from any thread (the texture
  /// manager decodes on worker threads).
  virtual iBitmap2D* LoadBitmap2D(tString asFilePath, tString asType = "") = 0;

  /// Registers the back end's model loaders with the registry, in the order a name without
  /// extension tries their extensions. A back end without model loaders adds none.
  virtual void AddMeshLoaders(cMeshLoaderHandler* apHandler) { (void)apHandler; }

  /// Registers the back end's video loaders with the video manager.
  virtual void AddVideoLoaders(cVideoManager* apManager) = 0;
};

}  // namespace kes
