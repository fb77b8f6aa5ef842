// SPDX-License-Identifier: MIT
#include "shadow/OutputWriter.h"

#include "app/AppError.h"
#include "shadow/BmpWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include <unistd.h>

namespace penumbrix {

AppError writeFailure(const QString& path) {
    const QFileInfo info(path);
    const QString dir = info.absolutePath();
    if (!QFileInfo(dir).isDir()) return AppError(err::kPathNotFound);
    if (::access(QFile::encodeName(dir).constData(), W_OK) != 0)
        return AppError(err::kPermissionDenied);
    return AppError(err::kPathFileAccess);
}

void saveBmp(const QImage& image, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw writeFailure(path);
    if (!writeBmp(image, file)) {
        file.cancelWriting();
        throw writeFailure(path);
    }
    if (!file.commit()) throw writeFailure(path);
}

void saveJpg(const QImage& image, const QString& path, int quality) {
    const auto fail = [](int status) {
        return AppError(err::kInvalidCall, QStringLiteral("Cannot save the image. GDI+ Error:") +
                                               QString::number(status));
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw fail(7);
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image)) {
        file.cancelWriting();
        throw fail(7);
    }
    if (!file.commit()) throw fail(7);
}

}  // namespace penumbrix
