// SPDX-License-Identifier: MIT
#pragma once

#include "core/AppError.h"
#include "metadata/PictureMeta.h"
#include "render/Pixels.h"

#include <QString>
#include <QStringView>

#include <span>

namespace penumbrix {

class ReplacingFile;

// The see-through part of an output image: the picture's alpha (null when it is opaque), one
// byte a pixel over the picture at the image's top-left, and the picture's size, beyond which
// the border holds the shadow painted on white. An empty `picture` means the image is all
// picture.
struct OutputAlpha {
    const uchar* plane = nullptr;
    qsizetype stride = 0;
    QSize picture;
};

// One kind of output file. A new output format is one entry here and a writer.
struct OutputFormat {
    const char* extension;  // after "-shadowed."; also the command line's name for it
    // Writes `image` with what `meta` carries into `file`, made (open) for
    // `path` by the caller, who puts it in place or drops it. A format that keepsAlpha writes
    // the picture's own transparency (`alpha`) and a see-through shadow; the others write the
    // image as it is, flattened onto white. This is the caller's last use of the pixels: a
    // writer may use the image's memory for its own planes, leaving them undefined. Throws
    // AppError on failure.
    void (*write)(Pixels image, const OutputAlpha& alpha, const PictureMeta& meta,
                  ReplacingFile& file, const QString& path);
    // The error of an output file at `path` that cannot be made or put in place.
    AppError (*cannotWrite)(const QString& path);
    bool keepsAlpha;

    // Writes `image` to `path` whole or not at all, replacing an earlier file only when
    // complete; `image` itself stays as it is. Throws AppError on failure.
    void save(ConstPixels image, const PictureMeta& meta, const QString& path,
              const OutputAlpha& alpha = {}) const;
};

inline constexpr int kJpegQuality = 85;

inline constexpr int kWebpQuality = kJpegQuality;

void writeBmpOutput(Pixels image, const OutputAlpha& alpha, const PictureMeta& meta,
                    ReplacingFile& file, const QString& path);
void writeJpegOutput(Pixels image, const OutputAlpha& alpha, const PictureMeta& meta,
                     ReplacingFile& file, const QString& path);
void writePngOutput(Pixels image, const OutputAlpha& alpha, const PictureMeta& meta,
                    ReplacingFile& file, const QString& path);
void writeWebpOutput(Pixels image, const OutputAlpha& alpha, const PictureMeta& meta,
                     ReplacingFile& file, const QString& path);
AppError cannotWriteBmp(const QString& path);
AppError cannotWriteJpeg(const QString& path);

inline constexpr OutputFormat kBmpOutput{"bmp", writeBmpOutput, cannotWriteBmp, false};
inline constexpr OutputFormat kJpegOutput{"jpg", writeJpegOutput, cannotWriteJpeg, false};
inline constexpr OutputFormat kPngOutput{"png", writePngOutput, cannotWriteBmp, true};
inline constexpr OutputFormat kWebpOutput{"webp", writeWebpOutput, cannotWriteBmp, true};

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
