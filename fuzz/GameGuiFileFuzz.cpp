// Feeds arbitrary bytes to the game GUI file reader. Whatever it accepts reads the same from
// text and from a file, and every keyword it resolved is a kind the game GUI can build.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "GameGuiFile.h"
#include "system/Log.h"

namespace {

// Each input is read twice, once as a string in memory and once from a file in a temporary folder,
// and both readings must agree on acceptance, font and image counts and the number of widgets. The
// folder is made once in the initializer, which has to run before the first input; every input
// then overwrites the same file. A broken check ends the process with abort.
std::string gsFolder;

bool WriteBytes(const std::string& asPath, const uint8_t* apData, size_t alSize) {
  FILE* pFile = fopen(asPath.c_str(), "wb");
  if (!pFile) return false;
  const bool bOk = fwrite(apData, 1, alSize, pFile) == alSize;
  // fclose comes first so that the file is closed even after a short write; its result counts
  // because buffered bytes may fail only then.
  return fclose(pFile) == 0 && bOk;
}

// Checks the widgets depth first and returns the size of the whole tree: one widget with two
// childless children gives 1 + (1 + 1) = 3.
size_t CheckWidgets(const std::vector<cGameGuiFileWidget>& avWidgets) {
  size_t lCount = 0;
  for (const cGameGuiFileWidget& widget : avWidgets) {
    if (widget.mType <= kes::eWidgetType_Root || widget.mType >= kes::eWidgetType_LastEnum) abort();
    if (widget.mOrientation != kes::eWidgetSliderOrientation_Horizontal &&
        widget.mOrientation != kes::eWidgetSliderOrientation_Vertical) {
      abort();
    }
    for (const kes::tWString& sItem : cGameGuiFile::SplitItems(kes::cString::ToString(widget.Attribute("Items"), ""))) {
      if (sItem.empty()) abort();
    }
    lCount += 1 + CheckWidgets(widget.mvChildren);
  }
  return lCount;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // No log file: messages are dropped without an open call each.
  kes::SetLogFile(L"");
  gsFolder = fuzzsupport::MakeTempFolder("kes_guifuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const std::string sText(reinterpret_cast<const char*>(apData), alSize);
  cGameGuiFileData data;
  const bool bRead = cGameGuiFile::ReadText(sText, "input.gui", data);

  const std::string sInput = gsFolder + "/input.gui";
  if (!WriteBytes(sInput, apData, alSize)) abort();
  cGameGuiFileData fromFile;
  // Compared before the early return, so a text refused one way and accepted the other is caught
  // too.
  if (cGameGuiFile::ReadFile(sInput, "input.gui", fromFile) != bRead) {
    fprintf(stderr, "Reading the text and the file disagree\n");
    abort();
  }
  if (!bRead) return 0;
  // Counting also checks the widgets, so both trees are verified here.
  if (fromFile.mvFonts.size() != data.mvFonts.size() || fromFile.mvImages.size() != data.mvImages.size() ||
      CheckWidgets(fromFile.mvWidgets) != CheckWidgets(data.mvWidgets)) {
    abort();
  }
  for (const cGameGuiFileFont& font : data.mvFonts) {
    if (font.mMaterial < kes::eGuiMaterial_Diffuse || font.mMaterial >= kes::eGuiMaterial_LastEnum) abort();
  }
  for (const cGameGuiFileImage& image : data.mvImages) {
    if (image.mMaterial < kes::eGuiMaterial_Diffuse || image.mMaterial >= kes::eGuiMaterial_LastEnum) abort();
    if (image.mAnimMode < kes::eGuiGfxAnimationType_Loop || image.mAnimMode >= kes::eGuiGfxAnimationType_LastEnum) {
      abort();
    }
    // Fails both ways: a filled rectangle with a file, or another kind without one.
    if (image.msFile.empty() != (image.mKind == eGameGuiImageKind_FilledRect)) abort();
  }
  return 0;
}
