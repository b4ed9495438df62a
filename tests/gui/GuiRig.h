#pragma once
// Shared set-up of the GUI tests: the engine's real graphics back end with an 800 by 600
// window (one virtual unit is one pixel), the resources module with the default skin's and
// the fonts' folders, and a GUI module made and initialised as the engine root does.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <doctest/doctest.h>
#include <epoxy/gl.h>

#include <array>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "graphics/Graphics.h"
#include "gui/Gui.h"
#include "gui/GuiSet.h"
#include "gui/GuiSkin.h"
#include "gui/Widget.h"
#include "gui/WidgetButton.h"
#include "gui/WidgetCheckBox.h"
#include "gui/WidgetComboBox.h"
#include "gui/WidgetFrame.h"
#include "gui/WidgetImage.h"
#include "gui/WidgetLabel.h"
#include "gui/WidgetListBox.h"
#include "gui/WidgetSlider.h"
#include "gui/WidgetTextBox.h"
#include "gui/WidgetWindow.h"
#include "impl/LowLevelGraphicsSDL.h"
#include "impl/LowLevelResourcesSDL.h"
#include "resources/Resources.h"
#include "system/Log.h"
#include "system/String.h"

namespace kestest {

typedef std::array<int, 3> tRGB;

/// The real back end, recording the state calls the GUI makes.
class cRecordingGraphics : public kes::cLowLevelGraphicsSDL {
 public:
  std::vector<std::pair<kes::eBlendFunc, kes::eBlendFunc>> mvBlendFuncs;
  std::vector<kes::cRect2l> mvScissorRects;
  int mlQuadFlushes = 0;
  int mlVertices = 0;
  kes::cMatrixf m_mtxModelView;
  std::vector<bool> mvCullStates;

  void SetBlendFunc(kes::eBlendFunc aSrc, kes::eBlendFunc aDest) override {
    mvBlendFuncs.push_back(std::make_pair(aSrc, aDest));
    kes::cLowLevelGraphicsSDL::SetBlendFunc(aSrc, aDest);
  }
  void SetScissorRect(const kes::cRect2l& aRect) override {
    mvScissorRects.push_back(aRect);
    kes::cLowLevelGraphicsSDL::SetScissorRect(aRect);
  }
  void FlushQuadBatch(kes::tVtxBatchFlag aTypeFlags, bool abAutoClear = true) override {
    ++mlQuadFlushes;
    kes::cLowLevelGraphicsSDL::FlushQuadBatch(aTypeFlags, abAutoClear);
  }
  void AddVertexToBatch_Raw(const kes::cVector3f& avPos, const kes::cColor& aColor,
                            const kes::cVector3f& avTex) override {
    ++mlVertices;
    kes::cLowLevelGraphicsSDL::AddVertexToBatch_Raw(avPos, aColor, avTex);
  }
  void SetMatrix(kes::eMatrix aType, const kes::cMatrixf& a_mtxA) override {
    if (aType == kes::eMatrix_ModelView) m_mtxModelView = a_mtxA;
    kes::cLowLevelGraphicsSDL::SetMatrix(aType, a_mtxA);
  }
  void SetCullActive(bool abX) override {
    mvCullStates.push_back(abX);
    kes::cLowLevelGraphicsSDL::SetCullActive(abX);
  }
  void ClearRecords() {
    mvCullStates.clear();
    mvBlendFuncs.clear();
    mvScissorRects.clear();
    mlQuadFlushes = 0;
    mlVertices = 0;
  }
};

/// Writes a solid RGBA image file (PNG) of that size.
inline bool WriteSolidImage(const std::string& asPath, int alW, int alH, int r, int g, int b, int a = 255) {
  SDL_Surface* pSurface = SDL_CreateRGBSurfaceWithFormat(0, alW, alH, 32, SDL_PIXELFORMAT_ABGR8888);
  if (pSurface == nullptr) return false;
  SDL_FillRect(pSurface, nullptr,
               SDL_MapRGBA(pSurface->format, static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b),
                           static_cast<Uint8>(a)));
  const int lResult = IMG_SavePNG(pSurface, asPath.c_str());
  SDL_FreeSurface(pSurface);
  return lResult == 0;
}

