#pragma once
// The resource manager of fonts: loads a bitmap font file found by its bare name in the
// resource folders once, and shares it by lower-case name among its users.

#include "resources/ResourceManager.h"

namespace kes {

class cGraphics;
class cGui;
class cResources;
class iFontData;

/// Fonts are made by the graphics back end and given the 2D drawer, the GUI and the resource
/// back end before they load. Main thread, with the OpenGL context.
class cFontManager : public iResourceManager {
 public:
  /// None of the three is owned; the base takes the resources module's file searcher and
  /// back ends.
  cFontManager(cGraphics* apGraphics, cGui* apGui, cResources* apResources);
  /// Deletes every font, whatever its users, and logs " Done with fonts\n".
  ~cFontManager() override;

  /// CreateFontData(asName, 16, 32, 255).
  iResourceBase* Create(const tString& asName) override;
  /// The font of the file asName (bare name; "fnt" for a bitmap font, "ttf" for an outline
  /// font rendered at alSize for the characters alFirstChar to alLastChar) with one more
  /// user, loaded on first use and kept under the lower-cased name. Null when no resource
  /// folder holds the file ("Couldn't create font '%s'\n"), the extension is neither
  /// ("Font '%s' has an unkown extension!\n") or the font can't be loaded (the font logs
  /// why).
  iFontData* CreateFontData(const tString& asName, int alSize = 16, unsigned short alFirstChar = 32,
                            unsigned short alLastChar = 255);

  /// Takes one user from the font; the last user's destroy (or one on a font without users)
  /// removes and deletes it. Null is ignored.
  void Destroy(iResourceBase* apResource) override;
  /// Does nothing.
  void Unload(iResourceBase* apResource) override;

 private:
  cGraphics* mpGraphics;
  cResources* mpResources;
  cGui* mpGui;
};

}  // namespace kes
