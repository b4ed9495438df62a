// Feeds arbitrary bytes to the item entity file reader. Whatever it accepts reads the same twice
// and gives a kind inside the table; a refused text leaves the defaults alone.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "ItemFile.h"
#include "system/Log.h"

using fuzzsupport::Require;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kes::SetLogFile(L"");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const std::string sText(reinterpret_cast<const char*>(apData), alSize);
  cItemFileData first, second;
  kes::tString sReason;
  if (!ParseItemFile(sText, &first, sReason)) {
    Require(!first.mbHasGame && first.mlCount == 1 && first.mItemType == eGameItemType_Normal,
            "a refused file changed the defaults");
    return 0;
  }
  Require(first.mItemType >= eGameItemType_Normal && first.mItemType < eGameItemType_LastEnum,
          "a kind outside the table");
  Require(first.msUnknownType.empty() || first.mItemType == eGameItemType_Normal, "an unknown kind is not normal");
  Require(ParseItemFile(sText, &second, sReason) && second.msSubType == first.msSubType &&
              second.mlCount == first.mlCount && second.mItemType == first.mItemType &&
              second.msImageFile == first.msImageFile,
          "an accepted file reads differently twice");
  return 0;
}
