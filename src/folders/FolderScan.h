// SPDX-License-Identifier: MIT
#pragma once

#include "folders/FolderList.h"

#include <QString>

namespace penumbrix {

class EventPump;
class FileAttributeSource;
class ReportSink;

// The services a folder scan talks to: the window's event pump (run while it scans),
// where its failure reports go, and what it reads about folders.
struct FolderScanContext {
    EventPump& pump;
    ReportSink& reports;
    const FileAttributeSource& files;
};

// Paths at or above this length are not descended into; names must be shorter.
inline constexpr int kMaxFolderPathLength = 260;

// True when `name` could not safely be scanned: it holds a character below 32, from 127 to
// 159, or "?", or one outside the system's code page (UTF-8 here: bytes that are not valid
// UTF-8, kept as util/NativePath.h says). False for "".
bool hasUnsafeNameChars(const QString& name);

// The name filter of the scan: shorter than 260 characters, no unsafe character, no "?",
// neither "." nor "..".
bool passesNameFilter(const QString& name);

// The folder filter: a root folder always passes; any other folder passes unless its
// attribute word is exactly 22 (directory + hidden + system) or 1046 (those + link).
// Throws AppError when the folder cannot be queried.
bool passesFolderFilter(const QString& folder, const FileAttributeSource& files);

// Gathers the sub-folders beneath the folders in `list`, breadth first, and appends them
// to `list`: first every sub-folder of the first entry, then of the second, ..., then the
// next level in the order of their parents. Each appended path is its parent's entry + name
// + separator. With `recurse` false only the immediate sub-folders are gathered.
//
// - An entry the caller gave stays in place whatever the tests say (a missing folder,
//   a path of 260 characters or more, a folder failing the folder filter: nothing is
//   gathered beneath it), except under the failure rule below.
// - A sub-folder failing the name filter or the folder filter is left out with its subtree.
// - A folder already reached (same device and inode, e.g. through a link back up the tree
//   or a second link to it) is not appended again, so links cannot multiply the scan.
// - Pending window events run once after each folder is opened, once per sub-folder and
//   once per folder of the final pass; other commands may run meanwhile.
//
// Failures: until the first entry passes the folder filter, and during the final copying
// pass, a failing step is reported to ctx.reports ("Application Error" style, location of
// the scan, the step's label) and the scan goes on. From that moment until the deeper
// levels are gathered, a failure is silent: when it is "permission denied" (70) or "path
// not found" (76), the first entry equal to the folder being read is removed from `list`;
// the rest of that folder's sub-folders is abandoned either way. So an unreadable folder
// is absent from the result with its subtree, and an unreadable folder the caller named
// is removed. Never throws.
void getSubDirectories2016(FolderList& list, bool recurse, FolderScanContext& ctx);

}  // namespace penumbrix
