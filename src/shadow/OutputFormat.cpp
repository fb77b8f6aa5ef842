// SPDX-License-Identifier: MIT
#include "shadow/OutputFormat.h"

#include "shadow/JpegMetadata.h"
#include "shadow/OutputWriter.h"

namespace penumbrix {

namespace {
// outputFormats returns the formats in this order, BMP first.
constexpr const OutputFormat* kFormats[] = {&kBmpOutput, &kJpegOutput};
}

void saveBmpOutput(const QImage& image, const PictureMeta&, const QString& path) {
    saveBmp(image, path);
}

void saveJpegOutput(const QImage& image, const PictureMeta& meta, const QString& path) {
    // Metadata that cannot be carried is left out; the picture is written either way.
    const JpegMetadata carried = jpegMetadata(meta, image.size());
    saveJpg(image, path, kJpegQuality, carried.segments);
}

std::span<const OutputFormat* const> outputFormats() { return kFormats; }

const OutputFormat* outputFormatNamed(QStringView name) {
    // "jpeg" is checked first because it is an alias and matches no table entry, whose extension
    // is "jpg".
    if (name.compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0) return &kJpegOutput;
    // The match ignores case, so "BMP" gives kBmpOutput; a name that matches nothing falls through
    // to null.
    for (const OutputFormat* format : kFormats)
        if (name.compare(QLatin1String(format->extension), Qt::CaseInsensitive) == 0) return format;
    return nullptr;
}

}  // namespace penumbrix
