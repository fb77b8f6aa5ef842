// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace penumbrix {

// The paths of a --files-from list: one per `separator`-ended entry ('\n' for lines, '\0' for
// the output of `find -print0`, where a path may hold line feeds). The last entry needs no
// separator; empty entries name nothing and are left out. Bytes become names as the file
// system's encoding reads them.
QStringList splitPathList(const QByteArray& bytes, char separator);

// Everything `file` (or, for "-", `standardInput`) holds, read to its end; a pipe is waited
// on. Throws AppError: 53 missing, 70 no access, another number when reading fails.
QByteArray readPathListFile(const QString& file, std::FILE* standardInput);

}  // namespace penumbrix
