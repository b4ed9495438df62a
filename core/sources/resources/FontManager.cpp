// The font manager: fonts found through the resource folders, shared by lower-case name.
#include "resources/FontManager.h"

#include "graphics/FontData.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "resources/Resources.h"
#include "system/Log.h"

namespace kes {

// Loads fonts from ttf and fnt files and hands out shared, user-counted objects. CreateFontData
// lower-cases the name, asks the base class for a loaded font or a file path, and builds and
// registers a new font when just the path comes back. A successful call adds one user; Destroy is
// its counterpart and goes through DestroyWithLastUser.
cFontManager::cFontManager(cGraphics* apGraphics, cGui* apGui, cResources* apResources)
    : iResourceManager(apResources->GetFileSearcher(), apResources->GetLowLevel(), apResources->GetLowLevelSystem()),
      mpGraphics(apGraphics),
      mpResources(apResources),
      mpGui(apGui) {}

cFontManager::~cFontManager() {
  DestroyAll();
  Log(" Done with fonts\n");
}

iResourceBase* cFontManager::Create(const tString& asName) { return CreateFontData(asName, 16, 32, 255); }

// Size and character range are not part of the lookup: once "a.ttf" is loaded at 16, a request for
// "A.TTF" at 32 returns that same font. BeginLoad is matched by EndLoad on each way out.
iFontData* cFontManager::CreateFontData(const tString& asName, int alSize, unsigned short alFirstChar,
                                        unsigned short alLastChar) {
  const tString sLowName = cString::ToLowerCase(asName);
  BeginLoad(sLowName);

  tString sPath;
  iFontData* pFont = static_cast<iFontData*>(FindLoadedResource(sLowName, sPath));
  if (pFont != nullptr) {
    pFont->IncUserCount();
    EndLoad();
    return pFont;
  }
  if (sPath.empty()) {
    Error("Couldn't create font '%s'\n", sLowName.c_str());
    EndLoad();
    return nullptr;
  }

  iLowLevelGraphics* pLowLevelGraphics = mpGraphics ? mpGraphics->GetLowLevel() : nullptr;
  pFont = pLowLevelGraphics ? pLowLevelGraphics->CreateFontData(sLowName) : nullptr;
  if (pFont == nullptr) {
    Error("Couldn't create font '%s'\n", sLowName.c_str());
    EndLoad();
    return nullptr;
  }
  // mpGraphics is not null here, since a null one leaves pFont null and has returned above.
  pFont->Setup(mpGraphics->GetDrawer(), mpResources->GetLowLevel(), mpGui);

  const tString sExt = cString::ToLowerCase(cString::GetFileExt(asName));
  bool bLoaded = false;
  if (sExt == "ttf") {
    bLoaded = pFont->CreateFromFontFile(sPath, alSize, alFirstChar, alLastChar);
  } else if (sExt == "fnt") {
    bLoaded = pFont->CreateFromBitmapFile(sPath);
  } else {
    Error("Font '%s' has an unkown extension!\n", asName.c_str());
  }
  // The font is not registered yet, so after a failed load or an unknown extension it is simply
  // deleted.
  if (!bLoaded) {
    delete pFont;
    EndLoad();
    return nullptr;
  }

  AddResource(pFont, true);
  pFont->IncUserCount();
  EndLoad();
  return pFont;
}

void cFontManager::Destroy(iResourceBase* apResource) { DestroyWithLastUser(apResource); }

void cFontManager::Unload(iResourceBase* apResource) { (void)apResource; }

}  // namespace kes
