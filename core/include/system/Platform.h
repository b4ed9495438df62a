#pragma once
// File and folder helpers: existence tests, copying, moving, deleting, links, dates, sizes,
// and the listing of a folder's files by a wildcard mask. Paths are wide strings converted to
// 8-bit through the character locale; relative paths start at the working directory.

#include <cstdint>
#include <cstdio>

#include "system/String.h"
#include "system/SystemTypes.h"

namespace kes {

/// True when the path can be opened for reading (a readable folder counts).
bool FileExists(const tWString& asFileName);
/// Deletes the file (C library remove: an empty folder goes too); reports nothing.
void RemoveFile(const tWString& asFileName);
/// Copies the source's bytes to the target. With abFailIfExists set and a target present,
/// copies nothing and answers true. The target is replaced only once the whole copy is on
/// disk, so a failure leaves the old target as it was. False when the source can't be read
/// or the target can't be written (a warning names the file).
bool CloneFile(const tWString& asSrcFileName, const tWString& asDestFileName, bool abFailIfExists);
/// Creates one folder with the permissions 0755 less the file-creation mask. Missing parent
/// folders are not created, nor any folder while writing files is off (SetFileWritingEnabled).
/// True on success.
bool CreateFolder(const tWString& asPath);
/// True when anything (folder or file) exists at the path.
bool FolderExists(const tWString& asPath);
/// True when the path itself is a symbolic link (dangling or not).
bool IsFileLink(const tWString& asPath);
/// Creates a symbolic link at asLinkPath that points to asPointsTo. True on success.
bool LinkFile(const tWString& asPointsTo, const tWString& asLinkPath);
/// Renames or moves a file (C library rename). True on success.
bool RenameFile(const tWString& asFrom, const tWString& asTo);
/// The current date and time in the local time zone; a zero date when it can't be read.
cCalendarDate LocalDateNow();
/// The last modification time in UTC; a zero date when the path can't be queried.
cCalendarDate FileModifiedDate(const tWString& asFilePath);
/// The last status-change time (contents or attributes) in UTC; a zero date when the path
/// can't be queried.
cCalendarDate FileCreationDate(const tWString& asFilePath);

/// The process's working directory as an absolute 8-bit path; "." when it can't be had.
tString WorkingDirectory();

/// Wildcard match of a whole name: "?" is any one character, "*" any run (also none), every
/// other character matches regardless of letter case. No escapes; "[" is an ordinary character.
bool patiMatch(const wchar_t* asMask, const wchar_t* asName);

/// A regular file's size and modification time: what tells that it was written since.
struct cFileStamp {
  uint64_t mlSize = 0;
  int64_t mlModifiedNs = 0;  ///< nanoseconds since 1970
  bool operator==(const cFileStamp& aOther) const {
    return mlSize == aOther.mlSize && mlModifiedNs == aOther.mlModifiedNs;
  }
  bool operator!=(const cFileStamp& aOther) const { return !(*this == aOther); }
};

namespace Platform {

/// The stamp of the file at the 8-bit path; false when it is not a regular file (links are
/// followed) or can't be queried.
bool GetFileStamp(const tString& asPath, cFileStamp& aStamp);

/// The file's size in bytes, 0 when it can't be queried (sizes above 2 GiB read as 2 GiB - 1).
int FileLength(const tWString& asFileName);
/// The size of the file behind an open stream, 0 for null or when it can't be queried.
int FileLength(FILE* apFile);

/// Appends to alstStrings the names (not paths) of the regular files in asDir whose names
/// match asMask (see patiMatch), in the order the system lists them. Links to files count as
/// files; folders never appear. The list is neither cleared nor sorted; a folder that can't
/// be opened adds nothing.
void FindFileInDir(tWStringList& alstStrings, const tWString& asDir, const tWString& asMask);

}  // namespace Platform

}  // namespace kes
