// SPDX-License-Identifier: MIT
#pragma once

#include "platform/FolderFileNames.h"

#include <QString>

namespace penumbrix {

// True when `name` matches the wildcard `pattern` as a folder search matches it: "*" any
// run of characters, "?" exactly one, letter case ignored; a pattern ending in ".*" also
// matches a name without any dot when the rest of the pattern matches it (so "*.*"
// matches every name). Every other character stands for itself, "." included.
bool wildcardMatches(const QString& pattern, const QString& name);

// The files of `folder` (given with or without its trailing separator) whose names match
// `pattern` (such as "*.*" or "*.jpg"), in listing order (sorted case-insensitively):
// hidden files included, folders never, and only names for which isExistingFile holds,
// so FIFOs, sockets and devices are left out. A name whose bytes are not valid UTF-8 is
// listed too, kept as util/NativePath.h says, so it opens again from the list.
// Throws AppError (76 missing, 70 access denied) when the folder cannot be listed.
FolderFileNames listFolderFiles(const QString& folder, const QString& pattern);

}  // namespace penumbrix