/// Points the engine log at a fresh file of its own; Text() reads what was written since.
struct cGuiLog {
  std::string msPath;
  explicit cGuiLog(const std::string& asTag) {
    msPath = MakeTempDir(asTag) + "/kes.log";
    kes::SetLogFile(kes::cString::To16Char(msPath));
  }
  std::string Text() const { return ReadFile(msPath); }
  bool Has(const std::string& asText) const { return Text().find(asText) != std::string::npos; }
  int Count(const std::string& asText) const {
    const std::string sText = Text();
    int lCount = 0;
    for (size_t pos = sText.find(asText); pos != std::string::npos; pos = sText.find(asText, pos + 1)) ++lCount;
    return lCount;
  }
};

struct cGuiRig {
  cRecordingGraphics* mpGfx = nullptr;
  kes::cLowLevelResourcesSDL* mpRes = nullptr;
  kes::cResources* mpResources = nullptr;
  kes::cGraphics* mpGraphics = nullptr;
  kes::cGui* mpGui = nullptr;
  std::string msDir;

  /// asTag names a fresh temporary folder that is also a resource folder (searched first).
  explicit cGuiRig(const std::string& asTag) : msDir(MakeTempDir(asTag)) {
    static const bool sbVideo = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    REQUIRE(sbVideo);
    mpGfx = new cRecordingGraphics();
    mpRes = new kes::cLowLevelResourcesSDL(mpGfx);
    mpResources = new kes::cResources(mpRes, mpGfx);
    mpGraphics = new kes::cGraphics(mpGfx, mpRes);
    REQUIRE(mpGraphics->Init(800, 600, 32, 0, 0, "kes gui test", mpResources));
    mpGui = new kes::cGui();
    mpResources->Init(mpGraphics, nullptr, nullptr, nullptr, mpGui);
    mpGui->Init(mpResources, mpGraphics, nullptr, nullptr);
  }
  /// The engine's order: the GUI goes before the resources it used.
  ~cGuiRig() {
    delete mpGui;
    delete mpGraphics;
    delete mpResources;
    delete mpRes;
    delete mpGfx;
  }

  cGuiRig(const cGuiRig&) = delete;
  cGuiRig& operator=(const cGuiRig&) = delete;

  /// Indexes the temporary folder, then the default skin's and the fonts' folders.
  void IndexFolders() {
    mpResources->AddResourceDir(msDir, "*.*");
    mpResources->AddResourceDir(SourcePath("data/gui"), "*.*");
    mpResources->AddResourceDir(SourcePath("data/fonts"), "*.*");
  }
  std::string Write(const std::string& asName, const std::string& asText) const {
    REQUIRE(WriteFile(msDir + "/" + asName, asText));
    return msDir + "/" + asName;
  }

  /// The shipped default skin.
  kes::cGuiSkin* DefaultSkin() {
    kes::cGuiSkin* pSkin = mpGui->GetSkin("default_skin");
    if (pSkin == nullptr) pSkin = mpGui->CreateSkin("default_skin.xml");
    REQUIRE(pSkin != nullptr);
    return pSkin;
  }
  /// A set with the default skin that has the GUI's focus.
  kes::cGuiSet* FocusedSet(const std::string& asName = "test") {
    kes::cGuiSet* pSet = mpGui->CreateSet(asName, DefaultSkin());
    mpGui->SetFocus(pSet);
    return pSet;
  }

  //-------------------------------------------------------------------------------------
  // Input as the game's button handler forwards it

