#pragma once
// Reading an image file's width and height from its header, without decoding its pixels, so
// that an image too large to use is refused before any memory is spent on it.

#include <cstddef>
#include <cstdint>

namespace kes {

/// The size an image file declares, in pixels.
struct cImageHeaderSize {
  int64_t mlWidth = 0;
  int64_t mlHeight = 0;
};

/// Reads the declared size of a PNG, JPEG, BMP, GIF, PCX, IFF (LBM) or TIFF file from its first
/// bytes, recognised by their signatures. TGA files have none: abTga says to read the data as
/// TGA and nothing else (the file's extension names it, and the decoder then takes it as TGA).
/// For a GIF the larger of the screen and its first frame counts. False when the data is in
/// none of these formats or its header is cut short or malformed: its size is then unknown.
/// Never reads outside apData[0, alSize).
bool ReadImageHeaderSize(const uint8_t* apData, size_t alSize, bool abTga, cImageHeaderSize& aSize);

}  // namespace kes
