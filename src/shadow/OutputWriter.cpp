// SPDX-License-Identifier: MIT
#include "shadow/OutputWriter.h"

#include "core/AppError.h"
#include "shadow/BmpWriter.h"
#include "shadow/JpegWriter.h"

#include <QFile>
#include <QFileInfo>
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

namespace {

// Replaces the target only when every byte reached the disk. Qt reports a write that a full
// disk cuts short as a success, so the size on disk is compared with what was written.
bool commitWhole(QSaveFile& file) {
    const qint64 written = file.pos();
    if (!file.flush() || file.size() != written) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace

void saveBmp(const QImage& image, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw writeFailure(path);
    if (!writeBmp(image, file)) {
        file.cancelWriting();
        throw writeFailure(path);
    }
    if (!commitWhole(file)) throw writeFailure(path);
}

void saveJpg(const QImage& image, const QString& path, int quality, QByteArrayView segments) {
    const auto fail = [](int status) {
        return AppError(err::kInvalidCall, QStringLiteral("Cannot save the image. GDI+ Error:") +
                                               QString::number(status));
    };
    // Checked before any file exists, so a bad call leaves nothing behind.
    if (image.isNull() || quality < 0 || quality > 100) throw fail(jpegstatus::kInvalidParameter);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw fail(jpegstatus::kCannotWrite);
    const int status = writeJpeg(image, quality, file, segments);
    if (status != jpegstatus::kOk) {
        file.cancelWriting();
        throw fail(status);
    }
    if (!commitWhole(file)) throw fail(jpegstatus::kCannotWrite);
}

}  // namespace penumbrix
