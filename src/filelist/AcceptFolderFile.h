// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace penumbrix {

class FileAttributeSource;
class FileListModel;

// The rule for one file name a folder listing returned. `folder` is the folder-list entry
// without its final separator (so the root keeps its own, "/"). In this order, stopping at
// the first rejection:
//   1. a name beginning with "~" is rejected;
//   2. the path is folder + separator + name;
//   3. a path for which isExistingFile is false is rejected;
//   4. a path whose attribute word is exactly 34 (hidden + archive: a writable dot-file)
//      is rejected; any other word passes, hidden alone and read-only hidden included;
//   5. doubled separators are collapsed and the path is added with addFileRow.
// On this platform a leading doubled separator can only come from the root folder (there
// are no network paths of that form), so it becomes a single one: files under "/" read
// "/name". Returns true when a row was added. Throws AppError when the attribute word
// cannot be read; nothing is added then.
bool acceptFolderFile(const QString& folder, const QString& name, FileListModel& list,
                      const FileAttributeSource& files);

}  // namespace penumbrix
