// SPDX-License-Identifier: MIT
#include "encode/OutputWriter.h"

#include "core/AppError.h"
#include "encode/BmpWriter.h"
#include "encode/JpegWriter.h"
#include "encode/ReplacingFile.h"
#include "util/NativePath.h"
#include "util/PathHelpers.h"

#include <unistd.h>

namespace penumbrix {

// Checks causes in order: a missing folder gives kPathNotFound, a folder the process cannot write
// gives kPermissionDenied, and anything else gives kPathFileAccess. Only the folder is tested, not
// the file.
AppError writeFailure(const QString& path) {
    const QString dir = folderOfPath(path);
    if (!isExistingFolder(dir)) return AppError(err::kPathNotFound);
    if (::access(nativePath(dir).constData(), W_OK) != 0) return AppError(err::kPermissionDenied);
    return AppError(err::kPathFileAccess);
}

// Only writes the bytes; committing or dropping `file` stays with the caller, and a failed write
// throws the same folder-based error as saveBmp.
void writeBmpInto(ConstPixels image, ReplacingFile& file, const QString& path) {
    if (!writeBmp(image, file.device())) throw writeFailure(path);
}

// A throw at any step unwinds through ~ReplacingFile, which discards the new file, so an earlier
// file at `path` survives.
void saveBmp(ConstPixels image, const QString& path) {
    ReplacingFile file(path);
    if (!file.open()) throw writeFailure(path);
    writeBmpInto(image, file, path);
    if (!file.commit()) throw writeFailure(path);
}

// The status is appended with no space after the colon: status 7 gives "...GDI+ Error:7".
AppError jpegFailure(int status) {
    return AppError(err::kInvalidCall,
                    QStringLiteral("Cannot save the image. GDI+ Error:") + QString::number(status));
}

// Repeats saveJpg's check because this can be called without going through saveJpg.
void writeJpgInto(ConstPixels image, ReplacingFile& file, int quality, QByteArrayView segments) {
    if (image.isNull() || quality < 0 || quality > 100)
        throw jpegFailure(jpegstatus::kInvalidParameter);
    const int status = writeJpeg(image, quality, file.device(), segments);
    if (status != jpegstatus::kOk) throw jpegFailure(status);
}

void saveJpg(ConstPixels image, const QString& path, int quality, QByteArrayView segments) {
    // Checked before any file exists, so a bad call leaves nothing behind.
    if (image.isNull() || quality < 0 || quality > 100)
        throw jpegFailure(jpegstatus::kInvalidParameter);
    ReplacingFile file(path);
    // Open and commit failures report kCannotWrite, not writeFailure's folder-based diagnosis.
    if (!file.open()) throw jpegFailure(jpegstatus::kCannotWrite);
    writeJpgInto(image, file, quality, segments);
    if (!file.commit()) throw jpegFailure(jpegstatus::kCannotWrite);
}

}  // namespace penumbrix
