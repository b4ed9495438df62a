#pragma once
// Writing a whole file without ever leaving a truncated one behind: the content goes to a
// temporary file in the same folder, which replaces the old file only once fully on disk.

#include <cstdio>
#include <functional>
#include <string>

#include "system/String.h"

namespace kes {

/// Writes the file at asPath through aWriter, which gets a stream open for writing on a
/// fresh temporary file in the same folder and returns false when it could not write.
/// The temporary file is flushed, synced and closed, then renamed over asPath (a symbolic
/// link at asPath is followed, so its target is replaced and the link kept). An existing
/// file keeps its permission bits. Returns true when the new content is in place; on any
/// failure (folder missing or read-only, disk full, aWriter returning false) a warning
/// naming the file and, where the system gave one, the reason ("No space left on device") is
/// logged, the temporary file is removed and the old file, if any, is left untouched.
/// Temporary files of asPath ("<name>.tmp<pid>_<n>") left by processes that no longer run,
/// such as a save killed half-way, are removed first.
bool SaveFileSafely(const tString& asPath, const std::function<bool(FILE*)>& aWriter);
/// The same, but a failure is not logged: its reason goes to asWhy, for a caller that reports
/// the failure in a line of its own.
bool SaveFileSafely(const tString& asPath, const std::function<bool(FILE*)>& aWriter, tString& asWhy);

/// SaveFileSafely with the whole content given, done on a thread of its own so that the caller
/// does not wait for the disk. Saves handed to the background happen in the order they were
/// handed over, each before any later SaveFileSafely or SaveCacheFile of the same file (which
/// waits for it) and all before the process exits normally; a failure is logged as
/// SaveFileSafely logs it.
void SaveFileSafelyInBackground(const tString& asPath, std::string asContent);
/// SaveCacheFile on the same thread, in the same order: aWriter runs there, so whatever it
/// writes from must stay as it is until the save is done (hold it in the function).
void SaveCacheFileInBackground(const tString& asPath, std::function<bool(FILE*)> aWriter);
/// Returns once every save handed to the background is done.
void WaitForBackgroundSaves();
/// Returns once no save of asPath is waiting or being written in the background: a reader of a
/// file that may have been handed over calls it first.
void WaitForBackgroundSave(const tString& asPath);

/// The most bytes SaveFileSafely adds to a file's name for its temporary file (".tmp", a
/// process id of up to 10 digits, "_", a counter of up to 10): a name longer than the file
/// system's limit less this cannot be written.
constexpr size_t kSafeFileTempSuffixMaxBytes = 25;

/// SaveFileSafely for files the program can make again (caches): the same temporary file
/// and rename, so the file is whole or the old one, but without waiting for the disk. After a
/// power cut such a file may be empty or damaged, which its reader finds and remakes.
bool SaveCacheFile(const tString& asPath, const std::function<bool(FILE*)>& aWriter);

/// Removes from the folder every temporary file of SaveFileSafely and SaveCacheFile whose process
/// no longer runs, whatever file it was meant to become: a save killed half-way under a name that
/// is never written again (a dated save) leaves one that no later save of its own name sweeps.
/// Only plain files whose names are exactly "<name>.tmp<pid>_<n>" go; those of running processes
/// and every other file stay. Each removal is logged. Returns how many went.
int RemoveStaleTempFilesIn(const tString& asFolder);

/// Makes a write past the process's file-size limit fail with EFBIG, as a full disk fails it,
/// instead of ending the process with SIGXFSZ half-way through a save. The start-up calls it.
void IgnoreFileSizeLimitSignal();

/// For tests: every write of a file in asFolder or below fails before anything is created, with
/// the system's reason alErrno (EROFS for a read-only folder, ENOSPC for a full disk), and is
/// logged as such a failure is. An empty folder ends it.
void SetWriteFaultForTests(const tString& asFolder, int alErrno);

/// Turns writing files on (the default) or off for the whole process. While it is off,
/// SaveFileSafely writes nothing and answers false and the log files are not opened: the
/// start-up turns it off when the user has no folder the program may write to.
void SetFileWritingEnabled(bool abEnabled);
bool IsFileWritingEnabled();

}  // namespace kes
