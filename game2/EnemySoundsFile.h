#pragma once
// The list of sound-name prefixes that enemies hear ("sounds/EnemySounds.dat").

#include <vector>

#include "system/String.h"

/// Reads the prefixes from the file's text: the root element (any name) holds one child element
/// (any name) per prefix, whose attribute "name" is the prefix (missing: the empty prefix, which
/// every sound matches). A document without a root lists nothing. False, with avPrefixes left
/// empty, when the text is no XML document.
bool ParseEnemySounds(const kes::tString& asText, std::vector<kes::tString>& avPrefixes);
