// SPDX-License-Identifier: MIT
#include "shadow/OutputWriter.h"

#include "core/AppError.h"
#include "shadow/BmpWriter.h"
#include "shadow/JpegWriter.h"
#include "shadow/ReplacingFile.h"
#include "util/NativePath.h"
#include "util/PathHelpers.h"

#include <unistd.h>

namespace penumbrix {

// Chooses the error for a failed write from the target's folder: kPathNotFound when the folder is
// missing, kPermissionDenied when it is not writable, else kPathFileAccess. The folder is "/" for
// "/a.bmp", "." for "a.bmp" and "/x" for "/x/y.bmp".
AppError writeFailure(const QString& path) {
    const qsizetype slash = path.lastIndexOf(kNativeSeparator);
    const QString dir = slash < 0    ? QStringLiteral(".")
                        : slash == 0 ? path.left(1)
                                     : path.left(slash);
    if (!isExistingFolder(dir)) return AppError(err::kPathNotFound);
    if (::access(nativePath(dir).constData(), W_OK) != 0) return AppError(err::kPermissionDenied);
    return AppError(err::kPathFileAccess);
}

void saveBmp(const QImage& image, const QString& path) {
    ReplacingFile file(path);
    // Short-circuits, so commit runs only after a complete write; a failure at any of the three
    // steps gets the same folder-based error.
    if (!file.open() || !writeBmp(image, file.device()) || !file.commit()) throw writeFailure(path);
}

void saveJpg(const QImage& image, const QString& path, int quality, QByteArrayView segments) {
    // The status number is appended to the message, so the failing step can be told apart.
    const auto fail = [](int status) {
        return AppError(err::kInvalidCall, QStringLiteral("Cannot save the image. GDI+ Error:") +
                                               QString::number(status));
    };
    // Checked before any file exists, so a bad call leaves nothing behind.
    if (image.isNull() || quality < 0 || quality > 100) throw fail(jpegstatus::kInvalidParameter);
    ReplacingFile file(path);
    // A file that cannot be opened reports kCannotWrite, the same code as a failed device write.
    if (!file.open()) throw fail(jpegstatus::kCannotWrite);
    const int status = writeJpeg(image, quality, file.device(), segments);
    if (status != jpegstatus::kOk) throw fail(status);
    // Encoding succeeded, but the result could not be committed, which is reported as a write
    // failure.
    if (!file.commit()) throw fail(jpegstatus::kCannotWrite);
}

}  // namespace penumbrix
