// SPDX-License-Identifier: MIT
#include "platform/DesktopFolder.h"

#include "core/AppError.h"
#include "util/PathHelpers.h"

#include <QDir>
#include <QStandardPaths>

namespace penumbrix {

QString systemDesktopPath() {
    return QDir::toNativeSeparators(
        QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

QString getDesktopFolder(const std::function<QString()>& locate) {
    const QString path = locate ? locate() : systemDesktopPath();
    if (path.isEmpty()) throw AppError(err::kInvalidCall);
    return withTrailingSeparator(path);
}

}  // namespace penumbrix
