// SPDX-License-Identifier: MIT
// What carrying a photo's colour profile and EXIF costs each JPEG output, beside what the
// encoder itself costs for the same file.
#include "encode/JpegWriter.h"
#include "encode/OutputFormat.h"
#include "metadata/ExifRewrite.h"
#include "metadata/JpegMetadata.h"
#include "render/Canvas.h"
#include "support/MetaFixtures.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

namespace {

using penumbrix::PictureMeta;

penumbrix::Canvas photo(int w, int h) {
    penumbrix::Canvas img;
    img.reset(QSize(w, h), 0);
    for (int y = 0; y < h; ++y) {
        uchar* p = img.row(y);
        for (int x = 0; x < w * 3; ++x) p[x] = static_cast<uchar>((x * 7 + y * 13) & 0xFF);
    }
    return img;
}

// A phone photo's metadata: camera tags, a thumbnail, and a profile of the usual few KB (or,
// with `bigProfile`, one of 240 KB that needs four segments).
PictureMeta phoneMeta(bool bigProfile) {
    PictureMeta meta;
    meta.exif = penumbrix::test::cameraExif({});
    meta.iccProfile = penumbrix::test::iccProfile({.curvePoints = bigProfile ? 40000 : 1024});
    return meta;
}

void exifRewrite(benchmark::State& state) {
    const QByteArray exif = penumbrix::test::cameraExif({});
    state.counters["exif_bytes"] = static_cast<double>(exif.size());
    for (auto _ : state) {
        const auto out = penumbrix::rewriteExifForOutput(exif, {4046, 3038});
        benchmark::DoNotOptimize(out.tiff.constData());
    }
}
BENCHMARK(exifRewrite)->Unit(benchmark::kMicrosecond);

// The same block the library's way, which blocks the quick way is not sure of take.
void exifRewriteThroughLibrary(benchmark::State& state) {
    const QByteArray exif = penumbrix::test::cameraExif({});
    for (auto _ : state) {
        const auto out = penumbrix::rewriteExifThroughLibrary(exif, {4046, 3038});
        benchmark::DoNotOptimize(out.tiff.constData());
    }
}
BENCHMARK(exifRewriteThroughLibrary)->Unit(benchmark::kMicrosecond);

void metadataSegments(benchmark::State& state) {
    const PictureMeta meta = phoneMeta(state.range(0) != 0);
    state.counters["icc_bytes"] = static_cast<double>(meta.iccProfile.size());
    for (auto _ : state) {
        const auto out = penumbrix::jpegMetadata(meta, {4046, 3038});
        benchmark::DoNotOptimize(out.segments.constData());
    }
}
BENCHMARK(metadataSegments)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The whole JPEG output of one file, into memory, with and without the metadata path.
void jpegOutput(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const penumbrix::Canvas image = photo(w, w * 3 / 4);
    const PictureMeta meta = state.range(1) != 0 ? phoneMeta(false) : PictureMeta{};
    QByteArray bytes;
    bytes.reserve(w * w);
    for (auto _ : state) {
        bytes.resize(0);
        QBuffer sink(&bytes);
        sink.open(QIODevice::WriteOnly);
        const auto carried = penumbrix::jpegMetadata(meta, image.size());
        if (penumbrix::writeJpeg(image.view(), penumbrix::kJpegQuality, sink, carried.segments) !=
            0)
            state.SkipWithError("encoding failed");
    }
}
BENCHMARK(jpegOutput)
    ->Args({1024, 0})
    ->Args({1024, 1})
    ->Args({4000, 0})
    ->Args({4000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
