#pragma once
// The game's user settings: opening the settings file with its crash guard, the keys read before
// and after the engine starts with their defaults, the engine's setup variables, and the two
// blocks written back at exit. Each function works on the root's settings object and members.
// Every read's default is the shipped value (SettingsDefaults.h).

#include "SettingsDefaults.h"
#include "system/String.h"

namespace kes {
class cConfigFile;
class cSetupVarContainer;
}

class cInit;

/// The user folder below the preferences folder, with its trailing separator.
extern const wchar_t* const kGameUserFolder;

/// Binds the root's mpConfig to the user settings file when it exists and loads, else to the
/// default settings, and loads it (a missing or broken default file leaves every key at its
/// shipped value). A user file that does not load is renamed to "<name>.damaged" (or ".damaged2" and
/// so on, never over an earlier one), with a warning naming both, so that nothing written later
/// replaces it; when it cannot be renamed, the user settings path is cleared and nothing is
/// saved. A user file whose Game/LastInitOK is false means the last start-up never finished:
/// the settings are then an object at the default path holding the shipped settings (from the
/// table, not the file), and an "Info" box says so. The user's file is then kept the same way as
/// "<name>.before_reset", marked as finished so that it can be put back, and the warning and
/// the box name it. While the user file is used it holds LastInitOK false until
/// FinishSettings. Before the first save that writes over a value the reads refused (a
/// malformed text, a number outside its range), the user file as loaded is copied once to
/// "<name>.before_refused" (or ".before_refused2" and so on), with a warning naming both.
/// Also loads the game tuning file into mpGameConfig.
void OpenSettings(cInit* apInit);

/// The keys read before the engine starts, in file order, into the root's members (and the
/// material quality static). Every number here and below is read within the range in which
/// the game can use it; a value outside is named in a warning and the default is used.
void ReadStartSettings(cInit* apInit);
/// The engine's setup variables from the members read so far (and Sound/ForceGeneric and
/// Sound/DeviceName read again).
void FillSetupVars(cInit* apInit, kes::cSetupVarContainer& aVars);
/// Graphics/ForceFP and ForceVP into the GPU program statics.
void ReadForcedProfiles(cInit* apInit);
/// Game/ShowPreMenu, ShowMenu and ShowIntro.
void ReadScreenSettings(cInit* apInit);

/// What ApplyEngineSettings hands the engine.
struct cEngineSettings {
  bool mbBloom;
  bool mbMotionBlur;
  float mfMotionBlurAmount;
  bool mbRefractions;
  bool mbDepthOfField;
  int mlTextureSizeLevel;
  int mlTextureFilter;
  float mfTextureAnisotropy;
  float mfGamma;
  int mlShadows;
  bool mbLimitFPS;
};
cEngineSettings ReadEngineSettings(kes::cConfigFile* apConfig);
/// The post-effect, renderer, material and gamma settings and the frame limit; needs the
/// engine and the effect handler.
void ApplyEngineSettings(cInit* apInit);
/// Sound/Volume, 0 to 1.
float ReadSoundVolume(kes::cConfigFile* apConfig);
/// Controls/MouseSensitivity, within the options menu's range.
float ReadMouseSensitivity(kes::cConfigFile* apConfig);

/// At the end of a successful start-up: LastInitOK true in the user file, on disk when this
/// returns, or, when the start used the defaults, an empty settings object at the user path
/// that exit fills.
void FinishSettings(cInit* apInit);

/// For a start that ends for a reason of its own (a damaged shipped file) before FinishSettings:
/// the user's settings file goes back to what this start found, the crash guard's mark
/// included, so that the next start neither resets the settings nor keeps them aside. True
/// when nothing had to be put back or it was; false, with a warning naming the file, when it
/// could not be written.
bool PutBackSettingsOfFailedStart();

/// The settings whose values live in the engine and the effect handler.
void WriteEngineSettings(cInit* apInit);
/// The settings kept in the root's members, and those start-up read that nothing changes while
/// the game runs (Sound/ForceGeneric, Graphics/ForceFP and ForceVP, Debug/DebugInteraction and
/// StartShooter), as read.
void WriteRootSettings(cInit* apInit);

/// After a failed graphics check: Graphics/ShaderQuality 0 in the user settings file only
/// (made from the settings in use when there is none), marked as a finished start-up so that
/// the crash guard keeps it. The shipped defaults are never written. A warning says what was
/// lowered, and in which file, or that it could not be saved. False when the file could not be
/// written.
bool SaveLoweredShaderQuality(cInit* apInit);
