// SPDX-License-Identifier: MIT
#include "encode/OutputFormat.h"

#include "encode/JpegWriter.h"
#include "encode/OutputWriter.h"
#include "encode/ReplacingFile.h"
#include "metadata/JpegMetadata.h"

namespace penumbrix {

namespace {
constexpr const OutputFormat* kFormats[] = {&kBmpOutput, &kJpegOutput};
}

void writeBmpOutput(const QImage& image, const PictureMeta&, ReplacingFile& file,
                    const QString& path) {
    writeBmpInto(image, file, path);
}

void writeJpegOutput(const QImage& image, const PictureMeta& meta, ReplacingFile& file,
                     const QString&) {
    // Metadata that cannot be carried is left out; the picture is written either way.
    const JpegMetadata carried = jpegMetadata(meta, image.size());
    writeJpgInto(image, file, kJpegQuality, carried.segments);
}

AppError cannotWriteBmp(const QString& path) { return writeFailure(path); }

AppError cannotWriteJpeg(const QString&) { return jpegFailure(jpegstatus::kCannotWrite); }

void OutputFormat::save(const QImage& image, const PictureMeta& meta, const QString& path) const {
    ReplacingFile file(path);
    if (!file.open()) throw cannotWrite(path);
    write(image, meta, file, path);
    if (!file.commit()) throw cannotWrite(path);
}

std::span<const OutputFormat* const> outputFormats() { return kFormats; }

const OutputFormat* outputFormatNamed(QStringView name) {
    if (name.compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0) return &kJpegOutput;
    for (const OutputFormat* format : kFormats)
        if (name.compare(QLatin1String(format->extension), Qt::CaseInsensitive) == 0) return format;
    return nullptr;
}

}  // namespace penumbrix
