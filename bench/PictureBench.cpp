// SPDX-License-Identifier: MIT
// Costs per picture outside the shadow: a turned photo against an upright one, and the
// writers on a 20-megapixel canvas and on a small one, each with a worker's kept state.
#include "decode/ImageLoader.h"
#include "encode/BmpWriter.h"
#include "encode/JpegWriter.h"
#include "encode/PngWriter.h"
#include "render/Canvas.h"

#include <QBuffer>
#include <QIODevice>

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// Takes every write and keeps nothing, so the writers are measured without a disk.
class NullSink : public QIODevice {
  public:
    NullSink() { open(QIODevice::WriteOnly); }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 len) override { return len; }
};

// A photo-like picture: smooth gradients with some grain, so the codec has real work to do.
penumbrix::Canvas photo(int w, int h) {
    penumbrix::Canvas img;
    img.reset(QSize(w, h), 0);
    std::uint32_t seed = 12345;
    for (int y = 0; y < h; ++y) {
        uchar* p = img.row(y);
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = static_cast<int>(seed >> 28) - 8;
            p[3 * x] = static_cast<uchar>(qBound(0, x * 255 / w + grain, 255));
            p[3 * x + 1] = static_cast<uchar>(qBound(0, y * 255 / h + grain, 255));
            p[3 * x + 2] = static_cast<uchar>(qBound(0, (x + y) * 127 / (w + h) + 64 + grain, 255));
        }
    }
    return img;
}

QByteArray jpegOf(const penumbrix::Canvas& image) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    penumbrix::writeJpeg(image.view(), 90, buffer);
    return buffer.data();
}

// `jpeg` with an EXIF segment right after SOI that asks for `orientation`.
QByteArray withOrientation(const QByteArray& jpeg, int orientation) {
    QByteArray tiff("II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0", 18);
    tiff.append(static_cast<char>(orientation)).append(QByteArray(7, '\0'));
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    segment.append(static_cast<char>((body.size() + 2) >> 8))
        .append(static_cast<char>((body.size() + 2) & 0xFF))
        .append(body);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

constexpr int kPhotoW = 5472, kPhotoH = 3648;  // 20 megapixels

const QByteArray& photoJpeg() {
    static const QByteArray jpeg = jpegOf(photo(kPhotoW, kPhotoH));
    return jpeg;
}

void decodeTurnedJpeg(benchmark::State& state) {
    const QByteArray jpeg = withOrientation(photoJpeg(), static_cast<int>(state.range(0)));
    penumbrix::ImageLoader loader;
    for (auto _ : state) {
        loader.decode(jpeg, 14);
        benchmark::DoNotOptimize(loader.canvas().bits());
    }
}
// A worker decodes file after file: several rounds, so that what it keeps is counted once.
BENCHMARK(decodeTurnedJpeg)
    ->ArgName("orientation")
    ->Arg(1)
    ->Arg(3)
    ->Arg(6)
    ->Arg(8)
    ->MinTime(3.0)
    ->Unit(benchmark::kMillisecond);

void writeJpegTo(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const penumbrix::Canvas image = photo(w, w * 2 / 3);
    NullSink sink;
    for (auto _ : state)
        if (penumbrix::writeJpeg(image.view(), 85, sink) != 0)
            state.SkipWithError("encoder failed");
}
BENCHMARK(writeJpegTo)->ArgName("width")->Arg(640)->Arg(kPhotoW)->Unit(benchmark::kMillisecond);

void writeBmpTo(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const penumbrix::Canvas image = photo(w, w * 2 / 3);
    NullSink sink;
    for (auto _ : state)
        if (!penumbrix::writeBmp(image.view(), sink)) state.SkipWithError("writer failed");
}
BENCHMARK(writeBmpTo)->ArgName("width")->Arg(640)->Arg(kPhotoW)->Unit(benchmark::kMillisecond);

// The PNG writer as a photo with a shadow reaches it: RGBA, opaque but for a 14-pixel border.
void writePngTo(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const penumbrix::Canvas image = photo(w, w * 2 / 3);
    const penumbrix::OutputAlpha alpha{nullptr, 0, image.size() - QSize(14, 14)};
    NullSink sink;
    for (auto _ : state)
        if (!penumbrix::writePng(image.view(), alpha, sink)) state.SkipWithError("writer failed");
    state.counters["MP/s"] =
        benchmark::Counter(double(image.size().width()) * image.size().height() / 1e6,
                           benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(writePngTo)->ArgName("width")->Arg(640)->Arg(kPhotoW)->Unit(benchmark::kMillisecond);

}  // namespace
