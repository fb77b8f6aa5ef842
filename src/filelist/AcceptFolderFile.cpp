// SPDX-License-Identifier: MIT
#include "filelist/AcceptFolderFile.h"

#include "filelist/FileListModel.h"
#include "platform/FileAttributeSource.h"
#include "platform/FileSystemInfo.h"
#include "util/PathHelpers.h"

namespace penumbrix {

namespace {
constexpr int kHiddenArchive = fileattr::kHidden | fileattr::kArchive;
}

bool acceptFolderFile(const QString& folder, const QString& name, FileListModel& list,
                      const FileAttributeSource& files) {
    if (name.startsWith(u'~')) return false;
    const QString path = folder + kNativeSeparator + name;
    // Tested before the attribute read, so a name that does not exist as a file never has its
    // attributes read and cannot make that read throw.
    if (!isExistingFile(path)) return false;
    // Equality, not a mask test: a word that adds any other bit to hidden and archive, read-only
    // for one, passes.
    if (files.attributes(path) == kHiddenArchive) return false;
    QString row = collapseDoubledSeparators(path);
#ifndef Q_OS_WIN
    // The collapse keeps a leading pair for network paths, which this platform lacks.
    while (row.startsWith(QString(2, kNativeSeparator))) row.remove(0, 1);
#endif
    // Reached only after every test has passed, so a rejected name or a throwing attribute read
    // leaves the list unchanged.
    list.addFileRow(row);
    return true;
}

}  // namespace penumbrix
