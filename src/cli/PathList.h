// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace penumbrix {

// An entry of a --files-from list longer than any path the system can open (PATH_MAX bytes).
struct PathListEntryTooLong {
    qint64 entry;  // its number in the list, from 1, empty entries counted
};

// More empty entries in a row than a list of paths would hold (an endless stream of NUL bytes
// read with --null): kMaxEmptyEntries of them end the reading.
struct PathListEmptyRun {
    qint64 entry;  // the number of the run's first entry, from 1
};
inline constexpr qint64 kMaxEmptyEntries = 4096;

// The paths of a --files-from list: one per `separator`-ended entry ('\n' for lines, '\0' for
// the output of `find -print0`, where a path may hold line feeds). The last entry needs no
// separator; empty entries name nothing and are left out. Bytes become names as the file
// system's encoding reads them. Throws PathListEntryTooLong and PathListEmptyRun.
QStringList splitPathList(const QByteArray& bytes, char separator);

// The paths of the list `file` (or, for "-", `standardInput`), read as a stream to its end (a
// pipe is waited on), split as splitPathList does. An entry longer than a path can be ends
// the reading at once (PathListEntryTooLong), as does an endless run of empty entries
// (PathListEmptyRun), so an endless or absurd list costs neither memory nor time.
// Throws AppError: 53 missing, 70 no access, another number when reading fails.
QStringList readPathList(const QString& file, char separator, std::FILE* standardInput);

}  // namespace penumbrix
