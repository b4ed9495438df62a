/*
 * Gathers the script engine's messages as text lines and writes them to the log on request.
 * Display leaves the text in place, so without a Clear the next Display repeats the older lines.
 */
#include "system/ScriptOutput.h"

#include <cstdio>

#include "system/Log.h"

namespace kes {

namespace {
// Large messages go to the log in pieces of this many characters.
const size_t kDisplayPieceSize = 500;
}  // namespace

void cScriptOutput::AddMessage(const AngelScript::asSMessageInfo* apMessage) {
  const char* sType = "ERR ";
  if (apMessage->type == AngelScript::asMSGTYPE_WARNING)
    sType = "WARN";
  else if (apMessage->type == AngelScript::asMSGTYPE_INFORMATION)
    sType = "INFO";

  const char* sSection = apMessage->section ? apMessage->section : "";
  const char* sText = apMessage->message ? apMessage->message : "";
  const char* kFormat = "%s (%d, %d) : %s : %s\n";
  // This first call writes nothing and just measures the line, so no message is cut to a fixed
  // buffer.
  const int lLength = std::snprintf(nullptr, 0, kFormat, sSection, apMessage->row, apMessage->col, sType, sText);
  if (lLength < 0) return;
  tString sLine(static_cast<size_t>(lLength), '\0');
  // The extra 1 is for the terminator, which lands on the string's own closing null.
  std::snprintf(&sLine[0], sLine.size() + 1, kFormat, sSection, apMessage->row, apMessage->col, sType, sText);
  msMessage += sLine;
}

void cScriptOutput::Display() {
  size_t lPos = 0;
  // A text of 1200 characters goes out as 500, 500 and 200; an empty one still makes one empty log
  // call.
  do {
    Log("%s", msMessage.substr(lPos, kDisplayPieceSize).c_str());
    lPos += kDisplayPieceSize;
  } while (lPos < msMessage.size());
}

void cScriptOutput::Clear() { msMessage.clear(); }

}  // namespace kes
