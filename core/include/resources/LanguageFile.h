#pragma once
// The texts the game shows, looked up by category and entry in one language file (XML),
// read once into memory with its "[br]" and "[uNNN]" escapes decoded into wide text.

#include <functional>
#include <map>

#include "system/String.h"

namespace kes {

/// One entry's decoded text.
class cLanguageEntry {
 public:
  tWString mwsText;
};

/// The entries of one category, by exact name; owned.
class cLanguageCategory {
 public:
  ~cLanguageCategory();
  std::map<tString, cLanguageEntry*> m_mapEntries;
};

/// Owned by the resources module, which replaces it when the game changes language. Main
/// thread only.
class cLanguageFile {
 public:
  /// aAddFolder is given each resource folder the file names (the resources module registers
  /// them); with none, the folders are read and left alone.
  explicit cLanguageFile(std::function<void(const tString&)> aAddFolder = nullptr);
  /// Deletes every entry and category.
  ~cLanguageFile();

  cLanguageFile(const cLanguageFile&) = delete;
  cLanguageFile& operator=(const cLanguageFile&) = delete;

  /// Reads the file at the full path asFile: the "Directory" folders of its "RESOURCES"
  /// element are registered (a warning when it has none), then every "CATEGORY" with its
  /// "Entry" texts. The first category and the first entry of a name win (a repeated entry
  /// is warned about). False, with "Couldn't find language file '%s'\n", when the file can't
  /// be read or parsed; the file then stays empty.
  bool LoadFromFile(const tString& asFile);
  /// LoadFromFile on the file's text, asFile naming it in the log.
  bool LoadFromText(const tString& asText, const tString& asFile);

  /// The entry's text, or an empty text with a warning naming the missing category or entry.
  /// Both names are exact. The reference lives as long as the language file.
  const tWString& Translate(const tString& asCat, const tString& asName);

  /// Decodes an entry's 8-bit text: "[br]" is a line feed, "[uNNN]" the character of decimal
  /// code NNN (an escape name is at most 15 bytes and ends at "]" or the text's end; any other
  /// "[" stays as written), a byte of 0x80 or more starts a two-byte UTF-8 sequence, every
  /// other byte is the character of the same code.
  static tWString DecodeText(const tString& asText);

 private:
  std::map<tString, cLanguageCategory*> m_mapCategories;
  tWString mwsEmpty;
  std::function<void(const tString&)> mAddFolder;
};

}  // namespace kes
