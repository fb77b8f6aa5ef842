// SPDX-License-Identifier: MIT
#include "platform/DesktopFolder.h"

#include "core/AppError.h"
#include "util/PathHelpers.h"

#include <QDir>
#include <QStandardPaths>

namespace penumbrix {

// Converts the XDG desktop location to native separators; Qt answers an empty string when it
// cannot determine the location, and getDesktopFolder treats that as no folder.
QString SystemDesktopLocator::desktopPath() const {
    return QDir::toNativeSeparators(
        QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

QString getDesktopFolder(const DesktopLocator& locator) {
    const QString path = locator.desktopPath();
    // An empty answer would otherwise turn into a bare separator, so it becomes AppError 5
    // instead.
    if (path.isEmpty()) throw AppError(err::kInvalidCall);
    return withTrailingSeparator(path);
}

}  // namespace penumbrix
