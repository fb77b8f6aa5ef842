// SPDX-License-Identifier: MIT
#pragma once

#include "core/AppError.h"
#include "render/Pixels.h"

#include <QByteArrayView>
#include <QString>

namespace penumbrix {

// Writes `image` to `path` through a temporary file in the same folder that replaces
// the target only when complete (shadow/ReplacingFile.h): a failure leaves no file and keeps
// an earlier output. `path` may hold bytes that are not valid UTF-8 (util/NativePath.h).
// BMP failures throw the catalogue error that fits (76 folder missing, 70 no access,
// 75 otherwise); JPEG failures throw error 5 "Cannot save the image. GDI+ Error:<status>"
// with a status from jpegstatus (shadow/JpegWriter.h).
void saveBmp(ConstPixels image, const QString& path);
// `segments` go into the JPEG file after its JFIF header (see writeJpeg).
void saveJpg(ConstPixels image, const QString& path, int quality, QByteArrayView segments = {});

class ReplacingFile;

// The bytes of saveBmp and saveJpg into `file`, made (open) by the caller, who puts it in place
// (commit) or drops it; they throw what those throw, and leave `file` for the caller to drop.
void writeBmpInto(ConstPixels image, ReplacingFile& file, const QString& path);
void writeJpgInto(ConstPixels image, ReplacingFile& file, int quality,
                  QByteArrayView segments = {});

// Error 5 "Cannot save the image. GDI+ Error:<status>".
AppError jpegFailure(int status);

// The catalogue error that explains why a file in `path`'s folder could not be written.
AppError writeFailure(const QString& path);

}  // namespace penumbrix
