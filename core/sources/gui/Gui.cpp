// The GUI module: sets, skins, materials, graphics element factories, input routing to the
// focused set and the two draw hooks.
#include "gui/Gui.h"

#include <cstdio>

#include "graphics/Graphics.h"
#include "gui/GuiGfxAnimation.h"
#include "gui/GuiGfxElement.h"
#include "gui/GuiMaterialBasicTypes.h"
#include "gui/GuiSet.h"
#include "gui/GuiSkin.h"
#include "resources/FileSearcher.h"
#include "resources/ImageManager.h"
#include "resources/Resources.h"
#include "resources/TextureManager.h"
#include "system/Log.h"
#include "system/LowLevelSystem.h"

namespace kes {

namespace {
// Owns the GUI's sets, skins, materials and listed graphics elements, and connects them to input,
// updates and drawing. Init stores the engine modules and makes the materials and the name tables
// that skin loading looks its types up in, so it comes before skins and elements are created.
// Input goes to the one set in focus, and is refused when there is none. Each frame
// OnPostSceneDraw lets every set draw and renders the 3D ones, and OnPostGUIDraw then renders the
// others by priority.
const char* const kSeparator = "--------------------------------------------------------\n";

// The names skin files use, in value order of the kinds.
// clang-format off
const char* const kSkinFontNames[eGuiSkinFont_LastEnum] = {"Default", "Disabled", "WindowLabel"};
// The position in the table is the enum value, so a new kind needs its name at the same place
// here. A name left out would leave a null pointer at the end, which GenerateSkinTypeStrings would
// use as a map key.
const char* const kSkinAttributeNames[eGuiSkinAttribute_LastEnum] = {
    "WindowLabelTextOffset", "ButtonPressedContentOffset", "SliderButtonSize",
    "ListBoxSliderWidth",    "ComboBoxButtonWidth",        "ComboBoxSliderWidth"};
// The same rule of order holds here: a swapped pair of names would compile, but load one graphic
// in place of the other.
const char* const kSkinGfxNames[eGuiSkinGfx_LastEnum] = {
    "PointerNormal",         "PointerText",

    "WindowBorderRight",     "WindowBorderLeft",        "WindowBorderUp",        "WindowBorderDown",
    "WindowCornerLU",        "WindowCornerRU",          "WindowCornerRD",        "WindowCornerLD",
    "WindowLabel",           "WindowBackground",

    "FrameBorderRight",      "FrameBorderLeft",         "FrameBorderUp",         "FrameBorderDown",
    "FrameCornerLU",         "FrameCornerRU",           "FrameCornerRD",         "FrameCornerLD",
    "FrameBackground",

    "CheckBoxEnabledUnchecked", "CheckBoxEnabledChecked", "CheckBoxDisabledUnchecked", "CheckBoxDisabledChecked",

    "TextBoxBackground",     "TextBoxSelectedTextBack", "TextBoxMarker",

    "ListBoxBackground",

    "ComboBoxButtonIcon",    "ComboBoxBorderRight",     "ComboBoxBorderLeft",    "ComboBoxBorderUp",
    "ComboBoxBorderDown",    "ComboBoxCornerLU",        "ComboBoxCornerRU",      "ComboBoxCornerRD",
    "ComboBoxCornerLD",      "ComboBoxBackground",

    "SliderVertArrowUp",     "SliderVertArrowDown",     "SliderVertBackground",  "SliderHoriArrowUp",
    "SliderHoriArrowDown",   "SliderHoriBackground",

    "ButtonUpBorderRight",   "ButtonUpBorderLeft",      "ButtonUpBorderUp",      "ButtonUpBorderDown",
    "ButtonUpCornerLU",      "ButtonUpCornerRU",        "ButtonUpCornerRD",      "ButtonUpCornerLD",
    "ButtonUpBackground",

    "ButtonDownBorderRight", "ButtonDownBorderLeft",    "ButtonDownBorderUp",    "ButtonDownBorderDown",
    "ButtonDownCornerLU",    "ButtonDownCornerRU",      "ButtonDownCornerRD",    "ButtonDownCornerLD",
    "ButtonDownBackground"};
// clang-format on

bool IsMaterialKind(eGuiMaterial aType) { return aType >= eGuiMaterial_Diffuse && aType < eGuiMaterial_LastEnum; }
}  // namespace

// The material table starts out as null pointers, so GetMaterial answers null until Init has run
// and the destructor can delete the entries even if it never did.
cGui::cGui()
    : iUpdateable("KES_Gui"),
      mpResources(nullptr),
      mpGraphics(nullptr),
      mpSound(nullptr),
      mpScene(nullptr),
      mpSetInFocus(nullptr),
      mvMaterials{},
      mlLastRenderTime(0) {}

// Tears down users before what they use: sets were given a skin, and elements hold pointers to
// materials. Elements that were created without being added to the list are not deleted here.
cGui::~cGui() {
  Log("Exiting Gui Module\n");
  Log("%s", kSeparator);

  for (auto& entry : m_mapSets) delete entry.second;
  m_mapSets.clear();
  mpSetInFocus = nullptr;

  for (auto& entry : m_mapSkins) delete entry.second;
  m_mapSkins.clear();

  for (cGuiGfxElement* pGfx : mlstGfxElements) delete pGfx;
  mlstGfxElements.clear();

  for (iGuiMaterial*& pMat : mvMaterials) {
    delete pMat;
    pMat = nullptr;
  }

  Log("%s\n", kSeparator);
}

// Meant to be called once, since a second call would replace the material pointers without
// deleting the old materials. The modules are only borrowed; the destructor leaves them alone.
void cGui::Init(cResources* apResources, cGraphics* apGraphics, cSound* apSound, cScene* apScene) {
  mpResources = apResources;
  mpGraphics = apGraphics;
  mpSound = apSound;
  mpScene = apScene;

  // Without a graphics module the materials are still made, with a null low-level pointer.
  iLowLevelGraphics* pLowLevel = mpGraphics != nullptr ? mpGraphics->GetLowLevel() : nullptr;
  mvMaterials[eGuiMaterial_Diffuse] = new cGuiMaterial_Diffuse(pLowLevel);
  mvMaterials[eGuiMaterial_Alpha] = new cGuiMaterial_Alpha(pLowLevel);
  mvMaterials[eGuiMaterial_FontNormal] = new cGuiMaterial_FontNormal(pLowLevel);
  mvMaterials[eGuiMaterial_Additive] = new cGuiMaterial_Additive(pLowLevel);
  mvMaterials[eGuiMaterial_Modulative] = new cGuiMaterial_Modulative(pLowLevel);

  GenerateSkinTypeStrings();
}

// Builds the reverse tables, from name to enum value, out of the arrays above. The lookups by
// string fail for every name until this has run.
void cGui::GenerateSkinTypeStrings() {
  for (int i = 0; i < eGuiSkinFont_LastEnum; ++i)
    m_mapSkinFontStrings[kSkinFontNames[i]] = static_cast<eGuiSkinFont>(i);
  for (int i = 0; i < eGuiSkinAttribute_LastEnum; ++i) {
    m_mapSkinAttributeStrings[kSkinAttributeNames[i]] = static_cast<eGuiSkinAttribute>(i);
  }
  for (int i = 0; i < eGuiSkinGfx_LastEnum; ++i) m_mapSkinGfxStrings[kSkinGfxNames[i]] = static_cast<eGuiSkinGfx>(i);
}

//-----------------------------------------------------------------------

cGuiSkin* cGui::CreateSkin(const tString& asFile) {
  // The skin is stored under its file name without the extension, and GetSkin has to be given that
  // same form.
  const tString sName = cString::SetFileExt(asFile, "");
  // Every GUI that names the skin shares the one loaded first: asking again is the normal case.
  auto it = m_mapSkins.find(sName);
  if (it != m_mapSkins.end()) return it->second;

  cGuiSkin* pSkin = new cGuiSkin(sName, this);
  const tString sPath = mpResources != nullptr && mpResources->GetFileSearcher() != nullptr
                            ? mpResources->GetFileSearcher()->GetFilePath(asFile)
                            : tString();
  // When the searcher does not know the file, the name is tried as it was given. A skin that fails
  // to load is not stored, so a later call tries the file again.
  if (!pSkin->LoadFromFile(sPath.empty() ? asFile : sPath)) {
    delete pSkin;
    return nullptr;
  }
  m_mapSkins.insert(tGuiSkinMap::value_type(sName, pSkin));
  return pSkin;
}

// Finds only skins already made by CreateSkin; it does not load one.
cGuiSkin* cGui::GetSkin(const tString& asName) const {
  auto it = m_mapSkins.find(asName);
  return it != m_mapSkins.end() ? it->second : nullptr;
}

// Names are unique. For a name already taken the existing set is returned and apSkin is ignored,
// so the caller may get a set with another skin. The new set belongs to this class and does not
// take the focus.
cGuiSet* cGui::CreateSet(const tString& asName, cGuiSkin* apSkin) {
  auto it = m_mapSets.find(asName);
  if (it != m_mapSets.end()) {
    Warning("Gui set '%s' already exists!\n", asName.c_str());
    return it->second;
  }
  cGuiSet* pSet = new cGuiSet(asName, this, apSkin, mpResources, mpGraphics, mpSound, mpScene);
  m_mapSets.insert(tGuiSetMap::value_type(asName, pSet));
  return pSet;
}

cGuiSet* cGui::GetSetFromName(const tString& asName) const {
  auto it = m_mapSets.find(asName);
  return it != m_mapSets.end() ? it->second : nullptr;
}

// Searches by pointer, so a set that is not registered here is left untouched rather than deleted.
void cGui::DestroySet(cGuiSet* apSet) {
  if (apSet == nullptr) return;
  for (auto it = m_mapSets.begin(); it != m_mapSets.end(); ++it) {
    if (it->second != apSet) continue;
    // Input must never reach a deleted set.
    if (mpSetInFocus == apSet) mpSetInFocus = nullptr;
    delete apSet;
    m_mapSets.erase(it);
    // Erasing has made the iterator invalid, so the loop must not go on.
    return;
  }
}

// An unknown name leaves the focus where it was, without a warning.
void cGui::SetFocusByName(const tString& asSetName) {
  cGuiSet* pSet = GetSetFromName(asSetName);
  if (pSet != nullptr) mpSetInFocus = pSet;
}

//-----------------------------------------------------------------------

eGuiSkinGfx cGui::GetSkinGfxFromString(const tString& asType) const {
  // The LastEnum value tells the caller that the name is unknown. It is one past the last valid
  // kind, so it must be checked before it is used as an index. The font and attribute lookups work
  // the same way.
  auto it = m_mapSkinGfxStrings.find(asType);
  if (it == m_mapSkinGfxStrings.end()) {
    Warning("Skin gfx type '%s' does not exist!\n", asType.c_str());
    return eGuiSkinGfx_LastEnum;
  }
  return it->second;
}

eGuiSkinFont cGui::GetSkinFontFromString(const tString& asType) const {
  auto it = m_mapSkinFontStrings.find(asType);
  if (it == m_mapSkinFontStrings.end()) {
    Warning("Skin Font type '%s' does not exist!\n", asType.c_str());
    return eGuiSkinFont_LastEnum;
  }
  return it->second;
}

eGuiSkinAttribute cGui::GetSkinAttributeFromString(const tString& asType) const {
  auto it = m_mapSkinAttributeStrings.find(asType);
  if (it == m_mapSkinAttributeStrings.end()) {
    Warning("Skin Attribute type '%s' does not exist!\n", asType.c_str());
    return eGuiSkinAttribute_LastEnum;
  }
  return it->second;
}

//-----------------------------------------------------------------------

iGuiMaterial* cGui::GetMaterial(eGuiMaterial aType) const {
  // The range check keeps LastEnum and other values outside the table from reading past it; they
  // give null.
  return IsMaterialKind(aType) ? mvMaterials[aType] : nullptr;
}

// abAddToList decides who looks after the element. On the list it is updated each step and deleted
// with the GUI; off the list the caller must update it and hand it to DestroyGfx when done. The
// other element factories follow the same rule.
cGuiGfxElement* cGui::CreateGfxFilledRect(const cColor& aColor, eGuiMaterial aMaterial, bool abAddToList) {
  cGuiGfxElement* pGfx = new cGuiGfxElement(this);
  pGfx->SetColor(aColor);
  pGfx->SetMaterial(GetMaterial(aMaterial));
  if (abAddToList) mlstGfxElements.push_back(pGfx);
  return pGfx;
}

cGuiGfxElement* cGui::CreateGfxImage(const tString& asFile, eGuiMaterial aMaterial, const cColor& aColor,
                                     bool abAddToList) {
  cImageManager* pImages = mpResources != nullptr ? mpResources->GetImageManager() : nullptr;
  cResourceImage* pImage = pImages != nullptr ? pImages->CreateImage(asFile, -1) : nullptr;
  // Checked before the element is made, so a failed load leaves nothing to free. A missing
  // resource module or image manager ends up here too.
  if (pImage == nullptr) {
    Error("Could not load image '%s'!\n", asFile.c_str());
    return nullptr;
  }
  cGuiGfxElement* pGfx = new cGuiGfxElement(this);
  pGfx->SetColor(aColor);
  pGfx->SetMaterial(GetMaterial(aMaterial));
  pGfx->AddImage(pImage);
  if (abAddToList) mlstGfxElements.push_back(pGfx);
  return pGfx;
}

cGuiGfxElement* cGui::CreateGfxTexture(const tString& asFile, eGuiMaterial aMaterial, const cColor& aColor,
                                       bool abMipMaps, bool abAddToList) {
  cTextureManager* pTextures = mpResources != nullptr ? mpResources->GetTextureManager() : nullptr;
  iTexture* pTexture = pTextures != nullptr
                           ? pTextures->Create2D(asFile, abMipMaps, false, eTextureType_Normal, 0, eTextureTarget_2D)
                           : nullptr;
  // Covers a missing texture manager as well as a texture that could not be created.
  if (pTexture == nullptr) {
    Error("Could not load texture '%s'!\n", asFile.c_str());
    return nullptr;
  }
  cGuiGfxElement* pGfx = new cGuiGfxElement(this);
  pGfx->SetColor(aColor);
  pGfx->SetMaterial(GetMaterial(aMaterial));
  pGfx->AddTexture(pTexture);
  if (abAddToList) mlstGfxElements.push_back(pGfx);
  return pGfx;
}

// Loads a numbered series of images into one element. For "fire.tga" it tries fire00.tga,
// fire01.tga and so on, and stops at the first number that is missing: with 00, 01 and 03 present
// only two images are used. The plain "fire.tga" itself is not tried.
cGuiGfxElement* cGui::CreateGfxImageBuffer(const tString& asFile, eGuiMaterial aMaterial, bool abCreateAnimation,
                                           const cColor& aColor, bool abAddToList) {
  const tString sExt = cString::GetFileExt(asFile);
  const tString sBase = cString::SetFileExt(asFile, "");
  cImageManager* pImages = mpResources != nullptr ? mpResources->GetImageManager() : nullptr;
  cFileSearcher* pSearcher = mpResources != nullptr ? mpResources->GetFileSearcher() : nullptr;

  std::vector<cResourceImage*> vImages;
  for (int lNum = 0; pImages != nullptr && pSearcher != nullptr; ++lNum) {
    char sNum[16];
    // Numbers below 10 get a leading zero, so 7 becomes "07" while 12 stays "12" and 100 stays
    // "100".
    std::snprintf(sNum, sizeof(sNum), lNum < 10 ? "0%d" : "%d", lNum);
    const tString sFile = sBase + sNum + "." + sExt;
    if (pSearcher->GetFilePath(sFile).empty()) break;
    // A numbered file the image manager cannot read ends the series as a missing one does:
    // the element could not show an empty entry.
    cResourceImage* pImage = pImages->CreateImage(sFile, -1);
    if (pImage == nullptr) break;
    vImages.push_back(pImage);
  }
  if (vImages.empty()) {
    Error("Could not load any images with '%s' as base!\n", asFile.c_str());
    return nullptr;
  }

  cGuiGfxElement* pGfx = new cGuiGfxElement(this);
  pGfx->SetColor(aColor);
  pGfx->SetMaterial(GetMaterial(aMaterial));
  // The first image is set on the element itself and also goes into the buffer with the rest, so
  // buffer position i holds image i.
  pGfx->AddImage(vImages[0]);
  for (cResourceImage* pImage : vImages) pGfx->AddImageToBuffer(pImage);
  if (abAddToList) mlstGfxElements.push_back(pGfx);

  if (abCreateAnimation) {
    cGuiGfxAnimation* pAnim = pGfx->CreateAnimtion("Default");
    // The frame numbers follow the order in which the images entered the buffer, so the animation
    // covers the series from 0 up.
    for (size_t i = 0; i < vImages.size(); ++i) pAnim->AddFrame(static_cast<int>(i));
  }
  return pGfx;
}

// Also accepts elements that were never on the list. A listed one is taken off before it is
// deleted, or Update and the destructor would later use a dead pointer.
void cGui::DestroyGfx(cGuiGfxElement* apGfx) {
  if (apGfx == nullptr) return;
  for (auto it = mlstGfxElements.begin(); it != mlstGfxElements.end(); ++it) {
    if (*it == apGfx) {
      mlstGfxElements.erase(it);
      break;
    }
  }
  delete apGfx;
}

//-----------------------------------------------------------------------

bool cGui::SendMousePos(const cVector2f& avPos, const cVector2f& avRel) {
  // False means that no set took the input. With a set in focus its own answer is passed on, and
  // the same goes for the other Send methods.
  if (mpSetInFocus == nullptr) return false;
  cGuiMessageData data(avPos, avRel);
  return mpSetInFocus->SendMessage(eGuiMessage_MouseMove, data);
}

bool cGui::SendMouseClickDown(eGuiMouseButton aButton) {
  if (mpSetInFocus == nullptr) return false;
  // The button travels as a plain integer in the message, so the receiving set has to turn it back
  // into the enum.
  cGuiMessageData data(static_cast<int>(aButton));
  return mpSetInFocus->SendMessage(eGuiMessage_MouseDown, data);
}

bool cGui::SendMouseClickUp(eGuiMouseButton aButton) {
  if (mpSetInFocus == nullptr) return false;
  cGuiMessageData data(static_cast<int>(aButton));
  return mpSetInFocus->SendMessage(eGuiMessage_MouseUp, data);
}

bool cGui::SendMouseDoubleClick(eGuiMouseButton aButton) {
  if (mpSetInFocus == nullptr) return false;
  cGuiMessageData data(static_cast<int>(aButton));
  return mpSetInFocus->SendMessage(eGuiMessage_MouseDoubleClick, data);
}

bool cGui::SendKeyPress(const cKeyPress& aKey) {
  if (mpSetInFocus == nullptr) return false;
  cGuiMessageData data;
  // The message has no constructor used here for keys, so the key is filled in after it is made
  // empty.
  data.mKeyPress = aKey;
  return mpSetInFocus->SendMessage(eGuiMessage_KeyPress, data);
}

//-----------------------------------------------------------------------

void cGui::Update(float afTimeStep) {
  // All sets are updated, not just the one in focus. Of the elements only those on the list are
  // advanced.
  for (auto& entry : m_mapSets) entry.second->Update(afTimeStep);
  for (cGuiGfxElement* pGfx : mlstGfxElements) pGfx->Update(afTimeStep);
}

void cGui::OnPostSceneDraw() {
  const unsigned int lNow = GetApplicationTime();
  // If the clock has gone back, the unsigned difference would wrap: 4000 after 5000 would give
  // over four billion milliseconds. Moving the old time to the new one makes this frame's time 0.
  if (mlLastRenderTime > lNow) mlLastRenderTime = lNow;
  const unsigned int lPrevious = mlLastRenderTime;
  // Stored before the early return, so the first set created after a spell without sets does not
  // get the whole wait as its frame time.
  mlLastRenderTime = lNow;
  if (m_mapSets.empty()) return;

  // Milliseconds to seconds: 1016 after 1000 gives 0.016.
  const float fFrameTime = static_cast<float>(lNow - lPrevious) / 1000.0f;
  // DrawAll runs for the 2D sets too, although they are rendered only in OnPostGUIDraw. That hook
  // must therefore come after this one within a frame.
  for (auto& entry : m_mapSets) entry.second->DrawAll(fFrameTime);
  for (auto& entry : m_mapSets) {
    if (entry.second->Is3D()) entry.second->Render();
  }
}

void cGui::OnPostGUIDraw() {
  // The multimap sorts by rising priority, so a set with a higher number is rendered later and
  // lands on top where they overlap. It keeps sets of equal priority, which a plain map would
  // lose; those stay in the order of m_mapSets. It is rebuilt on each call, so a changed priority
  // takes effect at the next draw.
  std::multimap<int, cGuiSet*> mapSortedSets;
  for (auto& entry : m_mapSets) mapSortedSets.insert(std::make_pair(entry.second->GetDrawPriority(), entry.second));
  for (auto& entry : mapSortedSets) {
    if (!entry.second->Is3D()) entry.second->Render();
  }
}

}  // namespace kes
