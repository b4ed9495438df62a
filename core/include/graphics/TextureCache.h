#pragma once
// Texture levels kept between runs: one file per image file and texture settings in the
// user's cache folder, so that a later start uploads the stored levels instead of decoding
// the image and filtering its mip chain again.

#include <cstdint>
#include <cstdio>
#include <memory>

#include "graphics/GraphicsTypes.h"
#include "system/Platform.h"
#include "system/String.h"

namespace kes {

class cTextureLevels;

/// What an entry was made from: the image file as it was then, and the texture settings that
/// shape its levels.
struct cTextureCacheKey {
  tString msPath;             ///< absolute path of the image file
  cFileStamp mFile;           ///< the file's size and time
  uint32_t mlTarget = 0;      ///< eTextureTarget
  uint32_t mlMipMaps = 0;     ///< 1 for a mipmapped texture
  uint32_t mlSizeLevel = 0;   ///< halvings of the size-down
  uint32_t mlMinWidth = 0;    ///< texels, the size-down's limit
};

/// Same file (path, size, time) and same settings.
bool operator==(const cTextureCacheKey& aA, const cTextureCacheKey& aB);
inline bool operator!=(const cTextureCacheKey& aA, const cTextureCacheKey& aB) { return !(aA == aB); }

/// How an entry's bytes compare with the key it is read for.
enum eTextureCacheRead : int {
  eTextureCacheRead_OK,       ///< intact and made from the key: the levels are set
  eTextureCacheRead_Damaged,  ///< truncated, altered or not an entry at all
  eTextureCacheRead_Stale,    ///< intact but made from another file, another version or other settings
};

/// Parses an entry of alSize bytes at apData (apStorage keeps them alive; the levels point
/// into them and are read-only). Only eTextureCacheRead_OK sets aLevels: the levels then match the key's
/// settings and sizes exactly, whatever the bytes held.
eTextureCacheRead ReadTextureCacheEntry(std::shared_ptr<unsigned char> apStorage, unsigned char* apData,
                                        size_t alSize, const cTextureCacheKey& aKey, cTextureLevels& aLevels);
/// Reads only the key at the front of an entry of alSize bytes (or its first alSize bytes):
/// OK and the key set, Stale for an entry of another format version, Damaged for bytes that
/// end early or are no entry. The entry's hash is not checked.
eTextureCacheRead ReadTextureCacheEntryKey(const unsigned char* apData, size_t alSize, cTextureCacheKey& aKey);
/// The hash an entry ends with, of the alSize bytes before it.
uint64_t TextureCacheEntryHash(const unsigned char* apData, size_t alSize);
/// Writes the entry of the levels for the key; false when the stream fails.
bool WriteTextureCacheEntry(FILE* apFile, const cTextureCacheKey& aKey, const cTextureLevels& aLevels);

class cTextureCache {
 public:
  /// Entries in asFolder, which is made (private to the user) when the first entry is
  /// saved; an empty folder turns the cache off: nothing is found, nothing saved.
  explicit cTextureCache(const tString& asFolder);
  /// Waits for the entries it handed to the background writer.
  ~cTextureCache();
  cTextureCache(const cTextureCache&) = delete;
  cTextureCache& operator=(const cTextureCache&) = delete;

  /// The user's folder for textures: "kes/textures" in the user's cache folder
  /// (UserCacheFolder); "" when the user has no home folder.
  static tString UserFolder();

  /// The key of the image file at asImagePath for a texture with the given settings; false
  /// when the file can't be found.
  static bool MakeKey(const tString& asImagePath, eTextureTarget aTarget, bool abMipMaps, unsigned int alSizeLevel,
                      int alMinWidth, cTextureCacheKey& aKey);

  /// The stored levels of the key. A missing entry answers false quietly; a damaged or
  /// stale one is logged with its file name and answers false, so the caller makes the
  /// levels again and saves them over it.
  bool Load(const cTextureCacheKey& aKey, cTextureLevels& aLevels);
  /// Stores the levels under the key through the safe writer (a temporary file renamed over
  /// the entry, so a crash never leaves half an entry), on its background thread: the levels'
  /// buffer is held until written, and a Load of the key waits for it. Does nothing (false)
  /// while writing files is off; a failure is logged by the writer and changes nothing else.
  bool Save(const cTextureCacheKey& aKey, const cTextureLevels& aLevels);

  /// Removes the entries no image can use any more: those whose image file is gone or has
  /// changed since, damaged ones, those of another format version and those under another
  /// name than their key gives. Checks entries for about afSeconds at most (at least one), so a
  /// start stays quick; a larger folder is covered over several calls. Logs how many went and
  /// answers that number. Other files in the folder are left alone.
  int DropUnused(double afSeconds);

  /// The entry file of the key: a hash of the image path and settings, so each image and
  /// setting has one entry that later versions overwrite.
  tString GetEntryPath(const cTextureCacheKey& aKey) const;
  const tString& GetFolder() const { return msFolder; }

 private:
  tString msFolder;
  bool mbFolderMade = false;
  bool mbSaved = false;
  tString msLastChecked;  ///< the entry DropUnused checked last
};

}  // namespace kes
