// Feeds arbitrary bytes to the image header reader, as TGA and by signature. It must never read
// outside the data, and a size it reports must fit the header's fields.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "resources/ImageHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  for (bool bTga : {false, true}) {
    kes::cImageHeaderSize size;
    if (!kes::ReadImageHeaderSize(apData, alSize, bTga, size)) continue;
    // Every format stores its sides in at most 32 bits.
    if (size.mlWidth < 0 || size.mlHeight < 0 || size.mlWidth > 0xFFFFFFFFLL || size.mlHeight > 0xFFFFFFFFLL) abort();
  }
  return 0;
}
