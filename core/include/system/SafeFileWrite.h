#pragma once
// Writing a whole file without ever leaving a truncated one behind: the content goes to a
// temporary file in the same folder, which replaces the old file only once fully on disk.

#include <cstdio>
#include <functional>

#include "system/String.h"

namespace kes {

/// Writes the file at asPath through aWriter, which gets a stream open for writing on a
/// fresh temporary file in the same folder and returns false when it could not write.
/// The temporary file is flushed, synced and closed, then renamed over asPath (a symbolic
/// link at asPath is followed, so its target is replaced and the link kept). An existing
/// file keeps its permission bits. Returns true when the new content is in place; on any
/// failure (folder missing or read-only, disk full, aWriter returning false) a warning
/// naming the file is logged, the temporary file is removed and the old file, if any, is
/// left untouched.
bool SaveFileSafely(const tString& asPath, const std::function<bool(FILE*)>& aWriter);

}  // namespace kes
