#pragma once
// The system back end's interface and the engine's system services: the application clock,
// per-user folders, clipboard, message boxes, opening a web page and the window-focus query.
// The file and folder helpers are in system/Platform.h, included here for callers' ease.

#include <cstdint>

#include "system/Platform.h"
#include "system/String.h"
#include "system/SystemTypes.h"

namespace kes {

class iScript;

/// Calling-convention numbers that AddScriptFunc accepts. Every function offered to scripts
/// is a wrapper that takes the script engine's generic call record, so this is the only one.
enum eScriptFuncConv : int {
  eScriptFuncConv_Generic = 5,
};

/// The system back end: clock, date, sleep and the script engine. The platform setup owns it.
class iLowLevelSystem {
 public:
  virtual ~iLowLevelSystem() {}

  /// Milliseconds on the application clock (wraps after about 49.7 days).
  virtual unsigned int GetTime() = 0;
  /// The local date and time now.
  virtual cCalendarDate GetDate() = 0;

  /// A new, empty script under asName (nothing compiled yet), owned by the caller. Each
  /// script gets a module of its own, named uniquely for the run.
  virtual iScript* CreateScript(const tString& asName) = 0;
  /// Registers a global script function from its declaration, such as "void Print (string)".
  /// alCallConv is an eScriptFuncConv number. False, with an error line naming the
  /// declaration, when the script engine refuses it.
  virtual bool AddScriptFunc(const tString& asFuncDecl, void* apFunc, int alCallConv) = 0;
  /// Registers a global script variable at apVar, such as "int gLevel". False, with an error
  /// line naming the declaration, when the script engine refuses it.
  virtual bool AddScriptVar(const tString& asVarDecl, void* apVar) = 0;

  /// Suspends the calling thread for alMillisecs milliseconds.
  virtual void Sleep(const unsigned int alMillisecs) = 0;
};

// ---- Application clock --------------------------------------------------------------

/// Milliseconds since SDL was initialised, unsigned 32-bit (wraps after about 49.7 days).
unsigned int GetApplicationTime();
/// The same clock in 64 bits, which never wraps; the logic timer and frame counter use it.
uint64_t GetApplicationTime64();

typedef uint64_t (*tApplicationClockFunc)();
/// Replaces the clock behind GetApplicationTime and GetApplicationTime64 (milliseconds);
/// nullptr restores SDL's clock. For tests only.
void SetApplicationClockForTests(tApplicationClockFunc apClock);

// ---- Per-user folders ---------------------------------------------------------------

/// eSystemPath_Personal: $XDG_CONFIG_HOME, else $HOME/.config; eSystemPath_ApplicationSupport:
/// $XDG_DATA_HOME, else $HOME/.local/share (HOME, when empty or relative, comes from the
/// password database). The folder is created with any missing parents, private to the user
/// (0700), and returned without a trailing separator. When there is no home folder, or the
/// folder cannot be made or written in or is too long a path, standard error says why, writing
/// files is turned off for the run (SetFileWritingEnabled: no log file, settings or saves) and
/// the answer is "". Any other kind gives "" and creates nothing.
tWString GetSystemSpecialPath(eSystemPath aPathType);
/// The worker behind GetSystemSpecialPath for its two kinds.
tWString OSXUserPath(bool abApplicationSupport);
/// Creates the folder and every missing parent, private to the user (0700), as the user's
/// folders hold the user's own files; true when the folder is there afterwards.
bool CreateFolderWithParents(const tString& asPath);
/// The user's cache folder: $XDG_CACHE_HOME, else $HOME/.cache (the home found as for the
/// folders above), without a trailing separator; "" when there is no home folder. Nothing is
/// created: what is cached there may always be made again.
tString UserCacheFolder();

typedef tString (*tHomeLookupFunc)();
/// Replaces the password-database lookup of the user's home folder ("" for no entry);
/// nullptr restores the real one. For tests only.
void SetHomeLookupForTests(tHomeLookupFunc apLookup);

/// Makes the game's own folder asGameFolder (relative, levels separated by "/", such as
/// "Brassmoth/Gloamfen/Cindervale/") below the user's preferences folder, each missing level
/// private to the user (0700), and answers its full path ending in "/". When there is no such
/// folder the program may write in, standard error says so, writing files is turned off for
/// the run (no log file, no settings, no saves: SetFileWritingEnabled) and the answer is "".
tWString PrepareUserFolder(const tWString& asGameFolder);

/// What LockUserFolder found.
enum eUserFolderLock {
  eUserFolderLock_Taken,        ///< this process holds the folder now (or already did)
  eUserFolderLock_Busy,         ///< another process holds it
  eUserFolderLock_Unavailable,  ///< the lock file could not be made or locked; asWhy says why
};

/// Marks the user folder asFolder (with its trailing "/") as in use by this process: an
/// exclusive lock on the file "kes.lock" in it, made when missing (never while writing files
/// is turned off, SetFileWritingEnabled). The lock is held until UnlockUserFolder or until the
/// process ends, however it ends; neither programs this process starts nor processes it forks
/// (a message box may run in one that outlives it) inherit it. Asking again
/// for the folder already held (by any path to it) answers Taken; another folder gives the
/// first one up.
eUserFolderLock LockUserFolder(const tWString& asFolder, tString& asWhy);
/// Gives up the user folder this process holds, if any.
void UnlockUserFolder();

// ---- Clipboard ----------------------------------------------------------------------

/// Puts the text on the system clipboard; reports nothing.
void CopyTextToClipboard(const tWString& asText);
/// The clipboard's text, or "" when it holds none.
tWString LoadTextFromClipboard();

// ---- Message boxes ------------------------------------------------------------------
// Modal boxes that return when the user closes them. Without a window system (SDL's offscreen
// or dummy video driver, no display, or SDL failing to show the box) the caption and text go
// to the engine log and to standard error instead and the call returns at once. A null format
// shows nothing. The text has no length limit. Each returns true when a window showed the box.

/// False when no one could see a window: SDL's offscreen or dummy video driver, or no display.
bool HasWindowSystem();
/// Starts SDL's video (the driver SDL_VIDEODRIVER names, or the first that answers) ahead of the
/// engine, whose own start then finds it running; false, with SDL's reason in asWhy, when no
/// video driver can start, so no window can open. A driver that shows nothing (offscreen, dummy)
/// counts only when SDL_VIDEODRIVER or SDL's hint names it: one SDL fell back to is stopped again
/// and answers false.
bool StartVideo(tString& asWhy);

bool CreateMessageBoxW(eMsgBoxType aType, const wchar_t* asCaption, const wchar_t* fmt, ...);
/// An information box.
bool CreateMessageBoxW(const wchar_t* asCaption, const wchar_t* fmt, ...);
bool CreateMessageBox(eMsgBoxType aType, const char* asCaption, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));
/// An information box.
bool CreateMessageBox(const char* asCaption, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// ---- Other services -----------------------------------------------------------------

/// Opens a web address or a path in the user's default application for it (xdg-open, started
/// without a shell and not waited for). Reports nothing, also when xdg-open is missing.
void OpenBrowserWindow(const tWString& asURL);

/// Always true.
bool HasWindowFocus(const tWString& asWindowCaption);

}  // namespace kes
