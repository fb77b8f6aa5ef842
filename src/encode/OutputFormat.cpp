// SPDX-License-Identifier: MIT
#include "encode/OutputFormat.h"

#include "encode/JpegWriter.h"
#include "encode/OutputWriter.h"
#include "encode/PngWriter.h"
#include "encode/ReplacingFile.h"
#include "encode/WebpWriter.h"
#include "metadata/ExifRewrite.h"
#include "metadata/JpegMetadata.h"
#include "render/KeptMemory.h"

#include <cstring>

namespace penumbrix {

namespace {
constexpr const OutputFormat* kFormats[] = {&kBmpOutput, &kJpegOutput, &kPngOutput, &kWebpOutput};

// What a PNG or WebP file carries beside the pixels: the profile when RGB pixels can use it
// (the file formats set no size limit), the EXIF block rewritten as for a JPEG.
struct CarriedMeta {
    QByteArray icc;
    QByteArray exif;
};

CarriedMeta carriedMeta(const PictureMeta& meta, QSize outputSize) {
    CarriedMeta carried;
    if (iccFateFor(meta.iccProfile) != IccFate::NotRgb) carried.icc = meta.iccProfile;
    if (!meta.exif.isEmpty()) carried.exif = rewriteExifForOutput(meta.exif, outputSize).tiff;
    return carried;
}

}  // namespace

void writeBmpOutput(Pixels image, const OutputAlpha&, const PictureMeta&, ReplacingFile& file,
                    const QString& path) {
    writeBmpInto(image, file, path);
}

void writePngOutput(Pixels image, const OutputAlpha& alpha, const PictureMeta& meta,
                    ReplacingFile& file, const QString& path) {
    const CarriedMeta carried = carriedMeta(meta, image.size());
    if (!writePng(image, alpha, file.device(), carried.icc, carried.exif)) throw writeFailure(path);
}

void writeWebpOutput(Pixels image, const OutputAlpha& alpha, const PictureMeta& meta,
                     ReplacingFile& file, const QString& path) {
    const CarriedMeta carried = carriedMeta(meta, image.size());
    if (!writeWebp(image, alpha, kWebpQuality, file.device(), carried.icc, carried.exif))
        throw writeFailure(path);
}

void writeJpegOutput(Pixels image, const OutputAlpha&, const PictureMeta& meta, ReplacingFile& file,
                     const QString&) {
    // Metadata that cannot be carried is left out; the picture is written either way.
    const JpegMetadata carried = jpegMetadata(meta, image.size());
    writeJpgInto(image, file, kJpegQuality, carried.segments);
}

AppError cannotWriteBmp(const QString& path) { return writeFailure(path); }

AppError cannotWriteJpeg(const QString&) { return jpegFailure(jpegstatus::kCannotWrite); }

void OutputFormat::save(ConstPixels image, const PictureMeta& meta, const QString& path,
                        const OutputAlpha& alpha) const {
    ReplacingFile file(path);
    if (!file.open()) throw cannotWrite(path);
    // A writer may take the memory over for its own planes: it gets a copy.
    KeptMemory copy;
    Pixels pixels;
    if (!image.isNull()) {
        pixels = Pixels(copy.reserve(static_cast<std::size_t>(image.sizeInBytes())), image.stride(),
                        image.width(), image.height());
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(pixels.row(y), image.row(y), static_cast<std::size_t>(image.width()) * 3);
    }
    write(pixels, alpha, meta, file, path);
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
