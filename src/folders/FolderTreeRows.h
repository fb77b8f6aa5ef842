// SPDX-License-Identifier: MIT
#pragma once

#include "folders/FolderScan.h"

#include <QString>

namespace penumbrix {

class FileListModel;
class GuardedProcedure;

// Adds the files of a whole folder tree to the file list, as the folder commands and a
// dropped folder do:
//   1. a new FolderList holding `folder` + separator (a chosen root "/" thus enters as
//      "//"; the doubled separator never reaches a row);
//   2. getSubDirectories2016 on it with recurse = true (breadth first, see FolderScan.h);
//   3. for each entry in that order: the entry without its final separator is listed
//      with listFolderFiles(entry, `pattern`), and each name, in listing order, goes
//      through acceptFolderFile (no "~" names, existing regular files only, no writable
//      dot-files; rows are added with single separators).
// So rows come folder by folder in scan order, and within a folder in name order. Nothing
// checks for paths already listed: adding a tree twice lists its files twice.
//
// `pattern` is a wildcard as wildcardMatches takes it: "*.*" for every file (what a drop
// uses), "*." + extension for "Add All".
//
// Pending window events run during the scan only (not while listing and adding), through
// ctx.pump. The scan's own failures go to ctx.reports (see getSubDirectories2016).
//
// Failures of the listing and adding steps: with `guard`, each step runs under the
// caller's report-and-continue handling with the labels of "Add All Image Files In
// Folder" (116 creating the list, 118 the scan, 122 dropping the separator, 124 listing a
// folder, 134 testing and adding a file), and the walk goes on; without a guard the failing step is
// skipped silently and the walk goes on. A folder that fails to list contributes no rows. Never
// throws; returns the number of rows added.
int addFolderTreeRows(const QString& folder, const QString& pattern, FileListModel& list,
                      FolderScanContext& ctx, GuardedProcedure* guard = nullptr);

}  // namespace penumbrix
