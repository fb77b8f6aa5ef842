// SPDX-License-Identifier: MIT
#include "platform/FileSystemInfo.h"

#include "util/NativePath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

namespace penumbrix {

namespace {

// Trailing separators make the system follow a final link; the attribute word must
// describe the link itself, so they go (the root keeps its one).
QByteArray withoutTrailingSeparators(QByteArray native) {
    while (native.size() > 1 && native.endsWith('/')) native.chop(1);
    // For example "/home/a/link//" becomes "/home/a/link", and "///" shrinks to "/" because the
    // loop stops at one byte.
    return native;
}

QByteArray lastComponent(const QByteArray& native) {
    const qsizetype slash = native.lastIndexOf('/');
    // With no slash the whole path is the last component; "/" gives an empty one.
    return slash < 0 ? native : native.mid(slash + 1);
}

// Marked noreturn so error branches can end a value-returning function without a return after
// them.
[[noreturn]] void throwFileSystemError(int errnoValue) { throw fileSystemError(errnoValue); }

}  // namespace

AppError fileSystemError(int errnoValue) {
    // ELOOP and ENAMETOOLONG are reported as path not found (76); every other errno, permission
    // denied among them, is mapped by appErrorFromErrno.
    switch (errnoValue) {
        case ELOOP:
        case ENAMETOOLONG:
            return AppError(err::kPathNotFound);
        default:
            return appErrorFromErrno(errnoValue);
    }
}

bool isExistingFile(const QString& path) {
    const QByteArray native = nativePath(path);
    // An empty native path cannot name a file, so it is false without any system call.
    if (native.isEmpty()) return false;
    struct stat st {};
    // stat only queries the inode: nothing is opened, so special files cannot block.
    if (::stat(native.constData(), &st) != 0) return false;
    // stat followed any link, so a link to a regular file is true, while a dangling link, a
    // folder, a FIFO or a device is false.
    return S_ISREG(st.st_mode);
}

int fileAttributeWord(const QString& path) {
    QByteArray native = nativePath(path);
    if (native.isEmpty()) throw AppError(err::kPathNotFound);
    native = withoutTrailingSeparators(native);
    struct stat st {};
    // lstat describes a final link itself rather than its target, which is what lets the reparse
    // bit be set.
    if (::lstat(native.constData(), &st) != 0) throwFileSystemError(errno);
    int word = 0;
    if (S_ISLNK(st.st_mode)) {
        word |= fileattr::kReparsePoint;
        // A dangling link keeps only its own bits.
        struct stat target {};
        // When the target can be read its status replaces the link's, so type and read-only come
        // from the target; a dangling link keeps its link status, and the S_ISLNK test below then
        // keeps it from being marked read-only.
        if (::stat(native.constData(), &target) == 0) st = target;
    }
    if (S_ISDIR(st.st_mode)) word |= fileattr::kDirectory;
    if (S_ISREG(st.st_mode)) word |= fileattr::kArchive;
    if (!S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0) word |= fileattr::kReadOnly;
    // Examples: a writable folder "/home/u/.cache" gives 16 + 2 = 18, a regular file "notes"
    // without owner write permission gives 32 + 1 = 33.
    if (lastComponent(native).startsWith('.') && native != "/") word |= fileattr::kHidden;
    return word;
}

bool isMountRoot(const QString& path) {
    const QByteArray native = nativePath(path);
    if (native.isEmpty()) throw AppError(err::kPathNotFound);
    // The parent is taken from the resolved path, not from "path/..", which would need
    // search permission on the folder itself and so fail on an unreadable folder.
    const std::unique_ptr<char, void (*)(void*)> resolved(::realpath(native.constData(), nullptr),
                                                          std::free);
    // realpath resolves links and "..", so a link to a mount point is itself answered as a mount
    // root.
    if (!resolved) throwFileSystemError(errno);
    const QByteArray real(resolved.get());
    if (real == "/") return true;
    struct stat self {};
    if (::stat(real.constData(), &self) != 0) throwFileSystemError(errno);
    // Anything but a folder is answered false without looking at its parent.
    if (!S_ISDIR(self.st_mode)) return false;
    const qsizetype slash = real.lastIndexOf('/');
    // The parent is the resolved path up to its last slash; "/mnt" has that slash at index 0 and
    // so gets "/".
    const QByteArray parentPath = slash <= 0 ? QByteArray("/") : real.left(slash);
    struct stat parent {};
    if (::stat(parentPath.constData(), &parent) != 0) throwFileSystemError(errno);
    // A mount point sits on another device than the folder holding it.
    return self.st_dev != parent.st_dev;
}

std::optional<FolderId> folderIdOf(const QString& path) {
    const QByteArray native = nativePath(path);
    if (native.isEmpty()) return std::nullopt;
    struct stat st {};
    // stat follows links, so a link to a folder gives the target's device and inode, and two
    // routes to one folder compare equal.
    if (::stat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    return FolderId{st.st_dev, st.st_ino};
}

bool folderNameLess(const QString& a, const QString& b) {
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    // Names equal when folded fall back to exact comparison, so "README" sorts before "readme"
    // ('R' is a lower code unit than 'r') and no two distinct names tie.
    return folded != 0 ? folded < 0 : a < b;
}

std::vector<FolderEntry> listFolderEntries(const QString& folder) {
    QByteArray native = nativePath(folder);
    if (native.isEmpty()) throw AppError(err::kPathNotFound);
    // With the separator in place, each entry's full path below is a plain concatenation of folder
    // and name.
    if (!native.endsWith('/')) native.append('/');
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(native.constData()), ::closedir);
    if (!dir) throwFileSystemError(errno);

    std::vector<FolderEntry> entries;
    for (;;) {
        // readdir returns null both at the end and on failure; only an errno cleared beforehand
        // tells the two apart.
        errno = 0;
        const dirent* d = ::readdir(dir.get());
        if (!d) {
            if (errno != 0) throwFileSystemError(errno);
            break;
        }
        const QByteArray bytes(d->d_name);
        if (bytes == "." || bytes == "..") continue;
        FolderEntry entry;
        entry.name = pathFromNative(bytes);
        // A d_type of DT_DIR saves a stat; links and unknown types are stat'ed, which follows
        // links, so a dangling or unreadable entry counts as no folder.
        if (d->d_type == DT_DIR) {
            entry.isFolder = true;
        } else if (d->d_type == DT_LNK || d->d_type == DT_UNKNOWN) {
            struct stat st {};
            entry.isFolder = ::stat((native + bytes).constData(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        entries.push_back(std::move(entry));
    }
    // readdir gives names in no defined order, so sorting makes the listing order the same on
    // every file system.
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
        return folderNameLess(a.name, b.name);
    });
    return entries;
}

}  // namespace penumbrix
