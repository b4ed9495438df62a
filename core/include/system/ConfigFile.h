#pragma once
// An XML settings file held in memory: each section ("level") is a top-level element, each
// setting an attribute of it. Used for the user's settings and the game's tuning files.

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "system/String.h"

class TiXmlDocument;
class TiXmlElement;

namespace kes {

/// Settings are addressed by level and key, names matched exactly (with case). When several
/// top-level elements share a name only the first counts, for reads and writes; everything
/// else in the file (other elements, comments, declarations) is kept and written back.
/// Values are text: ints "%d"; floats in the shortest form that reads back equal, with a full
/// stop ("0.75", "800.0", "1.0e-07"); bools "true"/"false". Main thread only.
class cConfigFile {
 public:
  /// Stores the path; nothing is read until Load.
  explicit cConfigFile(const tWString& asFile);
  /// Does not save.
  ~cConfigFile();

  cConfigFile(const cConfigFile&) = delete;
  cConfigFile& operator=(const cConfigFile&) = delete;

  /// Reads the file, replacing the settings held so far. A missing, empty or malformed file
  /// (text after the settings that the parser could not read counts as malformed) logs a
  /// warning naming it, returns false and leaves the settings held so far unchanged (a file is
  /// never half-applied). A file that is there but could not be read or parsed is then kept:
  /// Save refuses to write over it until a setting changes.
  bool Load();
  /// Load from text in memory; asName names it in the log. Load reads the file into memory
  /// and calls this.
  bool LoadFromText(const tString& asText, const tString& asName);
  /// Writes all settings to the file, replacing it only once the new content is safely on
  /// disk. False (with a warning naming the file) when it cannot be written, or when it is
  /// kept after a failed Load; the old file then stays as it was.
  bool Save();
  /// Save on the background file writer (SaveFileSafelyInBackground): the caller does not wait
  /// for the disk. False, with Save's warnings, when there is nothing Save would write;
  /// whether the write then succeeds is only logged.
  bool SaveInBackground();
  /// The text Save writes.
  tString SaveToText();

  /// Sets one setting in memory, creating the level and key when missing. A new key goes
  /// after the level's existing ones; an existing key keeps its place. A new value lets Save
  /// write over a file that failed to load.
  void SetString(const tString& asLevel, const tString& asName, const tString& asVal);
  void SetInt(const tString& asLevel, const tString& asName, int alVal);
  void SetFloat(const tString& asLevel, const tString& asName, float afVal);
  void SetBool(const tString& asLevel, const tString& asName, bool abVal);

  /// The default when the level or key is missing. Values are read as strictly as a save
  /// game's (cString::ParseStrictInt, ParseStrictFloat, ParseStrictBool): a text the writer
  /// could not have written ("0x10", " 800", "inf", "maybe", "1") gives the default too, with
  /// a warning naming the file, level, key and text, once per key until it is loaded or set
  /// again.
  tString GetString(const tString& asLevel, const tString& asName, const tString& asDefault);
  int GetInt(const tString& asLevel, const tString& asName, int alDefault);
  float GetFloat(const tString& asLevel, const tString& asName, float afDefault);
  bool GetBool(const tString& asLevel, const tString& asName, bool abDefault);

  /// GetInt and GetFloat for a setting that works only from the minimum to the maximum (both
  /// included): a well-formed value outside them is refused as a malformed text is, with a
  /// warning that names the range ("'0' is outside 1 to 4096; the default 32 is used").
  int GetIntInRange(const tString& asLevel, const tString& asName, int alDefault, int alMin, int alMax);
  float GetFloatInRange(const tString& asLevel, const tString& asName, float afDefault, float afMin, float afMax);
  /// Refuses the setting's text for a check the caller makes itself (values that only work
  /// together): asWhy says what is wrong with it ("outside 64 to 16384"), asDefault what is used
  /// instead. Warned and counted as the reads' own refusals are; nothing when the key is missing.
  void RefuseSetting(const tString& asLevel, const tString& asName, const tString& asWhy, const tString& asDefault);

  /// Called before the first Save or SaveInBackground that would write over the text of a
  /// setting a read refused, with the file's text as it was loaded and the refused settings
  /// written over ("Graphics/Gamma '1,3', Game/AllowQuickSave 'yes'"): it keeps the user's
  /// file where the user can find it. Once it returns true it is not called again until the
  /// next load; while it returns false, the save writes nothing and returns false. With it set,
  /// the refusal warnings say that the file is kept.
  using tKeepRefusedFunc = std::function<bool(const tString& asLoadedText, const tString& asRefused)>;
  void SetKeepBeforeReplacingRefused(tKeepRefusedFunc aKeep);

  /// The setting's text, owned by this object and valid until that setting changes or the
  /// file is loaded again; null when missing.
  const char* GetCharArray(const tString& asLevel, const tString& asName);

 private:
  /// The path as 8-bit text; logs a name the locale cannot convert.
  tString PathText() const;
  /// The text Save would write to asPath; empty (with a warning) when it must not write.
  tString TextToSave(const tString& asPath);
  TiXmlElement* FindLevel(const tString& asLevel);
  /// Runs aParse on the setting's text when there is one; a text it refuses is warned about
  /// with asDefault, the value the caller keeps.
  void ReadStrictly(const tString& asLevel, const tString& asName, const tString& asDefault,
                    const std::function<bool(const char*, tString&)>& aParse);
  void SetText(const tString& asLevel, const tString& asName, const tString& asVal);
  /// False when a save must not write: a refused text would be written over and the file could
  /// not be kept first.
  bool KeepBeforeReplacingRefused();

  /// A setting's text that a read refused.
  struct cRefused {
    tString msLevel, msName, msText;
  };

  tWString msFile;
  std::unique_ptr<TiXmlDocument> mpXmlDoc;
  /// Set when a file that is there failed to load; cleared by a load or a changed setting.
  bool mbKeepFile;
  /// "level/key" of the settings whose text was refused and said so.
  std::set<tString> msetWarned;
  /// Every text refused since the last load, and the file's text as loaded, which is what
  /// mKeepRefused keeps.
  std::vector<cRefused> mvRefused;
  tString msLoadedText;
  tKeepRefusedFunc mKeepRefused;
  /// Set once mKeepRefused has kept the loaded text.
  bool mbRefusedKept;
};

}  // namespace kes
