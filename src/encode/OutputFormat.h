// SPDX-License-Identifier: MIT
#pragma once

#include "core/AppError.h"
#include "metadata/PictureMeta.h"

#include <QImage>
#include <QString>
#include <QStringView>

#include <span>

namespace penumbrix {

class ReplacingFile;

// One kind of output file. A new output format is one entry here and a writer.
struct OutputFormat {
    const char* extension;  // after "-shadowed."; also the command line's name for it
    // Writes `image` (Format_RGB888) with what `meta` carries into `file`, made (open) for
    // `path` by the caller, who puts it in place or drops it. Throws AppError on failure.
    void (*write)(const QImage& image, const PictureMeta& meta, ReplacingFile& file,
                  const QString& path);
    // The error of an output file at `path` that cannot be made or put in place.
    AppError (*cannotWrite)(const QString& path);

    // Writes `image` to `path` whole or not at all, replacing an earlier file only when
    // complete. Throws AppError on failure.
    void save(const QImage& image, const PictureMeta& meta, const QString& path) const;
};

inline constexpr int kJpegQuality = 85;

void writeBmpOutput(const QImage& image, const PictureMeta& meta, ReplacingFile& file,
                    const QString& path);
void writeJpegOutput(const QImage& image, const PictureMeta& meta, ReplacingFile& file,
                     const QString& path);
AppError cannotWriteBmp(const QString& path);
AppError cannotWriteJpeg(const QString& path);

inline constexpr OutputFormat kBmpOutput{"bmp", writeBmpOutput, cannotWriteBmp};
inline constexpr OutputFormat kJpegOutput{"jpg", writeJpegOutput, cannotWriteJpeg};

// Every output format, in the order the command line lists them.
std::span<const OutputFormat* const> outputFormats();

// The format named `name` (its extension, any letter case; "jpeg" names JPEG too); null
// when none is.
const OutputFormat* outputFormatNamed(QStringView name);

// The window's choice: "Save As BMP" selected, else JPEG.
inline const OutputFormat& outputFormatFor(bool bmpSelected) {
    return bmpSelected ? kBmpOutput : kJpegOutput;
}

}  // namespace penumbrix
