#pragma once
// Reading a file whole into memory. Every reader of the engine and the game that takes a file
// whole (data files, save games, scripts, GPU programs, images) reads it here, under one size
// limit, so that a huge or endless file is refused at once, with its name, instead of costing
// minutes and gigabytes.

#include <cstddef>
#include <vector>

#include "system/String.h"

namespace kes {

/// The largest file, or text given in place of a file, that any reader takes: 64 MiB, far above
/// any data file of the game. The audio library refuses larger sound files too.
constexpr long long kMaxFileBytes = 64LL * 1024 * 1024;

/// Reads a whole file into asText. False with a reason when it cannot be opened or read, or is
/// larger than kMaxFileBytes; a file too large is also reported with a warning naming it, and
/// is not read at all when its size is known beforehand (a regular file).
bool ReadWholeFile(const tString& asPath, tString& asText, tString& asReason);
/// The same into bytes.
bool ReadWholeFile(const tString& asPath, std::vector<unsigned char>& avData, tString& asReason);

/// Empty when a text of alSize bytes is within kMaxFileBytes, otherwise why it is refused. For
/// readers given a file's text rather than its name.
tString CheckTextSize(size_t alSize);

}  // namespace kes
