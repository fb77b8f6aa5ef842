// SPDX-License-Identifier: MIT
#pragma once

#include "shadow/BatchLabels.h"
#include "shadow/PictureMeta.h"

#include <QImage>
#include <QString>
#include <QStringView>

#include <span>

namespace penumbrix {

// One kind of output file. A new output format is one entry here and a writer.
struct OutputFormat {
    const char* extension;  // after "-shadowed."; also the command line's name for it
    int failureLabel;       // the line a failed write reports
    // Writes `image` (Format_RGB888) with what `meta` carries to `path`, whole or not at all,
    // replacing an earlier file only when complete. Throws AppError on failure.
    void (*save)(const QImage& image, const PictureMeta& meta, const QString& path);
};

inline constexpr int kJpegQuality = 85;

void saveBmpOutput(const QImage& image, const PictureMeta& meta, const QString& path);
void saveJpegOutput(const QImage& image, const PictureMeta& meta, const QString& path);

inline constexpr OutputFormat kBmpOutput{"bmp", label::WriteBmp, saveBmpOutput};
inline constexpr OutputFormat kJpegOutput{"jpg", label::WriteJpeg, saveJpegOutput};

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
