#pragma once
// The resources back end on SDL2 and SDL2_image: folder listings through the platform
// services, image files decoded into SDL bitmaps.

#include "resources/LowLevelResources.h"

namespace kes {

class iLowLevelGraphics;

class cLowLevelResourcesSDL : public iLowLevelResources {
 public:
  /// The graphics back end is not owned. Only the SDL one (cLowLevelGraphicsSDL) can wrap
  /// decoded images into bitmaps; with any other, LoadBitmap2D answers null. Folder
  /// listings don't need it.
  explicit cLowLevelResourcesSDL(iLowLevelGraphics* apLowLevelGraphics);
  ~cLowLevelResourcesSDL() override;

  cLowLevelResourcesSDL(const cLowLevelResourcesSDL&) = delete;
  cLowLevelResourcesSDL& operator=(const cLowLevelResourcesSDL&) = delete;

  void FindFilesInDir(tWStringList& alstStrings, tWString asDir, tWString asMask) override;
  /// "BMP", "LBM", "PCX", "GIF", "JPEG", "PNG", "JPG", "TGA", "TIFF", "TIF".
  void GetSupportedImageFormats(tStringList& alstFormats) override;
  /// A path ending in lower-case ".bmp" is read by SDL's BMP reader, anything else by
  /// SDL2_image, which knows the format by content. Palette, BGR24 and ARGB8888 images stay
  /// as decoded; 32-bit RGB without alpha becomes RGB24 (ARGB8888 for ".bmp"); any other
  /// format is kept with a warning. The bitmap records the path and the path's extension.
  /// The size is read from the file's header before decoding: a file whose size can't be read
  /// gives null, and an image with more than 64 megapixels, or a side longer than the current
  /// GL context's largest texture, gives null with a warning naming the file.
  iBitmap2D* LoadBitmap2D(tString asFilePath, tString asType = "") override;
  /// Adds the mesh-file loader.
  void AddMeshLoaders(cMeshLoaderHandler* apHandler) override;
  /// Adds nothing: there is no video loader.
  void AddVideoLoaders(cVideoManager* apManager) override;

 private:
  static const int klNumOfImageFormats = 30;
  tString mvImageFormats[klNumOfImageFormats];
  iLowLevelGraphics* mpLowLevelGraphics;
};

}  // namespace kes
