// SPDX-License-Identifier: MIT
#include "platform/SystemFileAttributes.h"

namespace penumbrix {

// Forwards to fileAttributeWord; the class only fits the free functions of the file system to the
// FileAttributeSource interface.
int SystemFileAttributes::attributes(const QString& path) const { return fileAttributeWord(path); }

bool SystemFileAttributes::isRootFolder(const QString& path) const { return isMountRoot(path); }

void SystemFileAttributes::forEachSubFolder(
    const QString& folder, const std::function<void(const QString&)>& visit) const {
    // Only entries flagged as folders reach `visit`, each passed as entry.name.
    for (const FolderEntry& entry : listFolderEntries(folder))
        if (entry.isFolder) visit(entry.name);
}

std::optional<FolderId> SystemFileAttributes::folderId(const QString& path) const {
    return folderIdOf(path);
}

const FileAttributeSource& systemFileAttributes() {
    // A function-local static is built on the first call, with thread-safe initialisation, and
    // every later call returns that same object.
    static const SystemFileAttributes instance;
    return instance;
}

}  // namespace penumbrix
