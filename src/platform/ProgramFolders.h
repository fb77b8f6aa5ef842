// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace penumbrix {

// Where an installed tree keeps the program's files, relative to the folder of its
// executables (by default "../share/penumbrix" and "../libexec/penumbrix"). Relative, so an
// installed tree moved to another prefix, or mounted from an image, keeps finding them.
inline constexpr char kInstalledDataFromBin[] = PENUMBRIX_DATA_FROM_BIN;
inline constexpr char kInstalledHelpersFromBin[] = PENUMBRIX_HELPERS_FROM_BIN;

// The folders a program reads its companions from.
struct ProgramFolders {
    QString data;     // Samples/, HAND-M.CUR, drag.ico, x/o.cjs
    QString helpers;  // penumbrix-metafile
};

// The companions of the executables in `executableFolder`. An installed tree is recognised by
// its data folder (executableFolder + "/" + kInstalledDataFromBin is a folder): data and
// helpers come from the installed folders. Otherwise (a build tree, or a copy unpacked in one
// folder) both are `executableFolder` itself. Answers are cleaned paths without a trailing
// separator; nothing has to exist beyond the folders looked at. Never fails.
ProgramFolders programFoldersFor(const QString& executableFolder);

// The folder of the running executable, links resolved; also before a QCoreApplication exists.
QString runningExecutableFolder();

}  // namespace penumbrix