  bool Move(float x, float y) { return mpGui->SendMousePos(kes::cVector2f(x, y), kes::cVector2f(0, 0)); }
  bool Down(kes::eGuiMouseButton aButton = kes::eGuiMouseButton_Left) { return mpGui->SendMouseClickDown(aButton); }
  bool Up(kes::eGuiMouseButton aButton = kes::eGuiMouseButton_Left) { return mpGui->SendMouseClickUp(aButton); }
  bool Click(float x, float y, kes::eGuiMouseButton aButton = kes::eGuiMouseButton_Left) {
    Move(x, y);
    Down(aButton);
    return Up(aButton);
  }
  bool Key(kes::eKey aKey, int alModifier = 0, int alChar = 0) {
    return mpGui->SendKeyPress(kes::cKeyPress(aKey, alChar, alModifier));
  }
  bool Type(const std::wstring& asText) {
    bool bAll = true;
    for (wchar_t c : asText) bAll = Key(kes::eKey_None, 0, static_cast<int>(c)) && bAll;
    return bAll;
  }

  //-------------------------------------------------------------------------------------
  // Drawing

  /// Clears the window, then runs the GUI's two draw hooks as the scene's render does.
  void DrawFrame() {
    mpGfx->SetClearColor(kes::cColor(0, 0, 0, 1));
    mpGfx->SetClearDepthActive(true);
    mpGfx->ClearScreen();
    mpGui->OnPostSceneDraw();
    mpGui->OnPostGUIDraw();
    mpGfx->FlushRendering();
  }
  /// The back buffer's colour at (x, y) from the top left.
  tRGB Pixel(int x, int y) const {
    unsigned char v[4] = {0, 0, 0, 0};
    glReadBuffer(GL_BACK);
    glReadPixels(x, 600 - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, v);
    return tRGB{v[0], v[1], v[2]};
  }
  /// The whole back buffer, top row first, RGB.
  std::vector<unsigned char> Screen() const {
    std::vector<unsigned char> vPixels(800 * 600 * 3);
    std::vector<unsigned char> vRaw(800 * 600 * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, vRaw.data());
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 800; ++x) {
        for (int c = 0; c < 3; ++c) vPixels[(y * 800 + x) * 3 + c] = vRaw[((599 - y) * 800 + x) * 4 + c];
      }
    }
    return vPixels;
  }
};

/// Records every message of the kinds it is registered for on a widget.
struct cMessageLog {
  struct cEntry {
    kes::iWidget* mpWidget;
    kes::eGuiMessage mMessage;
    int mlVal;
  };
  std::vector<cEntry> mvEntries;
  bool mbResult = false;

  static bool Record_static_gui(void* apObject, kes::iWidget* apWidget, kes::cGuiMessageData& aData) {
    cMessageLog* pLog = static_cast<cMessageLog*>(apObject);
    pLog->mvEntries.push_back(cEntry{apWidget, aData.mMessage, aData.mlVal});
    return pLog->mbResult;
  }
  void Listen(kes::iWidget* apWidget, kes::eGuiMessage aMessage) {
    apWidget->AddCallback(aMessage, this, Record_static_gui);
  }
  int Count(kes::eGuiMessage aMessage, kes::iWidget* apWidget = nullptr) const {
    int lCount = 0;
    for (const cEntry& entry : mvEntries) {
      if (entry.mMessage == aMessage && (apWidget == nullptr || entry.mpWidget == apWidget)) ++lCount;
    }
    return lCount;
  }
  std::vector<int> Values(kes::eGuiMessage aMessage) const {
    std::vector<int> vValues;
    for (const cEntry& entry : mvEntries) {
      if (entry.mMessage == aMessage) vValues.push_back(entry.mlVal);
    }
    return vValues;
  }
  void Clear() { mvEntries.clear(); }
};

}  // namespace kestest

namespace doctest {
template <>
struct StringMaker<kestest::tRGB> {
  static String convert(const kestest::tRGB& c) {
    return ("(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")").c_str();
  }
};
}  // namespace doctest
