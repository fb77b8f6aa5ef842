// SPDX-License-Identifier: MIT
#pragma once

#include "core/AppError.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <optional>
#include <vector>

// How the program's file notions map onto this file system. Every rule about file types,
// attribute words, root folders, name order and failure numbers lives here and nowhere else.
namespace penumbrix {

// Bits of an attribute word.
namespace fileattr {
inline constexpr int kReadOnly = 1;  // the owner has no write permission
inline constexpr int kHidden = 2;    // the name begins with "."
inline constexpr int kSystem = 4;    // never set here
inline constexpr int kDirectory = 16;
inline constexpr int kArchive = 32;         // every regular file
inline constexpr int kReparsePoint = 1024;  // a symbolic link
}  // namespace fileattr

// True when `path` names an existing regular file whose status this process can query
// (links are followed). The file is never opened, so a FIFO or a device node is false and
// cannot block. A trailing separator, a folder, "" and a missing path are false. Never fails.
bool isExistingFile(const QString& path);

// The attribute word of `path`: 16 for a folder, 32 for a regular file, + 2 when the name
// begins with ".", + 1 when the owner may not write, + 1024 when the path itself is a
// symbolic link (type and permission then come from its target). Trailing separators are
// ignored. Throws AppError (76 missing, 70 access denied) when the path cannot be queried.
int fileAttributeWord(const QString& path);

// True for "/" and for every mount point. Throws AppError when the path cannot be queried.
bool isMountRoot(const QString& path);

// Identity of a folder (links followed), used to notice a folder reached twice.
struct FolderId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FolderId&) const = default;
};
// The identity of the folder `path` names; empty when it cannot be queried or is no folder.
std::optional<FolderId> folderIdOf(const QString& path);

// One name of a folder listing.
struct FolderEntry {
    // As util/NativePath.h keeps names: bytes that are not valid UTF-8 stay, escaped, and the
    // name opens the file again.
    QString name;
    bool isFolder = false;  // a folder, or a link to one
};

// Every name in `folder` except "." and "..", whatever its type (FIFOs, sockets and hidden
// names included), sorted case-insensitively with ties broken by the exact name.
// Throws AppError (70, 76, ...) when the folder cannot be opened or read.
std::vector<FolderEntry> listFolderEntries(const QString& folder);

// Orders names as listFolderEntries does.
bool folderNameLess(const QString& a, const QString& b);

// The program's error for a failed file-system call: 70 permission denied, 76 path not
// found (also for a link loop and an over-long name), other numbers as AppError maps them.
AppError fileSystemError(int errnoValue);

}  // namespace penumbrix
