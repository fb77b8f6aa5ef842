// SPDX-License-Identifier: MIT
#include "platform/ProgramFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace penumbrix {

namespace {

QString below(const QString& folder, const char* relative) {
    return QDir::cleanPath(folder + u'/' + QString::fromUtf8(relative));
}

}  // namespace

ProgramFolders programFoldersFor(const QString& executableFolder) {
    const QString exeFolder = QDir::cleanPath(executableFolder);
    const QString installedData = below(exeFolder, kInstalledDataFromBin);
    // The data folder decides: a build tree has none, and an installed tree always has one.
    if (QFileInfo(installedData).isDir())
        return {installedData, below(exeFolder, kInstalledHelpersFromBin)};
    return {exeFolder, exeFolder};
}

QString runningExecutableFolder() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

}  // namespace penumbrix
