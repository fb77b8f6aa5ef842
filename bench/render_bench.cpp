// SPDX-License-Identifier: MIT
// The shadow visits only the border; these show the cost per file stays in the load and
// the write, not in the renderer.
#include "batch/FileStep.h"
#include "render/Canvas.h"
#include "render/DropShadow.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Writes w * 3 bytes per row by (x * 7 + y * 13) & 0xFF; for example, byte 1 of row 2 gets 7 + 26
// = 33.
penumbrix::Canvas photo(int w, int h) {
    penumbrix::Canvas img;
    img.reset(QSize(w, h), 0);
    for (int y = 0; y < h; ++y) {
        uchar* p = img.row(y);
        for (int x = 0; x < w * 3; ++x) p[x] = static_cast<uchar>((x * 7 + y * 13) & 0xFF);
    }
    return img;
}

// The same canvas is painted over and over, so only paintShadowBands is timed; sides 640 and 4000
// show how its cost grows with the picture.
void paintBands(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    penumbrix::Canvas canvas;
    canvas.reset(QSize(side, side), 14);
    canvas.fillWhite();
    for (auto _ : state) {
        penumbrix::paintShadowBands(canvas.view(), 14);
        benchmark::DoNotOptimize(canvas.bits());
    }
}
BENCHMARK(paintBands)->Arg(640)->Arg(4000);

// The input PNG is written once before the loop, so each round repeats processFile on one job with
// one Workspace kept across rounds; an argument of 1600 makes a 1600 × 1200 input.
void processOneFile(benchmark::State& state, const penumbrix::OutputFormat* format) {
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.png"));
    penumbrix::kPngOutput.save(
        photo(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)) * 3 / 4).view(),
        {}, in);
    penumbrix::FileJob job{in, 14, dir.filePath(QStringLiteral("out")), format};
    penumbrix::Workspace workspace;
    for (auto _ : state) {
        const auto outcome = penumbrix::processFile(job, workspace);
        if (!outcome.ok) state.SkipWithError("processing failed");
    }
}
BENCHMARK_CAPTURE(processOneFile, bmp, &penumbrix::kBmpOutput)
    ->Arg(1600)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(processOneFile, jpg, &penumbrix::kJpegOutput)
    ->Arg(1600)
    ->Unit(benchmark::kMillisecond);

}  // namespace
