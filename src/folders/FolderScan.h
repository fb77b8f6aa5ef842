// SPDX-License-Identifier: MIT
#pragma once

#include "folders/FolderList.h"

#include <QString>

namespace penumbrix {

class EventPump;
class FileAttributeSource;
class ReportSink;

// Why the scan leaves a folder out of a tree, with everything beneath it.
enum class LeftOut {
    DeepPath,      // the folder's path is kMaxFolderPathLength or longer: its sub-folders
    UnsafeName,    // the name fails the name filter
    SystemFolder,  // the folder filter refuses it
    Unreadable,    // reading it failed; `error` says how
};

// Told of each folder the scan leaves out. The window has none: its scan stays silent.
class ScanNotes {
  public:
    virtual ~ScanNotes() = default;
    // `folder` has no trailing separator; `error` is the failure's number for Unreadable.
    virtual void leftOut(const QString& folder, LeftOut why, int error) = 0;
};

// The services a folder scan talks to: the window's event pump (run while it scans),
// where its failure reports go, what it reads about folders, and who hears of the folders
// it leaves out (nobody when null).
struct FolderScanContext {
    EventPump& pump;
    ReportSink& reports;
    const FileAttributeSource& files;
    ScanNotes* notes = nullptr;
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
//
// With ctx.notes, each folder left out is told there once: a folder past the path limit that
// holds sub-folders (DeepPath, the sub-folders being what is lost), a sub-folder failing the
// name or the folder filter, and a folder that could not be read (not one that vanished).
void getSubDirectories2016(FolderList& list, bool recurse, FolderScanContext& ctx);

}  // namespace penumbrix
