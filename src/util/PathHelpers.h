// SPDX-License-Identifier: MIT
#pragma once

#include <QChar>
#include <QString>

namespace penumbrix {

// The separator the program's paths use on this platform.
inline constexpr QChar kNativeSeparator =
#ifdef Q_OS_WIN
    u'\\';
#else
    u'/';
#endif

// The part of `path` after its last separator; the whole path when it has none,
// "" when it ends with one.
QString fileNameFromPath(const QString& path, QChar sep = kNativeSeparator);

// The folder that holds `path`: the part before its last separator; the separator itself for
// a name in the root; "." when it has none.
QString folderOfPath(const QString& path, QChar sep = kNativeSeparator);

// True when `path` names an existing folder (a trailing separator is accepted).
// Every failure, an empty path included, answers false.
bool isExistingFolder(const QString& path);

// True when the file system can report a modification time for `path`: a file or
// folder of that name exists and can be queried. Every failure answers false.
bool isPathPresent(const QString& path);

// Collapses each non-overlapping doubled separator to one, in one left-to-right
// pass. A leading run of two or more separators (a network path, "//srv/x") becomes
// exactly two. A single leading "\" also becomes two, as on Windows, while a single
// leading "/" (every absolute path here) stays one.
QString collapseDoubledSeparators(const QString& path, QChar sep = kNativeSeparator);

// `path` made absolute against the current folder and cleaned of "." and ".." parts and
// doubled separators, a trailing separator kept, as QFileInfo::absoluteFilePath does, but
// keeping bytes that are not valid UTF-8 (util/NativePath.h) in the path and in the current
// folder's name, which QFileInfo loses. "" stays "".
QString absolutePath(const QString& path);

// `path` with one separator appended unless it already ends with one.
QString withTrailingSeparator(const QString& path, QChar sep = kNativeSeparator);

}  // namespace penumbrix
