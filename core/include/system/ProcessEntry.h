#pragma once
// The process entry's work, kept in the engine library so that it can be tested: the locale,
// the command line and the working directory, then the game's entry.

#include "system/String.h"

/// The game's entry, defined by the game. The command line is the program's arguments joined
/// with single blanks, without "-cwd". Its result is the process's exit status.
int kesMain(const kes::tString& asCommandLine);

namespace kes {

typedef int (*tGameEntryFunc)(const tString& asCommandLine);

/// Joins the arguments after the program name (argv[0]) with single blanks, leaving out every
/// "-cwd"; abKeepWorkingDir tells whether one was there.
tString BuildCommandLine(int argc, const char* const* argv, bool& abKeepWorkingDir);

/// Makes a hang-up (SIGHUP: the terminal that started the game was closed) a request to quit,
/// which the input takes as it takes the window system's (TakeHangUp), so the game ends as after
/// SIGTERM, as a quit from its menu does (its settings written, no game saved), even when the
/// hang-up comes while it is still starting. A
/// hang-up ignored by whoever started the game stays ignored.
void EndGameOnHangUp();
/// True once for each hang-up received since the last call.
bool TakeHangUp();

/// What `main` does: makes writes past the file-size limit fail rather than end the process
/// (IgnoreFileSizeLimitSignal), makes a hang-up a request to quit (EndGameOnHangUp), sets the
/// character-type locale from the environment (on failure prints
/// "Can't set the specified locale! Check LANG, LC_CTYPE, LC_ALL.\n" to stderr and returns 1),
/// builds the command line, changes to the application's folder unless "-cwd" was given, and
/// returns apEntry's result for the command line.
int RunProcessEntry(int argc, const char* const* argv, tGameEntryFunc apEntry);

}  // namespace kes
